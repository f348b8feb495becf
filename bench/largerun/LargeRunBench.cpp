// Runs of very large photographs as the user starts them: 8 copies of a 12000 x 9000 JPEG
// (108 megapixels with a camera-like grain, written once by the image layer) on 8 workers,
// started by the main window's controller with the progress and information panels attached,
// offscreen. It prints, for a whole run, the peak resident memory of the process and the main
// thread's longest time away from its event loop, and for a second run cancelled a few seconds
// in, the time from the Cancel to the run's end; then the goals. Then a window session on the same
// photographs in a program of its own (WindowSession.h), ended by SIGTERM during a run: the main
// thread's longest gap over the session, its peak resident memory and the time from the signal
// to the program's end, with their goals. Then the quits of the window session (QuitCases.h), each
// in a program of its own: the time from the quit to the program's end.
//
// Run: build/bin/bench_largerun [--workers N] [--cancel-after SECONDS] [--count N]
//                               [--session-only | --quits-only | --no-session] [--no-quits]
//                               [--term-after SECONDS]
//                               [--tries N] [--quit TEXT] [--quit-limit SECONDS]
// The photograph is made once in $QZ_BENCH_DIR/large-photos, or in the temporary folder, and kept;
// the pictures of the preview quits in quit-pictures beside it.

#include "bench/largerun/QuitCases.h"
#include "bench/largerun/WindowSession.h"
#include "bench/support/BenchApplication.h"
#include "bench/support/ChildLines.h"
#include "bench/support/LargePhoto.h"
#include "bench/support/ProcessMemory.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/RunMemory.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/Heartbeat.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace qz;

namespace {

constexpr int kWidth = 12000;
constexpr int kHeight = 9000;

struct Figures {
    double seconds = 0;
    double peakGB = 0;
    qint64 longestGapMs = 0;
    int written = 0;
    double cancelToEndSeconds = -1;
};

// One run; with cancelAfter > 0 the progress panel's Cancel is clicked that many seconds in (the
// click waits in the event queue until the main thread takes it, as a user's does).
Figures measure(qz::bench::BenchApplication &application, const QString &out, double cancelAfter)
{
    Figures f;
    application.useOutputFolder(out);
    const qint64 before = qz::bench::resetPeakResident();
    if (before < 0)
        std::printf("(the peak resident size cannot be reset: the figure is the process's peak)\n");
    QElapsedTimer clock;
    std::atomic<qint64> clickedAt{-1};
    std::thread canceller;
    QPushButton *cancel = application.progressPanel().cancelButton();
    clock.start();
    if (cancelAfter > 0) {
        canceller = std::thread([&] {
            QThread::msleep(static_cast<unsigned long>(cancelAfter * 1000));
            clickedAt = clock.nsecsElapsed();
            QMetaObject::invokeMethod(cancel, [cancel] { cancel->click(); }, Qt::QueuedConnection);
        });
    }
    {
        qz::test::Heartbeat heartbeat(10);
        application.run();
        f.longestGapMs = heartbeat.longestGapMs();
    }
    const qint64 end = clock.nsecsElapsed();
    if (canceller.joinable())
        canceller.join();
    f.seconds = end / 1e9;
    f.peakGB = qz::bench::statusKilobytes("VmHWM:") / (1024.0 * 1024.0);
    f.written = int(QDir(out).entryList(QDir::Files).size());
    if (clickedAt >= 0)
        f.cancelToEndSeconds = (end - clickedAt) / 1e9;
    return f;
}

// The longest time a session may take before it is ended by force.
constexpr int kSessionLimitMs = 1800000;

struct SessionFigures {
    double gapSeconds = -1;
    double peakGB = -1;
    double sigtermToExitSeconds = -1;
};

// The window session in a program of its own, ended by SIGTERM `termAfter` seconds into its last
// run; its lines are printed as they come.
SessionFigures runSession(const QString &photos, const QString &outputs, double cancelAfter, double termAfter)
{
    SessionFigures f;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--session-child"), photos, outputs, QString::number(cancelAfter)});
    if (!child.waitForStarted()) {
        std::fprintf(stderr, "the session program did not start\n");
        return f;
    }
    QElapsedTimer sinceSignal;
    QElapsedTimer sinceLastRun;
    QElapsedTimer total;
    total.start();
    static const QRegularExpression gap(QStringLiteral("longest main-thread gap ([0-9.]+) s"));
    static const QRegularExpression peak(QStringLiteral("^session peak resident ([0-9.]+) GB"));
    bench::ChildLines lines;
    const auto readLines = [&] {
        lines.read(child, [&](const QString &line) {
            std::printf("  %s\n", qPrintable(line));
            std::fflush(stdout);
            if (line == QLatin1String(qz::bench::kSigtermRunLine))
                sinceLastRun.start();
            if (const QRegularExpressionMatch m = gap.match(line); m.hasMatch())
                f.gapSeconds = std::max(f.gapSeconds, m.captured(1).toDouble());
            if (const QRegularExpressionMatch m = peak.match(line); m.hasMatch())
                f.peakGB = m.captured(1).toDouble();
        });
    };
    while (child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(20);
        readLines();
        if (sinceLastRun.isValid() && !sinceSignal.isValid() && sinceLastRun.elapsed() >= qint64(termAfter * 1000)) {
            ::kill(pid_t(child.processId()), SIGTERM);
            sinceSignal.start();
        }
        if (total.elapsed() > kSessionLimitMs) {
            std::printf("  the session took too long: ended by force\n");
            child.kill();
        }
    }
    const qint64 toExit = sinceSignal.isValid() ? sinceSignal.nsecsElapsed() : -1;
    child.waitForFinished();
    readLines();
    if (toExit >= 0)
        f.sigtermToExitSeconds = toExit / 1e9;
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        std::printf("  the session program ended with %s %d\n",
                    child.exitStatus() == QProcess::NormalExit ? "code" : "a crash, signal or code", child.exitCode());
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qz::pipeline::useOneHeapArena();
    if (argc == 5 && QByteArray(argv[1]) == "--session-child") {
        int childArgc = 1;
        return qz::bench::runWindowSession(childArgc, argv, QString::fromLocal8Bit(argv[2]),
                                           QString::fromLocal8Bit(argv[3]), std::atof(argv[4]));
    }
    if (argc == 7 && QByteArray(argv[1]) == "--quit-child") {
        int childArgc = 1;
        return qz::bench::runQuitCase(childArgc, argv,
                                      {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                       QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]),
                                       std::atof(argv[6])});
    }
    int workers = 8;
    int count = 8;
    double cancelAfter = 5.0;
    double termAfter = 5.0;
    bool inProcess = true;
    bool session = true;
    bool quits = true;
    qz::bench::QuitOptions quitOptions;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--workers") && i + 1 < argc)
            workers = std::max(1, std::atoi(argv[++i]));
        else if (arg == QLatin1String("--count") && i + 1 < argc)
            count = std::max(1, std::atoi(argv[++i]));
        else if (arg == QLatin1String("--cancel-after") && i + 1 < argc)
            cancelAfter = std::max(0.1, std::atof(argv[++i]));
        else if (arg == QLatin1String("--term-after") && i + 1 < argc)
            termAfter = std::max(0.0, std::atof(argv[++i]));
        else if (arg == QLatin1String("--session-only"))
            inProcess = false;
        else if (arg == QLatin1String("--quits-only"))
            inProcess = session = false;
        else if (arg == QLatin1String("--no-session"))
            session = quits = false;
        else if (arg == QLatin1String("--no-quits"))
            quits = false;
        else if (arg == QLatin1String("--tries") && i + 1 < argc)
            quitOptions.tries = std::max(1, std::atoi(argv[++i]));
        else if (arg == QLatin1String("--quit") && i + 1 < argc)
            quitOptions.only = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--quit-limit") && i + 1 < argc)
            quitOptions.limitSeconds = std::max(1.0, std::atof(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_largerun [--workers N] [--count N] [--cancel-after SECONDS] "
                                 "[--session-only | --quits-only | --no-session] [--no-quits] [--term-after SECONDS] "
                                 "[--tries N] [--quit TEXT] [--quit-limit SECONDS]\n");
            return 2;
        }
    }

    // A private home, so that the run reads no one's preferences and writes no one's history.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qz-bench-home-XXXXXX"));
    const QString root = home.path();
    qz::bench::usePrivateHome(home);
    QApplication app(argc, argv);

    const QString photos = qz::bench::keptFolder(QStringLiteral("qz-bench-largerun"), QStringLiteral("large-photos"));
    QDir().mkpath(photos);
    const QString model = photos + QStringLiteral("/model.jpg.src");
    if (!QFile::exists(model) && !qz::bench::makeLargePhoto(model, kWidth, kHeight)) {
        std::fprintf(stderr, "the photograph could not be made\n");
        return 1;
    }
    const QString input = root + QStringLiteral("/in");
    QDir().mkpath(input);
    for (int i = 1; i <= count; ++i) {
        if (!QFile::copy(model, input + QStringLiteral("/large-%1.jpg").arg(i))) {
            std::fprintf(stderr, "the copies could not be made in %s\n", qPrintable(input));
            return 1;
        }
    }
    const auto inProcessRuns = [&] {
        qz::pipeline::setRunWorkerCount(workers);
        const QVariantMap text{{QStringLiteral("watermarkType_iOS"), 1},
                               {QStringLiteral("string_UTF8TEXT"), QStringLiteral("(c) 2024 Jane Doe, all rights reserved")},
                               {QStringLiteral("opacity"), 0.8},
                               {QStringLiteral("location"), 1}};
        qz::bench::BenchApplication application(
            input, {{QStringLiteral("Name"), QStringLiteral("Bench")}, {QStringLiteral("WatermarkItems"), QVariantList{text}}},
            [](QuazelGBSettings &s) {
                s.setImageQuality(85);
                s.setResizingPictures(false);
                s.setAutoOpenProgress(true);
            });
        if (application.inputs() != count) {
            std::fprintf(stderr, "the application's input list has %d of the %d files\n", int(application.inputs()), count);
            return;
        }
        std::printf("%d copies of a %d x %d JPEG (%.1f MB), %d workers, decode budget %.2f GB, JPEG quality 85, "
                    "text item\n",
                    count, kWidth, kHeight, QFileInfo(model).size() / 1e6, workers,
                    DecodeBudget::shared().limit() / (1024.0 * 1024 * 1024));
        std::fflush(stdout);

        const Figures whole = measure(application, root + QStringLiteral("/out"), 0);
        std::printf("whole run:      %6.1f s  written %d/%d  peak resident %.2f GB  longest main-thread gap %.3f s\n",
                    whole.seconds, whole.written, count, whole.peakGB, whole.longestGapMs / 1000.0);
        const Figures cancelled = measure(application, root + QStringLiteral("/out-cancelled"), cancelAfter);
        std::printf("cancelled run:  %6.1f s  written %d/%d  peak resident %.2f GB  longest main-thread gap %.3f s  "
                    "Cancel at %.1f s to the end %.3f s\n",
                    cancelled.seconds, cancelled.written, count, cancelled.peakGB, cancelled.longestGapMs / 1000.0,
                    cancelAfter, cancelled.cancelToEndSeconds);
        std::printf("Goals: peak resident %.2f GB (at most 2.5); longest main-thread gap %.3f s (under 0.5); "
                    "Cancel to the run's end %.3f s (under 1)\n",
                    std::max(whole.peakGB, cancelled.peakGB), std::max(whole.longestGapMs, cancelled.longestGapMs) / 1000.0,
                    cancelled.cancelToEndSeconds);
        qz::pipeline::finishLeftoverWorkers();
    };
    const auto windowSession = [&] {
        std::printf("window session (a program of its own, %d copies, SIGTERM %.1f s into its last run):\n", count,
                    termAfter);
        std::fflush(stdout);
        const SessionFigures s = runSession(input, root + QStringLiteral("/session-out"), cancelAfter, termAfter);
        std::printf("Session goals: longest main-thread gap %.3f s (under 0.25); peak resident %.2f GB (at most 2.5); "
                    "SIGTERM to the end %.3f s (under 2)\n",
                    s.gapSeconds, s.peakGB, s.sigtermToExitSeconds);
    };
    if (inProcess)
        inProcessRuns();
    if (session)
        windowSession();
    if (!quits)
        return 0;
    const QString pictures = qz::bench::keptFolder(QStringLiteral("qz-bench-largerun"), QStringLiteral("quit-pictures"));
    if (!qz::bench::makeQuitPictures(pictures))
        return 1;
    quitOptions.photos = input;
    quitOptions.pictures = pictures;
    quitOptions.work = root;
    quitOptions.quitAfter = termAfter;
    std::printf("quits of the window session (each a program of its own with its own home, %d tr%s each; Ctrl+Q "
                "pressed %.1f s into a run; a program still running %.0f s after its quit is ended by force):\n",
                quitOptions.tries, quitOptions.tries == 1 ? "y" : "ies", termAfter, quitOptions.limitSeconds);
    std::fflush(stdout);
    qz::bench::runQuitCases(quitOptions);
    return 0;
}
