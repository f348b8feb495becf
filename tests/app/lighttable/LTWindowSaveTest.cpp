// The light table's Style > Preview Watermark, then the panel's Save...: the user names a file in
// a folder another user may write in, where a link to the user's private file, or a named pipe,
// stands under that name, and answers Replace; or names a file on a full disk. Nothing is written
// through the link or into the pipe, and the alert says why, in the system's words.

#include "LTCommandsFixture.h"

#include "app/sharing/ExportCtrlObject.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/FullDisk.h"
#include "tests/support/NamedCase.h"
#include "tests/support/PlantedAtName.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <optional>

using namespace qz;
using namespace qz::test;

namespace qz::lighttable::test {
namespace {

struct SaveCase : NamedCase {
    std::optional<AtTheName> planted;   // none: an earlier file on a full disk
};

// A folder is left out: the save panel opens a folder named rather than saving over it.
const SaveCase kSaves[] = {
    {{"the user's own link"}, kThingsAtTheName[0]},
    {{"another user's link"}, kThingsAtTheName[1]},
    {{"a named pipe"}, kThingsAtTheName[2]},
    {{"a full disk"}, std::nullopt},
};

class LTWindowSave : public LTCommandsFixture, public ::testing::WithParamInterface<SaveCase>
{
protected:
    // The window of a picture item over a grey input photograph, with its watermark preview open.
    shell::ExportCtrlObject *openPreview()
    {
        const QString photo = QDir(homePath()).filePath(QStringLiteral("input.jpg"));
        QImage grey(320, 240, QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        EXPECT_TRUE(grey.save(photo, "JPG"));
        inputs = {QVariantMap{{QStringLiteral("path"), photo}}};
        QuazelGBSettings::sharedInstance()->setEditorSwitchTemplateInput(1);   // the inputs are the backgrounds
        QuazelGBSettings::sharedInstance()->setImageFormat(QStringLiteral("JPEG"));
        LTWindowController *window = openWithItems({picture({})});
        auto *exporter = window->findChild<shell::ExportCtrlObject *>();
        if (!exporter)
            return nullptr;
        emit window->styleMenu()->aboutToShow();
        for (QAction *action : window->styleMenu()->actions()) {
            if (LTWindowController::commandOf(action) == QStringLiteral("previewStart:"))
                action->trigger();
        }
        if (!QTest::qWaitFor([exporter] { return !exporter->isLoadingPreview(); }, 60000))
            return nullptr;
        return exporter->previewAttachedWindow() ? exporter : nullptr;
    }

    // The panel's Save... pressed, the file named in the save panel and Replace answered to the
    // question whether to replace it; waits until the picture is drawn and the Save has ended.
    static bool saveAs(shell::ExportCtrlObject *exporter, const QString &path)
    {
        QPushButton *save = nullptr;
        for (QPushButton *button : exporter->previewAttachedWindow()->findChildren<QPushButton *>()) {
            if (button->objectName() == QStringLiteral("Save..."))
                save = button;
        }
        if (!save)
            return false;
        save->click();
        QFileDialog *panel = exporter->savePanel();
        if (!panel)
            return false;
        panel->selectFile(path);
        // The panel asks whether to replace the file there: the user answers Replace.
        bool asked = false;
        QTimer::singleShot(0, panel, [&asked] {
            if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                question->button(QMessageBox::Yes)->click();
            }
        });
        static_cast<QDialog *>(panel)->accept();
        return asked && QTest::qWaitFor([exporter] { return !exporter->savePanel() && !exporter->isDrawingExport(); },
                                        60000);
    }
};

TEST_P(LTWindowSave, TheSaveWritesNothingThroughWhatStandsAtTheNameAndTheAlertSaysWhy)
{
    const SaveCase &c = GetParam();
    const QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString shared = work.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));

    if (!c.planted) {
        if (fullDiskFolder().isEmpty()) {
            EXPECT_TRUE(rerunOnAFullDisk(shared));
            return;
        }
        // In the child: a photograph saved before, then the disk filled.
        const QString folder = fullDiskFolder();
        const QString path = QDir(folder).filePath(QStringLiteral("photo.jpg"));
        const QByteArray earlier(4096, 'e');
        ASSERT_TRUE(writeFile(path, earlier));
        shell::ExportCtrlObject *exporter = openPreview();
        ASSERT_NE(exporter, nullptr) << log->lines().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(fillDisk(folder));

        ASSERT_TRUE(saveAs(exporter, path));

        ASSERT_EQ(user->alerts().size(), 1);
        EXPECT_EQ(user->alerts().first().message, QStringLiteral("The watermarked image \"photo.jpg\" could not be saved."));
        EXPECT_EQ(user->alerts().first().informativeText,
                  QStringLiteral("%1 cannot be written: No space left on device").arg(path));
        EXPECT_EQ(readFile(path), earlier) << "the earlier photograph is not whole";
        return;
    }

    const QString path = QDir(shared).filePath(QStringLiteral("photo.jpg"));
    PlantedAtName planted(*c.planted, path, work.filePath(QStringLiteral("private")));
    if (!planted.plantable()) {
        std::cerr << "left out: \"" << c.name << "\" (giving a link to another user needs root; CI runs as root)\n";
        return;
    }
    ASSERT_TRUE(planted.plant());
    shell::ExportCtrlObject *exporter = openPreview();
    ASSERT_NE(exporter, nullptr) << log->lines().join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(saveAs(exporter, path));

    EXPECT_TRUE(planted.leftAsItWas());
    ASSERT_EQ(user->alerts().size(), 1) << "the Save that wrote nothing was not told";
    EXPECT_EQ(user->alerts().first().message, QStringLiteral("The watermarked image \"photo.jpg\" could not be saved."));
    EXPECT_TRUE(user->alerts().first().informativeText.contains(QString::fromUtf8(c.planted->reason)))
        << user->alerts().first().informativeText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, LTWindowSave, ::testing::ValuesIn(kSaves),
                         [](const ::testing::TestParamInfo<SaveCase> &info) { return asTestName(info.param.name); });

} // namespace
} // namespace qz::lighttable::test
