// The application ended while its main window still decodes the input picture on a worker. It is
// set up as main() sets it up, given the picture named on the command line as input, and quit
// through its own quit path as soon as the window has begun to decode the picture. Once the
// application object has gone it prints how many workers were still busy with a load, then starts
// one more load and prints whether its work ran, and exits with 0 when no worker was busy (3 when
// one was, 4 when the load never began). The test that starts it
// (tests/app/shell/QuitTest.cpp) may start a sanitizer build's copy.

#include "app/metadata/BackgroundLoad.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <atomic>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: qz_app_exit_child PICTURE\n", stderr);
        return 2;
    }
    bool began = false;
    {
        qz::shell::ImageWatermarkApp app(argc, argv);
        qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
        app.loadMainInterface();
        app.finishLaunching();
        app.openFiles({QString::fromLocal8Bit(argv[1])});
        QTimer poll;
        const QDeadlineTimer deadline(120000);
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            qz::shell::MainViewController *controller = app.mvCtrl();
            began = controller && controller->isLoadingPictures() && qz::BackgroundLoad::pool().activeThreadCount() > 0;
            if (began || deadline.hasExpired()) {
                poll.stop();
                app.quitRequested();
            }
        });
        poll.start(5);
        app.exec();
    }
    const int busy = qz::BackgroundLoad::pool().activeThreadCount();
    std::printf("loads under way after the application: %d\n", busy);
    std::fflush(stdout);
    {
        // A load started once the application has ended its workers: its work never runs.
        std::atomic<bool> ran{false};
        qz::BackgroundLoad late;
        late.start<int>([&ran] { ran = true; return 0; }, [](int) {});
        qz::BackgroundLoad::pool().waitForDone();
        std::printf("a load started after the end: %s, %s\n", ran ? "ran" : "never ran",
                    late.isLoading() ? "still loading" : "not loading");
        std::fflush(stdout);
    }
    if (!began)
        return 4;
    return busy == 0 ? 0 : 3;
}
