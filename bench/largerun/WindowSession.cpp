/*
 * Plays a scripted user session against the real application and prints how long each step took
 * and how long the main thread was held up. The steps run inside a timer handler of the
 * application's event loop, once launching has finished, and each builds on the window state left
 * by the one before. A processing run blocks its caller but turns the event loop itself, so a
 * click or message meant for the middle of a run is queued before the run starts. The last run is
 * the one the parent ends with SIGTERM; its clock and gap are read after the loop is left.
 */
#include "bench/largerun/WindowSession.h"

#include "app/editors/EditorWindowsRegistry.h"
#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "bench/support/SessionSupport.h"
#include "bench/support/ProcessMemory.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/Heartbeat.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>

namespace qz::bench {

namespace {

class Session
{
public:
    Session(shell::ImageWatermarkApp &app, const QString &photos, const QString &outputs, double cancelAfter)
        : m_app(app)
        , m_photos(photos)
        , m_outputs(outputs)
        , m_cancelAfter(cancelAfter)
    {
    }

    // Needs an application that has finished launching. A step that fails is printed as not
    // finished and the session goes on, so later figures must be read with that in mind.
    void run()
    {
        shell::MainViewController &controller = *m_app.mvCtrl();
        useSessionSettings();

        step(QStringLiteral("input set"), [&] { return setInput(m_app, m_photos); });
        step(QStringLiteral("watermark chosen"), [&] { return chooseSessionWatermark() && settled(controller); });
        // Read after the input step, since the table is filled by it. With no images the next step
        // does nothing and succeeds.
        const qsizetype images = controller.tableRecords().size();
        step(QStringLiteral("every image selected in turn (%1)").arg(images), [&] {
            for (qsizetype i = 0; i < images; ++i) {
                controller.nextImputImage();
                // Waiting after each choice gives every picture its full load; without it the next
                // choice would come while the last one is still loading.
                if (!settled(controller))
                    return false;
            }
            return true;
        });
        step(QStringLiteral("text editor opened and closed"), [&] { return openAndCloseEditor(controller); });
        step(QStringLiteral("run started and cancelled"), [&] { return cancelledRun(controller); });
        step(QStringLiteral("run to its end"), [&] {
            useOutputFolder(QStringLiteral("whole"));
            // Started after the folder is set, so the wait for the window counts in the step's
            // time but not in the run's.
            QElapsedTimer clock;
            clock.start();
            controller.startProcessingNow();
            std::printf("    run of %.1f s, written %d\n", clock.nsecsElapsed() / 1e9, written(QStringLiteral("whole")));
            return true;
        });
        std::printf("session before SIGTERM: longest main-thread gap %.3f s\n", m_sessionGapMs / 1000.0);
        std::fflush(stdout);

        // The last run: the parent ends the program during it.
        useOutputFolder(QStringLiteral("quit"));
        // Created after the window has settled, so its gap covers the last run and the quit alone.
        // It is a member because it must go on beating after the run returns, until the event loop
        // is left.
        m_quitBeat = std::make_unique<test::Heartbeat>(10);
        m_lastRun.start();
        // Queued before the blocking call below, it fires when the run first turns the event loop,
        // so the parent reads the line with the run under way.
        QTimer::singleShot(0, &m_app, [] {
            std::printf("%s\n", kSigtermRunLine);
            std::fflush(stdout);
        });
        controller.startProcessingNow();
    }

    // The main thread's longest gap since the last run began.
    qint64 quitGapMs() const { return m_quitBeat ? m_quitBeat->longestGapMs() : -1; }
    // Started when the last run began; invalid before it.
    QElapsedTimer lastRunClock() const { return m_lastRun; }

private:
    // Runs one piece of work under a heartbeat of its own and prints its time and longest gap. The
    // gap is read while the heartbeat still lives, before the printing.
    void step(const QString &name, const std::function<bool()> &work)
    {
        QElapsedTimer clock;
        clock.start();
        bool ok = false;
        qint64 gap = 0;
        {
            test::Heartbeat beat(10);
            ok = work();
            gap = beat.longestGapMs();
        }
        // Keeps the worst of the steps: gaps of 40, 300 and 100 ms leave 300. The last run is not
        // a step and does not enter here.
        m_sessionGapMs = std::max(m_sessionGapMs, gap);
        std::printf("%-44s %6.1f s  longest main-thread gap %.3f s%s\n", qPrintable(name), clock.nsecsElapsed() / 1e9,
                    gap / 1000.0, ok ? "" : "  (did not finish)");
        std::fflush(stdout);
    }

    // The registry call is not asked for a window; the editor is found as the visible top-level
    // windows that were not there before the call.
    bool openAndCloseEditor(shell::MainViewController &controller)
    {
        const QVariantList selected = QuazelGBSettings::selectedObjectsList();
        if (selected.isEmpty() || !m_app.editorWindows())
            return false;
        const QWidgetList before = QApplication::topLevelWidgets();
        m_app.editorWindows()->editWatermarkByUID(selected.first().toMap().value(kWmkDocID).toString());
        // Closing one window can delete another, so guarded pointers are kept, which turn null,
        // and each is tested before use.
        QList<QPointer<QWidget>> opened;
        const bool shown = turnUntil([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && !before.contains(widget) && !opened.contains(widget))
                    opened.append(widget);
            }
            return !opened.isEmpty();
        }, 60000);
        const bool ok = shown && settled(controller);
        for (const QPointer<QWidget> &window : opened) {
            if (window) {
                // The mark is cleared before the close, so the window closes as one without
                // unsaved changes.
                window->setWindowModified(false);
                window->close();
            }
        }
        return ok && settled(controller);
    }

    bool cancelledRun(shell::MainViewController &controller)
    {
        useOutputFolder(QStringLiteral("cancelled"));
        QPushButton *cancel = controller.mainWin()->cancelScanButton();
        QElapsedTimer clock;
        clock.start();
        qint64 clickedAt = -1;
        // Queued as a click waits for the main thread.
        QTimer::singleShot(int(m_cancelAfter * 1000), &m_app, [&, cancel] {
            // Taken before the click, so the time the click's own handling needs counts towards
            // the cancelling. A click at 5.003 s and an end at 5.120 s print 0.117 s.
            clickedAt = clock.nsecsElapsed();
            cancel->click();
        });
        controller.startProcessingNow();
        const qint64 end = clock.nsecsElapsed();
        std::printf("    Cancel at %.1f s, to the run's end %.3f s, written %d\n", m_cancelAfter,
                    clickedAt < 0 ? -1.0 : (end - clickedAt) / 1e9, written(QStringLiteral("cancelled")));
        return clickedAt >= 0;
    }

    // The next run writes into a new folder. The window reloads its pictures when the folder
    // changes: the run starts once they are shown, as a user's does.
    void useOutputFolder(const QString &name)
    {
        const QString folder = m_outputs + QLatin1Char('/') + name;
        // Emptied first, so that the count of written files holds this run's files only.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QuazelGBSettings::sharedInstance()->setOutputFolder(folder);
        static_cast<void>(settled(*m_app.mvCtrl()));   // a window that never settles shows in the figures
    }

    int written(const QString &name) const { return filesIn(m_outputs + QLatin1Char('/') + name); }

    shell::ImageWatermarkApp &m_app;
    QString m_photos;
    QString m_outputs;
    double m_cancelAfter;
    qint64 m_sessionGapMs = 0;
    std::unique_ptr<test::Heartbeat> m_quitBeat;
    QElapsedTimer m_lastRun;
};

} // namespace

int runWindowSession(int &argc, char **argv, const QString &photos, const QString &outputs, double cancelAfter)
{
    qint64 quitGap = -1;
    // Declared outside the block because the session is gone after it. The copied clock keeps its
    // starting point, so both times below count from the start of the last run.
    QElapsedTimer lastRun;
    {
        // The block ends the application's life before the "application gone" line, so that time
        // includes its destructor. The session is declared after the application and is therefore
        // destroyed first, while the objects it refers to still exist.
        shell::ImageWatermarkApp app(argc, argv);
        static_cast<void>(setUpSessionApplication(app));   // every alert of the session is printed and answered
        Session session(app, photos, outputs, cancelAfter);
        QTimer::singleShot(0, &app, [&] {
            turnUntil([&] { return app.didFinishLaunching(); });
            session.run();
        });
        app.exec();
        // Must be read before the block ends, as the heartbeat belongs to the session.
        quitGap = session.quitGapMs();
        lastRun = session.lastRunClock();
        std::printf("event loop left %.3f s into the last run\n", lastRun.isValid() ? lastRun.nsecsElapsed() / 1e9 : -1.0);
        std::fflush(stdout);
    }
    std::printf("application gone %.3f s into the last run\n", lastRun.isValid() ? lastRun.nsecsElapsed() / 1e9 : -1.0);
    std::printf("after SIGTERM: longest main-thread gap %.3f s\n", quitGap / 1000.0);
    // VmHWM is the kernel's peak of resident memory in kB, so 3145728 prints as 3.00 GB.
    std::printf("session peak resident %.2f GB\n", statusKilobytes("VmHWM:") / (1024.0 * 1024.0));
    std::fflush(stdout);
    return endAsMainEnds(0);
}

} // namespace qz::bench
