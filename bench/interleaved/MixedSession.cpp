/*
 * Drives one seeded session of window actions in a child process and reports its memory.
 * runMixedSession starts a sampling thread, then the application, and from a zero timer inside the
 * event loop builds a Session, runs it and quits. Session works as a chain of single-shot timers,
 * each act() setting the next before doing its own action, while a separate timer raises the
 * ending flag. Samples reach the main thread under a mutex and are printed once the application
 * has been destroyed.
 */
#include "bench/interleaved/MixedSession.h"

#include "app/sharing/FloatingPreviewPanel.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/SessionSupport.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

namespace qz::bench {

namespace {

// What the process held when its resident memory was at its highest.
struct Sample {
    // In KiB as read from the process status; the fields below are in bytes.
    qint64 residentKiB = 0;
    qint64 budget = 0;
    qint64 windows = 0;
    size_t inUse = 0;    // the allocator's blocks in use
    size_t kept = 0;     // the free memory the allocator keeps in its heap
    size_t mapped = 0;   // the allocator's blocks mapped on their own
};

class MemoryWatch
{
public:
    MemoryWatch()
        : m_thread([this] { watch(); })
    {
    }
    ~MemoryWatch()
    {
        // Set before the join, since watch() leaves its loop only on this flag; the join may wait
        // out a 20 ms sleep.
        m_stop = true;
        m_thread.join();
    }
    Sample highest() const
    {
        const std::lock_guard lock(m_mutex);
        return m_highest;
    }

private:
    void watch()
    {
        while (!m_stop) {
            const qint64 resident = statusKilobytes("VmRSS:");
            // highest() has released the mutex by the time the lock below is taken, so the thread
            // does not lock it twice. Nothing else writes m_highest, so the comparison still holds
            // when the sample is stored.
            if (resident > highest().residentKiB) {
                Sample sample;
                sample.residentKiB = resident;
                sample.budget = DecodeBudget::shared().held();
                sample.windows = DecodeBudget::shared().windowsHeld();
                const struct mallinfo2 heap = mallinfo2();
                sample.inUse = heap.uordblks;
                sample.kept = heap.fordblks;
                sample.mapped = heap.hblkhd;
                const std::lock_guard lock(m_mutex);
                m_highest = sample;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    mutable std::mutex m_mutex;
    Sample m_highest;
    std::atomic<bool> m_stop{false};
    // Declared last because members are initialised in this order: watch() starts at once and uses
    // the mutex, the sample and the flag.
    std::thread m_thread;
};

class Session
{
public:
    Session(shell::ImageWatermarkApp &app, quint32 seed, int seconds)
        : m_app(app)
        , m_random(seed)
        , m_seconds(seconds)
        , m_outputs(QDir::tempPath() + QStringLiteral("/qz-bench-interleaved-XXXXXX"))
    {
    }

    bool run(const QString &folder)
    {
        shell::MainViewController &controller = *m_app.mvCtrl();
        useSessionSettings();
        if (!setInput(m_app, folder) || !chooseSessionWatermark() || !settled(controller)) {
            std::printf("the session could not be set up\n");
            return false;
        }
        std::printf("%lld pictures in the input list\n", static_cast<long long>(controller.tableRecords().size()));
        std::fflush(stdout);
        // The information panel and the preview open from the start, as a user checking each picture
        // has them.
        controller.getInfoAction();
        controller.previewWatermark();
        m_clock.start();
        QTimer::singleShot(0, &m_app, [this] { act(); });
        // Only raises the flag and cancels a run in progress; the chain stops itself at its next
        // act().
        QTimer::singleShot(m_seconds * 1000, &m_app, [this, &controller] {
            m_ending = true;
            if (controller.isProcessing())
                controller.mainWin()->cancelScanButton()->click();
        });
        // The timers capture this but have the application as context, so destroying the Session
        // does not cancel them. Waiting for m_chainEnded means that no act() is still pending when
        // run() returns.
        const bool ended = turnUntil([&] { return m_ending && m_chainEnded && !controller.isProcessing(); },
                                     m_seconds * 1000 + kStepLimitMs);
        const bool quiet = ended && settled(controller);
        std::printf("%.0f s: %d picture changes, %d previews and %d information panels opened or closed, %d runs "
                    "(%d cancelled)%s\n",
                    m_clock.elapsed() / 1e3, m_changes, m_previews, m_panels, m_runs, m_cancels,
                    quiet ? "" : " (the windows did not settle)");
        std::fflush(stdout);
        return quiet;
    }

private:
    // Both ends are included, and from must not exceed to. The seed fixes the numbers drawn, but
    // what each decides also depends on whether a run is going at that moment.
    int chance(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }

    // One action, the next one set off first: a run holds this one until it ends.
    void act()
    {
        if (m_ending) {
            m_chainEnded = true;
            return;
        }
        // Set before the action so that act() is called again inside a run's event loop; without
        // it the Cancel below could not be reached.
        QTimer::singleShot(chance(80, 400), &m_app, [this] { act(); });
        shell::MainViewController &controller = *m_app.mvCtrl();
        const int roll = chance(0, 99);
        if (controller.isProcessing()) {
            // Only the run's Cancel takes the user's input now.
            if (roll < 1) {
                // One roll in 100, at 240 ms between actions on average, comes to about one Cancel
                // per 24 s of running.
                ++m_cancels;
                controller.mainWin()->cancelScanButton()->click();
            }
            return;
        }
        // Of 100 rolls, 50 go to the next picture, 15 to the previous, 8 to the preview, 8 to the
        // information panel and 12 to a run; 93 to 99 do nothing.
        if (roll < 50) {
            ++m_changes;
            controller.nextImputImage();
        } else if (roll < 65) {
            ++m_changes;
            controller.previousImputImage();
        } else if (roll < 73) {
            ++m_previews;
            if (controller.previewAttachedWindow() && controller.previewAttachedWindow()->isVisible())
                controller.closePreview();
            else
                controller.previewWatermark();
        } else if (roll < 81) {
            ++m_panels;
            controller.getInfoAction();
        } else if (roll < 93) {
            const qint64 total = controller.tableRecords().size();
            // Needs at least one picture in the list. Positions count from 1 and the last is
            // clamped: with 32 pictures, first 30 and 5 more gives 30 to 32.
            const qint64 first = chance(1, int(total));
            const qint64 last = std::min<qint64>(total, first + chance(0, 5));
            const QString out = m_outputs.path() + QStringLiteral("/run%1").arg(++m_runs);
            QDir().mkpath(out);
            QuazelGBSettings::sharedInstance()->setOutputFolder(out);
            std::printf("%.1f s: a run of pictures %lld to %lld\n", m_clock.elapsed() / 1e3,
                        static_cast<long long>(first), static_cast<long long>(last));
            std::fflush(stdout);
            controller.startProcessingFrom(first, last);
            // Reached once the run has ended, so the outputs of successive runs do not pile up on
            // the disk.
            QDir(out).removeRecursively();
        }
    }

    shell::ImageWatermarkApp &m_app;
    std::mt19937 m_random;
    int m_seconds;
    QTemporaryDir m_outputs;
    QElapsedTimer m_clock;
    bool m_ending = false;
    bool m_chainEnded = false;
    int m_changes = 0;
    int m_previews = 0;
    int m_panels = 0;
    int m_runs = 0;
    int m_cancels = 0;
};

} // namespace

int runMixedSession(int &argc, char **argv, quint32 seed, int seconds, const QString &folder)
{
    bool ok = false;
    // Outside the block below, so sampling covers the application's start and its teardown too.
    MemoryWatch watch;
    {
        shell::ImageWatermarkApp app(argc, argv);
        static_cast<void>(setUpSessionApplication(app));
        // Runs once exec() has started; the Session is local to the lambda and so is gone before
        // the application it refers to.
        QTimer::singleShot(0, &app, [&] {
            turnUntil([&] { return app.didFinishLaunching(); });
            Session session(app, seed, seconds);
            ok = session.run(folder);
            app.quit();
        });
        app.exec();
    }
    const Sample at = watch.highest();
    std::printf("at the highest resident memory (%.2f GB): the decode budget held %.2f GB (the windows %.2f); the "
                "allocator's blocks in use %.2f GB, free memory it kept %.2f GB, blocks mapped apart %.2f GB\n",
                at.residentKiB / (1024.0 * 1024.0), at.budget / 1e9, at.windows / 1e9, at.inUse / 1e9, at.kept / 1e9,
                at.mapped / 1e9);
    std::printf("the decode budget held at most %.2f GB (the windows %.2f)\n", DecodeBudget::shared().peakHeld() / 1e9,
                DecodeBudget::shared().windowsPeakHeld() / 1e9);
    // Taken from the kernel's own high-water mark, so it includes spikes between two samples. It
    // is printed after a failed session too; the parent finds the figure by this prefix.
    std::printf("%s%.2f GB\n", kSessionPeakLine, statusKilobytes("VmHWM:") / (1024.0 * 1024.0));
    std::fflush(stdout);
    return endAsMainEnds(ok ? 0 : 1);
}

} // namespace qz::bench
