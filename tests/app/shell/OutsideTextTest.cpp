// Names and texts that come from outside are shown as the characters they are: a file or folder
// named like markup, or a caption written like markup, never changes what the windows show (no
// italics, no lost extension, no picture drawn). Checked on the text format of each label and on
// the text the user reads, tool tips included, through the windows of a real input and run.

#include "tests/app/shell/InputRunSupport.h"

#include "app/metadata/ImageInfoPanel.h"
#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/shell/ImageFileWell.h"
#include "app/shell/MainWindow.h"
#include "app/shell/RunAccountWindow.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ShownText.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace qz;
using namespace qz::test;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A folder and files named the way a shared card or a download can name them (a name holds no
// "/", so no closing tags).
const QString kFolder = s("<b>Shared card");
const QString kPicture = s("<i>ITALIC<img src=red.png width=200 height=80>.jpg");
const QString kBroken = s("<font color=red size=7>BIG.jpg");
const QString kCaption = s("<b>Caption</b> & <img src=red.png width=300 height=120>");

// The label that shows the text among the window's labels; null when none does.
QLabel *labelShowing(QWidget *window, const QString &text)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

} // namespace

class OutsideText : public InputRunFixture
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        in = dir(s("in")) + QLatin1Char('/') + kFolder;
        ASSERT_TRUE(QDir().mkpath(in));
        ASSERT_TRUE(convertPicture({s("-size"), s("320x240"), s("xc:steelblue"), in + QLatin1Char('/') + kPicture}));
        ASSERT_TRUE(exiftool({s("-q"), s("-overwrite_original"), s("-ImageDescription=") + kCaption,
                              in + QLatin1Char('/') + kPicture}));
        ASSERT_TRUE(writeFile(in + QLatin1Char('/') + kBroken, QByteArrayLiteral("no picture in here\n")));
        selectWatermark(redTextWatermark());
    }

    // Sets the folder as input the way the folder chooser does, and waits for the scan.
    void useFolder()
    {
        controller->openFiles({in});
        // While the scan runs, the input well's tool tip lists the input's folders.
        inputWellTip = shownToolTip(controller->inputWell());
        ASSERT_TRUE(waitForScanEnd());
        ASSERT_EQ(controller->tableRecords().size(), 2) << recordPaths().join(s(", ")).toStdString();
    }

    QString in;
    QString inputWellTip;
};

TEST_F(OutsideText, TheRunsProgressPanelAndItsListShowNamesAsTheyAre)
{
    // The application's progress panel.
    OuputProgressPanelWindow progress;
    useFolder();
    controller->mainWin()->processButton()->click();

    const QString written = QDir(dir(s("out"))).filePath(kPicture);
    ASSERT_TRUE(QFile::exists(written));
    QLabel *path = labelShowing(&progress, written);
    ASSERT_NE(path, nullptr) << "the panel shows the last file written";
    EXPECT_EQ(path->textFormat(), Qt::PlainText);
    EXPECT_EQ(shownText(path), written);
    EXPECT_EQ(shownToolTip(path), written);

    // The list of the files that were not written, with their tool tips.
    controller->mainWin()->runAccountButton()->click();
    shell::RunAccountWindow *account = controller->runAccountWindow();
    ASSERT_TRUE(account->isVisible());
    QTreeWidget *list = account->list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem *row = list->topLevelItem(0);
    EXPECT_EQ(row->text(0), kBroken);
    const QString brokenPath = QDir::toNativeSeparators(in + QLatin1Char('/') + kBroken);
    EXPECT_EQ(shownToolTip(list->viewport(), list->visualRect(list->model()->index(0, 0)).center()), brokenPath);
    const QRect reason = list->visualRect(list->model()->index(0, 2));
    EXPECT_EQ(shownToolTip(list->viewport(), reason.center()), row->text(2));
}

TEST_F(OutsideText, TheInputWellAndTheInformationPanelShowNamesAndValuesAsTheyAre)
{
    ImageInfoPanel panel;
    panel.show();
    useFolder();
    EXPECT_TRUE(inputWellTip.startsWith(s("Input folder(s):\n") + in + QLatin1Char('\n'))) << inputWellTip.toStdString();

    // The picture is the current image: the panel shows its path and its caption.
    const QString picture = in + QLatin1Char('/') + kPicture;
    controller->setImageIndex(recordPaths().indexOf(picture));
    controller->inputImageUpdated();
    ASSERT_EQ(panel.path(), picture);
    ASSERT_TRUE(waitUntil([&panel] { return !panel.fileLoading(); }));
    QLabel *path = labelShowing(&panel, picture);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->textFormat(), Qt::PlainText);
    EXPECT_EQ(shownText(path), picture);
    EXPECT_EQ(shownToolTip(path), picture);

    // The caption's row of the metadata tree, its value and the value's tool tip.
    const QList<QTreeWidgetItem *> found = panel.tree()->findItems(kCaption, Qt::MatchExactly | Qt::MatchRecursive, 1);
    ASSERT_EQ(found.size(), 1) << "the tree shows the caption as it is";
    QTreeWidgetItem *caption = found.first();
    for (QTreeWidgetItem *parent = caption->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    panel.tree()->scrollToItem(caption);
    const QRect value = panel.tree()->visualItemRect(caption);
    const QPoint valueCentre(panel.tree()->header()->sectionPosition(1) + 10, value.center().y());
    EXPECT_EQ(shownToolTip(panel.tree()->viewport(), valueCentre), kCaption);
}
