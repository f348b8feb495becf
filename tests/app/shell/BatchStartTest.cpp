// The batch run started from the main window: the process button over a scanned input, the
// single-run guard, the checks before a run and the summary texts.

#include "tests/app/shell/InputRunSupport.h"

#include "app/shell/MainWindow.h"
#include "engine/metadata/IPTCItem.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/ui/OuputProgressPanel.h"
#include "tests/support/LogCapture.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace qz::test;

namespace {

// Pixels that are clearly red: the text of the watermark.
int redPixels(const QImage &image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += (c.red() > 190 && c.green() < 70 && c.blue() < 70) ? 1 : 0;
        }
    return red;
}

// A progress panel whose Cancel poll hands events to a callback, as a run's panel hands the
// user's clicks to the application.
class PollingPanel final : public HeadlessProgressPanel
{
public:
    PollingPanel() { setOuputProgressPanelShared(this); }
    ~PollingPanel() override { setOuputProgressPanelShared(nullptr); }
    void processPendingEvents() override
    {
        if (onPoll)
            onPoll();
    }
    std::function<void()> onPoll;
};

} // namespace

class BatchStart : public InputRunFixture
{
protected:
    // Three grey JPEGs, each with an Artist, scanned into the list.
    void scanThreeArtistPictures()
    {
        const QString in = dir(QStringLiteral("in"));
        for (const char *name : {"one.jpg", "two.jpg", "three.jpg"})
            ASSERT_TRUE(convertPicture({QStringLiteral("-size"), QStringLiteral("640x480"), QStringLiteral("xc:gray60"),
                                        in + QLatin1Char('/') + QLatin1String(name)}));
        ASSERT_TRUE(exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                              QStringLiteral("-Artist=Ann Example"), in}));
        controller->openFiles({in});
        ASSERT_TRUE(waitForScanEnd());
        ASSERT_EQ(controller->tableRecords().size(), 3);
    }

    QString results() const { return controller->mainWin()->resultsLine()->text(); }
};

TEST_F(BatchStart, TheProcessButtonWatermarksEveryInputAndKeepsItsMetadata)
{
    settings()->setMIPTCembeded(true);
    settings()->setSavingEmbed(true);
    iptcPanel.items = {::IPTCItem::initWithTitle(QStringLiteral("Title"), QStringLiteral("ObjectName"),
                                                   QStringLiteral("Harbour at dawn"), std::nullopt, std::nullopt, 64)};
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();

    controller->mainWin()->processButton()->click();

    EXPECT_EQ(results(), QStringLiteral("Finished processing 3 files.\nGenerated watermarked images."));
    ASSERT_EQ(outputs(), (QStringList{QStringLiteral("one.jpg"), QStringLiteral("three.jpg"), QStringLiteral("two.jpg")}));
    for (const QString &name : outputs()) {
        const QString path = tmp.filePath(QStringLiteral("out/") + name);
        EXPECT_GT(redPixels(QImage(path)), 500) << name.toStdString();
        QByteArray tags;
        ASSERT_TRUE(exiftool({QStringLiteral("-s3"), QStringLiteral("-IPTC:ObjectName"), QStringLiteral("-EXIF:Artist"), path},
                             &tags));
        EXPECT_EQ(QString::fromUtf8(tags).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  (QStringList{QStringLiteral("Harbour at dawn"), QStringLiteral("Ann Example")}))
            << name.toStdString();
    }
    // The run controls are idle again and the user was told.
    EXPECT_FALSE(controller->mainWin()->cancelScanButton()->isVisible());
    EXPECT_EQ(controller->mainWin()->cancelScanButton()->property("tag").toInt(), 0);
    ASSERT_FALSE(user.notifications().isEmpty());
    EXPECT_EQ(user.notifications().last().title, QStringLiteral("Finished processing 3 files."));
    EXPECT_EQ(user.notifications().last().subtitle, QStringLiteral("Generated watermarked images."));
}

TEST_F(BatchStart, RequestsMadeInsideARunAreIgnored)
{
    selectWatermark(redTextWatermark());
    scanThreeArtistPictures();
    PollingPanel panel;
    bool asked = false;
    panel.onPoll = [&] {
        if (asked)
            return;
        asked = true;
        controller->startProcessing();
        controller->startProcessingFrom(1, 3);
        controller->startProcessingNow();
    };
    LogCapture log;
    controller->startProcessing();
    EXPECT_TRUE(asked);
    EXPECT_EQ(log.count(QStringLiteral("ignored process request, already processing")), 3);
    EXPECT_EQ(outputs().size(), 3);
    EXPECT_EQ(results(), QStringLiteral("Finished processing 3 files.\nGenerated watermarked images."));
}

TEST_F(BatchStart, NoOutputFolderReplacesTheEmptyListErrorAndNothingRuns)
{
    settings()->setOutputFolder(QString());
    settings()->setResizingPictures(true);
    selectWatermark(redTextWatermark());
    controller->mainWin()->show();

    controller->startProcessing();

    const QString shown = results();
    EXPECT_TRUE(shown.startsWith(
        QStringLiteral("Error: Invalid setup no output folder for saving resized and/or watermarked pictures.\n\n")))
        << shown.toStdString();
    EXPECT_FALSE(shown.endsWith(QStringLiteral("\n\n")));
    EXPECT_FALSE(shown.contains(QStringLiteral("%1")));
    QMessageBox *sheet = controller->mainWin()->findChild<QMessageBox *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(), QStringLiteral("Quazel - Start Processing Failed"));
    EXPECT_EQ(sheet->informativeText(), shown);
    EXPECT_GE(user.beeps(), 1);
    EXPECT_TRUE(outputs().isEmpty());
    sheet->close();
}
