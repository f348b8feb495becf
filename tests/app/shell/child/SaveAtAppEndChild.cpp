// The application ended while a Save of the sharing window is drawn. It is set up as main() sets
// it up, given the picture named on the command line as input; the sharing window saves the
// watermarked picture to the file named second, and the application quits through its own quit
// path while the drawing is held (until the application's event loop has ended). The alerts the
// application shows are answered at once and printed ("alert: <title> | <text>"). Once the
// application object has gone it prints whether the file is there and exits with 0 when it is
// (3 when not, 4 when the drawing never began). The test that starts it is
// tests/app/shell/SavesAtTheEndTest.cpp.

#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "app/sharing/ExportCtrlObject.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "platform/ui/UserInteraction.h"
#include "tests/support/HeldPreviewDraw.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Prints each alert and answers its default button.
class PrintedAlerts final : public qz::ui::AlertPresenter
{
public:
    qz::ui::AlertAnswer runAlert(const qz::ui::AlertRequest &request) override
    {
        std::printf("alert: %s | %s\n", qPrintable(request.message), qPrintable(request.informativeText));
        std::fflush(stdout);
        return request.defaultButton;
    }
    void beep() override {}
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fputs("usage: qz_save_at_app_end_child PICTURE SAVED-FILE\n", stderr);
        return 2;
    }
    const QString saved = QString::fromLocal8Bit(argv[2]);
    bool began = false;
    {
        // Held from the first drawing until the application's event loop has ended.
        qz::test::HeldPreviewDraw held(600000);
        qz::shell::ImageWatermarkApp app(argc, argv);
        static_cast<void>(qz::ui::setAlerts(std::make_unique<PrintedAlerts>()));
        qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
        app.loadMainInterface();
        app.finishLaunching();
        app.openFiles({QString::fromLocal8Bit(argv[1])});
        QObject::connect(&app, &QCoreApplication::aboutToQuit, [&held] { held.letGo(); });
        // The sharing window without a light-table window: the main window's picture.
        qz::shell::ExportCtrlObject sharing;
        QTimer poll;
        const QDeadlineTimer deadline(120000);
        bool asked = false;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            qz::shell::MainViewController *controller = app.mvCtrl();
            if (!asked && controller && !controller->isScanning() && controller->tableRecords().size() == 1) {
                asked = true;
                sharing.saveFileImageWithWaterMark(saved);
            }
            began = held.held();
            if (began || deadline.hasExpired()) {
                poll.stop();
                app.quitRequested();
            }
        });
        poll.start(5);
        app.exec();
    }
    const bool there = QFile::exists(saved);
    std::printf("the saved file is %s\n", there ? "there" : "not there");
    std::fflush(stdout);
    if (!began)
        return 4;
    return there ? 0 : 3;
}
