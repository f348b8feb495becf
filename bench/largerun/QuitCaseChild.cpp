// The program of one quit case: the application set up as main() sets it up (offscreen), the window
// brought to the moment of the quit as a user brings it there, then Ctrl+Q pressed, or the line
// that tells the parent to send SIGTERM. Alerts are printed and answered with their default
// button, except the question a case quits at: that one is the application's own message box,
// left open.

#include "bench/largerun/QuitCases.h"

#include "app/metadata/BackgroundLoad.h"
#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "bench/support/SessionSupport.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <sys/stat.h>

namespace qz::bench {

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Files below `folder`, its sub-folders included.
int filesBelow(const QString &folder)
{
    int count = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++count;
    return count;
}

QMessageBox *shownMessageBox()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            return box;
    }
    return nullptr;
}

class QuitChild
{
public:
    QuitChild(shell::ImageWatermarkApp &app, const QuitChildArguments &arguments,
              std::unique_ptr<ui::AlertPresenter> ownAlerts)
        : m_app(app)
        , m_controller(*app.mvCtrl())
        , m_arguments(arguments)
        , m_ownAlerts(std::move(ownAlerts))
    {
    }

    void run()
    {
        useSessionSettings();
        const QString name = m_arguments.caseName;
        if (name == QLatin1String("ctrl-q-main"))
            ctrlQDuringRun(false);
        else if (name == QLatin1String("ctrl-q-panel"))
            ctrlQDuringRun(true);
        else if (name == QLatin1String("term-duplicate"))
            termAtDuplicateQuestion();
        else if (name == QLatin1String("term-shared"))
            termAtSharedFolderQuestion();
        else if (name == QLatin1String("term-png-preview"))
            termDuringPreview(quitPngName());
        else if (name == QLatin1String("term-heic-preview"))
            termDuringPreview(quitHeicName());
        else if (name == QLatin1String("term-after-run"))
            termAfterRun();
        else if (name.endsWith(QLatin1String("-heic-run")))
            quitDuringSlowRun(quitHeicName());
        else if (name.endsWith(QLatin1String("-tiff-run")))
            quitDuringSlowRun(quitTiffName());
        else if (name.endsWith(QLatin1String("-jp2-run")))
            quitDuringSlowRun(quitJpeg2000Name());
        else
            say(QStringLiteral("no quit case named %1").arg(name));
    }

    // What the quit left in the run's output folder.
    void report() const
    {
        if (!m_outputFolder.isEmpty())
            say(QStringLiteral("outputs after the quit: %1 (before the last run: %2)")
                    .arg(filesBelow(m_outputFolder))
                    .arg(m_outputsBefore));
    }

private:
    bool setUpRuns()
    {
        const bool ok = setInput(m_app, m_arguments.photos) && chooseSessionWatermark() && settled(m_controller);
        say(QStringLiteral("input of %1 photographs set and watermark chosen%2")
                .arg(m_controller.tableRecords().size())
                .arg(ok ? QString() : QStringLiteral(" (did not finish)")));
        return ok;
    }

    // The next run writes into a new folder; it starts once the window has shown its pictures again.
    void useOutputFolder(const QString &name)
    {
        m_outputFolder = m_arguments.work + QStringLiteral("/out-") + name;
        QDir(m_outputFolder).removeRecursively();
        QDir().mkpath(m_outputFolder);
        QuazelGBSettings::sharedInstance()->setOutputFolder(m_outputFolder);
        static_cast<void>(settled(m_controller));   // a window that never settles shows in the figures
    }

    // A run to its end, timed.
    void wholeRun(const QString &what)
    {
        QElapsedTimer clock;
        clock.start();
        m_controller.startProcessingNow();
        say(QStringLiteral("%1 ended after %2 s, written %3")
                .arg(what)
                .arg(clock.nsecsElapsed() / 1e9, 0, 'f', 1)
                .arg(filesBelow(m_outputFolder)));
    }

    static bool activate(QWidget *window, int limitMs)
    {
        window->raise();
        window->activateWindow();
        return turnUntil([window] { return QApplication::activeWindow() == window; }, limitMs);
    }

    // Ctrl+Q as the user presses it: a key event on the window's focus widget, through the shortcut
    // map to the application's Quit.
    static void pressQuit(QWidget *window)
    {
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        say(QLatin1String(kQuitKeyLine));
        QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
    }

    void ctrlQDuringRun(bool inPanel)
    {
        if (!setUpRuns())
            return;
        QWidget *main = m_controller.mainWin();
        say(QStringLiteral("main window active: %1").arg(QLatin1String(activate(main, 5000) ? "yes" : "no")));
        useOutputFolder(QStringLiteral("run"));
        m_outputsBefore = 0;
        QPointer<QWidget> panel = m_app.progressPanel();
        // Fires in the run's own pump of the event loop, as a key pressed during the run comes.
        QTimer::singleShot(int(m_arguments.quitAfter * 1000), &m_app, [main, panel, inPanel] {
            if (!inPanel) {
                pressQuit(main);
                return;
            }
            if (!panel || !panel->isVisible()) {
                say(QStringLiteral("the progress panel is not shown: the key goes to the main window"));
                pressQuit(main);
                return;
            }
            // The panel is made the active window as a click on it makes it, then takes the key.
            panel->raise();
            panel->activateWindow();
            auto tries = std::make_shared<int>(0);
            auto *poll = new QTimer(panel);
            poll->setInterval(10);
            QObject::connect(poll, &QTimer::timeout, panel, [panel, poll, tries] {
                if (QApplication::activeWindow() != panel && ++*tries < 200)
                    return;
                poll->stop();
                poll->deleteLater();
                say(QStringLiteral("progress panel active: %1").arg(QLatin1String(QApplication::activeWindow() == panel ? "yes" : "no")));
                pressQuit(panel);
            });
            poll->start();
        });
        wholeRun(QStringLiteral("run"));
    }

    // Puts the application's own alerts back (a real message box, left open) and prints the
    // question, then the signal's line, once it is shown.
    void quitAtTheQuestion()
    {
        static_cast<void>(ui::setAlerts(std::move(m_ownAlerts)));
        auto *poll = new QTimer(&m_app);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, &m_app, [poll] {
            QMessageBox *box = shownMessageBox();
            if (!box)
                return;
            poll->stop();
            poll->deleteLater();
            say(QStringLiteral("question shown: %1").arg(box->text()));
            say(QLatin1String(kSignalPointLine));
        });
        poll->start();
    }

    void termAtDuplicateQuestion()
    {
        if (!setUpRuns())
            return;
        useOutputFolder(QStringLiteral("duplicate"));
        wholeRun(QStringLiteral("first run"));
        static_cast<void>(settled(m_controller));
        m_outputsBefore = filesBelow(m_outputFolder);
        quitAtTheQuestion();
        wholeRun(QStringLiteral("second run into the same folder"));
    }

    void termAtSharedFolderQuestion()
    {
        if (!setUpRuns())
            return;
        // Output structure 1: the landscape photographs go into the sub-folder "Landscape", which
        // is there already and open to every user.
        QuazelGBSettings::sharedInstance()->setOutputStructure(1);
        useOutputFolder(QStringLiteral("shared"));
        const QString landscape = m_outputFolder + QStringLiteral("/Landscape");
        if (!QDir().mkpath(landscape) || ::chmod(QFile::encodeName(landscape).constData(), 0777) != 0) {
            say(QStringLiteral("the folder %1 could not be made open to every user").arg(landscape));
            return;
        }
        m_outputsBefore = 0;
        quitAtTheQuestion();
        wholeRun(QStringLiteral("run"));
    }

    void termAfterRun()
    {
        if (!setUpRuns())
            return;
        useOutputFolder(QStringLiteral("run"));
        wholeRun(QStringLiteral("run"));
        // At once: the window is reloading its pictures.
        sayLoading();
        say(QLatin1String(kSignalPointLine));
    }

    // Whether the window is loading a picture as the signal is due.
    void sayLoading() const
    {
        say(QStringLiteral("window loading pictures: %1, window loads on workers: %2")
                .arg(QLatin1String(m_controller.isLoadingPictures() ? "yes" : "no"))
                .arg(BackgroundLoad::pool().activeThreadCount()));
    }

    // A small picture first, with the preview opened on it; then the next image, the slow one, is
    // chosen in the main window.
    void termDuringPreview(const QString &file)
    {
        const QString input = m_arguments.work + QStringLiteral("/in-preview");
        QDir().mkpath(input);
        const QString small = input + QStringLiteral("/a-sample.jpg");
        const QString slow = input + QStringLiteral("/b-") + file;
        if (!QFile::copy(shell::MainViewController::samplePreviewPath(), small)
            || !QFile::copy(m_arguments.pictures + QLatin1Char('/') + file, slow)) {
            say(QStringLiteral("the pictures could not be copied into %1").arg(input));
            return;
        }
        useOutputFolder(QStringLiteral("preview"));
        m_outputFolder.clear();   // nothing is written
        if (!setInput(m_app, input) || !chooseSessionWatermark() || !settled(m_controller)) {
            say(QStringLiteral("the input was not set"));
            return;
        }
        if (QFileInfo(m_controller.currentImagePath()).fileName() != QLatin1String("a-sample.jpg")) {
            say(QStringLiteral("the first image is %1, not the small one").arg(m_controller.currentImagePath()));
            return;
        }
        QElapsedTimer clock;
        clock.start();
        m_controller.previewWatermark();
        const bool open = turnUntil([this] {
            const shell::FloatingPreviewPanel *preview = m_controller.previewAttachedWindow();
            return preview && preview->isVisible();
        }, 120000) && settled(m_controller);
        say(QStringLiteral("preview of the small picture %1 after %2 s")
                .arg(open ? QStringLiteral("open") : QStringLiteral("not open"))
                .arg(clock.nsecsElapsed() / 1e9, 0, 'f', 1));
        m_controller.nextImputImage();
        say(QStringLiteral("picture chosen: %1").arg(QFileInfo(m_controller.currentImagePath()).fileName()));
        say(QLatin1String(kSignalPointLine));
    }

    // A run of 8 copies of a picture whose decoder cannot be given up partway: Ctrl+Q pressed, or
    // the signal's line said, the case's delay into the run.
    void quitDuringSlowRun(const QString &file)
    {
        const QString input = m_arguments.work + QStringLiteral("/in-slow");
        QDir().mkpath(input);
        const QString suffix = QFileInfo(file).suffix();
        for (int i = 1; i <= 8; ++i) {
            if (!QFile::copy(m_arguments.pictures + QLatin1Char('/') + file,
                             QStringLiteral("%1/slow-%2.%3").arg(input).arg(i).arg(suffix))) {
                say(QStringLiteral("the pictures could not be copied into %1").arg(input));
                return;
            }
        }
        if (!setInput(m_app, input) || !chooseSessionWatermark() || !settled(m_controller)) {
            say(QStringLiteral("the input was not set"));
            return;
        }
        say(QStringLiteral("input of %1 pictures set").arg(m_controller.tableRecords().size()));
        QWidget *main = m_controller.mainWin();
        say(QStringLiteral("main window active: %1").arg(QLatin1String(activate(main, 5000) ? "yes" : "no")));
        useOutputFolder(QStringLiteral("slow"));
        m_outputsBefore = 0;
        const QuitCase *quit = nullptr;
        for (const QuitCase &c : quitCases()) {
            if (m_arguments.caseName == QLatin1String(c.name))
                quit = &c;
        }
        // Both fire in the run's own pump of the event loop.
        if (quit->by == QuitBy::Key)
            QTimer::singleShot(int(quit->signalDelay * 1000), &m_app, [main] { pressQuit(main); });
        else
            QTimer::singleShot(0, &m_app, [] { say(QLatin1String(kSignalPointLine)); });
        wholeRun(QStringLiteral("run"));
    }

    shell::ImageWatermarkApp &m_app;
    shell::MainViewController &m_controller;
    QuitChildArguments m_arguments;
    std::unique_ptr<ui::AlertPresenter> m_ownAlerts;
    QString m_outputFolder;
    int m_outputsBefore = 0;
};

} // namespace

int runQuitCase(int &argc, char **argv, const QuitChildArguments &arguments)
{
    {
        shell::ImageWatermarkApp app(argc, argv);
        QuitChild child(app, arguments, setUpSessionApplication(app));
        QTimer::singleShot(0, &app, [&] {
            turnUntil([&] { return app.didFinishLaunching(); });
            child.run();
        });
        app.exec();
        say(QLatin1String(kQuitLoopLeftLine));
        child.report();
    }
    say(QLatin1String(kQuitAppGoneLine));
    return endAsMainEnds(0);
}

} // namespace qz::bench
