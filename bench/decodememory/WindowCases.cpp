/*
 * Runs one named case in a real application object and turns its outcome into the exit code. The
 * whole case is a single callback in the event loop: it waits for the launch, sets the settings,
 * opens the folder, waits for the scan and then branches on the case name. Each wait turns the
 * event loop until a condition holds, so the windows go on working meanwhile. The steps pass a
 * bool along, and the first failure skips the rest of the case.
 */
#include "bench/decodememory/WindowCases.h"

#include "bench/decodememory/RunBesideWindow.h"

#include "app/metadata/ImageInfoPanel.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/SessionSupport.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/Heartbeat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace qz::bench {

namespace {

constexpr int kChanges = 100;
// With kChanges at 100, the changes take at least 44 s.
constexpr int kChangeEveryMs = 440;

double peakGB()
{
    // The value comes in kilobytes: 1572864 gives 1.50.
    return statusKilobytes("VmHWM:") / (1024.0 * 1024.0);
}

void note(const char *what, bool done)
{
    std::printf("%-40s peak so far %.2f GB%s (the decode budget held at most %.2f GB, the windows' share %.2f)\n",
                what, peakGB(), done ? "" : "  (did not finish)", DecodeBudget::shared().peakHeld() / 1e9,
                DecodeBudget::shared().windowsPeakHeld() / 1e9);
    std::fflush(stdout);
}

// The first photograph of the list chosen (a hostile picture may have no preview to open).
bool choosePhotograph(shell::MainViewController &controller)
{
    // The name is checked before each step, so a first picture that already matches is kept.
    // Settling after a step makes sure the next check sees the new picture.
    for (qsizetype i = 0; i < controller.tableRecords().size(); ++i) {
        if (QFileInfo(controller.currentImagePath()).fileName().contains(QLatin1String("large")))
            return true;
        controller.nextImputImage();
        if (!settled(controller))
            return false;
    }
    return false;
}

// The information panel and the preview opened at once, as a user clicks the two buttons, then
// the windows followed until they have settled.
bool openPanelAndPreview(shell::MainViewController &controller)
{
    controller.getInfoAction();
    controller.previewWatermark();
    ImageInfoPanel *panel = ImageInfoPanel::ImageInfoPanelShared();
    // The order matters: without a visible panel there is no wait, and the preview window is
    // looked for only after the windows have settled.
    const bool opened = panel && panel->isVisible() && settled(controller) && controller.previewAttachedWindow() != nullptr;
    note("panel and preview opened", opened);
    return opened;
}

// One picture change every kChangeEveryMs while the event loop turns, as a user clicks through.
bool changePictures(shell::MainViewController &controller)
{
    QElapsedTimer clock;
    clock.start();
    int changes = 0;
    QTimer timer;
    timer.setInterval(kChangeEveryMs);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        // A tick may still come after the last change and before the wait notices it; this test
        // keeps the count at exactly kChanges.
        if (changes < kChanges) {
            controller.nextImputImage();
            ++changes;
        }
    });
    const test::Heartbeat beat(10);
    timer.start();
    const bool done = turnUntil([&] { return changes >= kChanges; });
    // Stopped before settled() turns the event loop again.
    timer.stop();
    const double changed = clock.nsecsElapsed() / 1e9;
    // Read before the windows settle, so the gap printed is that of the changes alone.
    const qint64 longestGapMs = beat.longestGapMs();
    const bool quiet = done && settled(controller);
    std::printf("%d picture changes in %.1f s (longest main-thread gap %.2f s), the windows settled %.1f s later\n",
                changes, changed, longestGapMs / 1e3, clock.nsecsElapsed() / 1e9 - changed);
    note("picture changes made", quiet);
    return quiet;
}

} // namespace

int runWindowCase(int &argc, char **argv, const QString &kase, const QString &folder)
{
    // Declared outside the block because the callback writes it and the return needs it after the
    // application is gone.
    bool ok = false;
    {
        shell::ImageWatermarkApp app(argc, argv);
        static_cast<void>(setUpSessionApplication(app));
        // The zero delay puts the case inside app.exec(), where the final quit() takes effect.
        QTimer::singleShot(0, &app, [&] {
            turnUntil([&] { return app.didFinishLaunching(); });
            shell::MainViewController &controller = *app.mvCtrl();
            QuazelGBSettings *s = QuazelGBSettings::sharedInstance();
            s->setResizingPictures(false);
            s->setWatermarkImages(true);
            s->setAutoProcess(false);
            s->setFilterFilesOn(false);
            static_cast<void>(chooseSessionWatermark());
            // Counts the files directly in the folder whatever their type, so the scan wait below
            // succeeds only when each of them becomes a record.
            const qsizetype files = QDir(folder).entryList(QDir::Files).size();
            if (kase == QLatin1String(kRunBesideWindowCase))
                prepareRunBesideWindow();
            app.openFiles({folder});
            ok = turnUntil([&] {
                // The count alone could match while the scan is still finishing, so both scan
                // states are asked as well.
                return controller.tableRecords().size() == files && controller.isScanIdle() && !controller.isScanning();
            });
            std::printf("%lld pictures in the input list\n", static_cast<long long>(controller.tableRecords().size()));
            if (ok && kase == QLatin1String("panel-preview")) {
                // Opened while the main window still decodes the picture.
                ok = openPanelAndPreview(controller);
            } else if (ok && kase == QLatin1String(kRunBesideWindowCase)) {
                // At once, while the main page still reads the first picture.
                ok = runBesideWindow(controller);
                note("run beside the window ended", ok);
            } else {
                // A failed scan also lands here, whichever case was asked for; ok stays false and
                // settled() is not called.
                ok = ok && settled(controller);
                note("first picture shown", ok);
                if (ok && kase == QLatin1String("changes"))
                    ok = choosePhotograph(controller) && openPanelAndPreview(controller) && changePictures(controller);
                else if (kase != QLatin1String("alone"))
                    ok = false;
            }
            app.quit();
        });
        app.exec();
    }
    // Printed after the application is destroyed, and for a failed case too.
    std::printf("%s%.2f GB\n", kWindowPeakLine, peakGB());
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace qz::bench
