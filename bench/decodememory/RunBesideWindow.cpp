/*
 * Makes a processing run and the main page's picture reading share the decode budget, and reports
 * whether the run still ends. The outputs folder is set before the pictures are opened; the run
 * starts only once the budget shows a share held for the windows. A watchdog thread ends the whole
 * program if the run hangs, and success is judged by the number of files in the outputs folder.
 */
#include "bench/decodememory/RunBesideWindow.h"

#include "app/shell/MainViewController.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/SessionSupport.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/BlackTiff.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qz::bench {

namespace {

constexpr int kSide = 16000;

QTemporaryDir &outputs()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qz-bench-beside-XXXXXX"));
    return dir;
}

} // namespace

QString runBesideWindowPictures(const QString &folder)
{
    const QString pictures = folder + QStringLiteral("/run-beside-window");
    QDir().mkpath(pictures);
    for (const char *name : {"first.tif", "second.tif"}) {
        const QString path = pictures + QLatin1Char('/') + QLatin1String(name);
        // Only a missing picture is written, so later calls reuse both files.
        if (!QFileInfo::exists(path) && !test::writeBlackTiff(path, kSide, kSide))
            return QString();
    }
    return pictures;
}

void prepareRunBesideWindow()
{
    QuazelGBSettings::sharedInstance()->setOutputFolder(outputs().path());
}

bool runBesideWindow(shell::MainViewController &controller)
{
    // The main page reads the first picture for its thumbnail once its file's bytes are held.
    if (!turnUntil([] { return DecodeBudget::shared().windowsHeld() > 0; })) {
        std::printf("the main page never read the first picture\n");
        return false;
    }
    // A run that waits for good never returns: the program ends after the step limit.
    auto ended = std::make_shared<QSemaphore>();
    // startProcessingNow() holds this thread until the run ends, so the time limit has to be kept
    // by another one.
    std::unique_ptr<QThread> watchdog(QThread::create([ended] {
        if (ended->tryAcquire(1, kStepLimitMs))
            return;
        std::printf("the run started beside the window did not end in %d s (the budget holds %.2f GB, %d leases "
                    "wait)\n",
                    kStepLimitMs / 1000, DecodeBudget::shared().held() / 1e9, DecodeBudget::shared().waiting());
        std::fflush(stdout);
        // _Exit runs no destructors and joins no threads, so a stuck run cannot hold up the exit;
        // hence the flush by hand first.
        std::_Exit(1);
    }));
    watchdog->start();
    QElapsedTimer clock;
    clock.start();
    controller.startProcessingNow();
    const double seconds = clock.nsecsElapsed() / 1e9;
    // Released before the wait, or the watchdog would run to its limit and end the program.
    ended->release();
    watchdog->wait();
    const int written = filesIn(outputs().path());
    std::printf("run started at once after the scan: ended in %.1f s, %d of 2 written, peak %.2f GB\n", seconds,
                written, statusKilobytes("VmHWM:") / (1024.0 * 1024.0));
    std::fflush(stdout);
    return written == 2;
}

} // namespace qz::bench
