// The parent's side of the quit cases: the pictures of the preview cases, one program per case and
// try, the time from each quit to the program's end, and the table with the goal.

#include "bench/largerun/QuitCases.h"
#include "bench/support/ChildLines.h"
#include "bench/support/GradientHeic.h"
#include "bench/support/Jpeg2000Photo.h"
#include "bench/support/OutsideTool.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/ZeroTiff.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace qz::bench {

namespace {

// The order here is the order the cases run and print in. The child program looks its work up by
// name: exact names first, then the endings -heic-run, -tiff-run and -jp2-run, so a new name needs
// a branch there. The two plain Ctrl+Q cases hold 0 because the quitAfter option sets their
// moment; for the other runs by key the child reads the delay from this table. The titles repeat
// the delays as text, so both change together.
constexpr std::array kCases{
    QuitCase{"ctrl-q-main", "Ctrl+Q in the main window during a run", QuitBy::Key, 0},
    QuitCase{"ctrl-q-panel", "Ctrl+Q in the progress panel during a run", QuitBy::Key, 0},
    QuitCase{"term-duplicate", "SIGTERM at the duplicate question", QuitBy::Signal, 0},
    QuitCase{"term-shared", "SIGTERM at the shared-folder question", QuitBy::Signal, 0},
    QuitCase{"term-png-preview", "SIGTERM 3 s into a 16-bit PNG preview", QuitBy::Signal, 3},
    QuitCase{"term-heic-preview", "SIGTERM 3 s into a HEIC preview", QuitBy::Signal, 3},
    QuitCase{"term-after-run", "SIGTERM right after a run ended", QuitBy::Signal, 0},
    QuitCase{"term-heic-run", "SIGTERM 2 s into a run of 8 HEIC", QuitBy::Signal, 2},
    QuitCase{"ctrl-q-heic-run", "Ctrl+Q 2 s into a run of 8 HEIC", QuitBy::Key, 2},
    QuitCase{"term-tiff-run", "SIGTERM 2 s into a run of 8 16-bit TIFF", QuitBy::Signal, 2},
    QuitCase{"ctrl-q-tiff-run", "Ctrl+Q 2 s into a run of 8 16-bit TIFF", QuitBy::Key, 2},
    QuitCase{"term-jp2-run", "SIGTERM 2 s into a run of 8 JPEG 2000", QuitBy::Signal, 2},
    QuitCase{"ctrl-q-jp2-run", "Ctrl+Q 2 s into a run of 8 JPEG 2000", QuitBy::Key, 2},
};

// The longest a program may take to reach its quit (a case with a whole run first, on a busy
// machine) before it is ended by force.
constexpr qint64 kSetUpLimitMs = 1200000;

// What one try of one case gave. The defaults describe a program that never started, so an early
// return needs no filling in: quitReached is false and shown() gives "no quit". A try that reached
// its quit but was ended by force keeps toEnd at -1.
struct QuitFigure {
    double toEnd = -1;        // seconds from the quit to the program's end; -1: not ended
    double toLoopLeft = -1;   // seconds from the quit to the end of its event loop
    bool quitReached = false;
    bool normalExit = false;
    int exitCode = -1;
};

// A program of its own home: nothing of an earlier case's inputs or settings is restored.
QProcessEnvironment privateHomeEnvironment(const QString &home)
{
    // The rest of the environment is inherited. The XDG folders are set beside HOME because an XDG
    // variable inherited from the user's session would take precedence over the new home.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::pair<const char *, const char *> folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", "/.config"},
        {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_STATE_HOME", "/.local/state"},
        {"XDG_CACHE_HOME", "/.cache"},
    };
    for (const auto &[variable, below] : folders) {
        // With a home of /w/home, XDG_DATA_HOME becomes /w/home/.local/share, and HOME, with
        // nothing below it, is /w/home itself. Each folder exists before the program starts.
        const QString path = home + QLatin1String(below);
        QDir().mkpath(path);
        environment.insert(QLatin1String(variable), path);
    }
    return environment;
}

// Starts the program of one case and follows it to its end by polling. Two clocks carry the state:
// sinceSignalPoint runs once the program is ready for the signal, sinceQuit once the quit has
// happened, whichever side caused it. Until sinceQuit runs, the set-up limit applies; from then
// on, the limit of the options.
QuitFigure runOne(const QuitCase &c, const QuitOptions &options, const QString &work)
{
    QuitFigure f;
    // Leftovers of an earlier session would change the case: the child copies its pictures with
    // QFile::copy, which fails when the target exists, and the old home would bring back old
    // settings.
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    QProcess child;
    // Only standard output is read here, since it carries the lines the two programs agree on.
    // Errors go straight to this program's own error stream and cannot get between those lines.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(privateHomeEnvironment(work + QStringLiteral("/home")));
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--quit-child"), QLatin1String(c.name), options.photos, options.pictures, work,
                 QString::number(options.quitAfter)});
    if (!child.waitForStarted()) {
        std::fprintf(stderr, "the program of the case %s did not start\n", c.name);
        return f;
    }
    QElapsedTimer total;
    total.start();
    // A QElapsedTimer is invalid until it is started, so isValid() also serves as the flag that
    // the event has happened.
    QElapsedTimer sinceQuit;
    QElapsedTimer sinceSignalPoint;
    ChildLines lines;
    const auto readLines = [&] {
        lines.read(child, [&](const QString &line) {
            QString note;
            // Only the first such line starts its clock; a repeated one must not move the moment
            // that the times are counted from.
            if (line == QLatin1String(kQuitKeyLine) && !sinceQuit.isValid())
                sinceQuit.start();
            else if (line == QLatin1String(kSignalPointLine) && !sinceSignalPoint.isValid())
                sinceSignalPoint.start();
            else if (sinceQuit.isValid() && (line == QLatin1String(kQuitLoopLeftLine) || line == QLatin1String(kQuitAppGoneLine))) {
                // The time is taken as the line is read here, so it includes the short way through
                // the pipe.
                const double at = sinceQuit.nsecsElapsed() / 1e9;
                note = QStringLiteral("  (%1 s after the quit)").arg(at, 0, 'f', 3);
                if (line == QLatin1String(kQuitLoopLeftLine))
                    f.toLoopLeft = at;
            }
            std::printf("    %s%s\n", qPrintable(line), qPrintable(note));
            std::fflush(stdout);
        });
    };
    const qint64 limitMs = qint64(options.limitSeconds * 1000);
    bool forced = false;
    while (child.state() != QProcess::NotRunning) {
        // The wait paces the loop and also lets QProcess notice output and the program's end. No
        // event loop turns meanwhile, so without it the state would stay at running.
        child.waitForReadyRead(10);
        readLines();
        // The delay counts from the reading of the child's line: 3 gives 3000 ms, and 0 is due in
        // the same pass that read the line. Once sinceQuit runs, the condition is false, so the
        // signal is sent once.
        if (sinceSignalPoint.isValid() && !sinceQuit.isValid()
            && sinceSignalPoint.elapsed() >= qint64(c.signalDelay * 1000)) {
            ::kill(pid_t(child.processId()), SIGTERM);
            sinceQuit.start();
            std::printf("    (SIGTERM sent)\n");
            std::fflush(stdout);
        }
        // The forced flag keeps later passes from killing and reporting again, and it leaves toEnd
        // at -1 below, so the time of a forced end is not taken for a result.
        if (!forced && sinceQuit.isValid() && sinceQuit.elapsed() > limitMs) {
            std::printf("    still running %.0f s after the quit: ended by force\n", options.limitSeconds);
            forced = true;
            child.kill();
        }
        if (!forced && !sinceQuit.isValid() && total.elapsed() > kSetUpLimitMs) {
            std::printf("    the quit was not reached in %lld s: ended by force\n", kSetUpLimitMs / 1000);
            forced = true;
            child.kill();
        }
    }
    // Taken before the remaining output is read, so that printing it does not count towards the
    // program's end.
    const qint64 toEnd = sinceQuit.isValid() ? sinceQuit.nsecsElapsed() : -1;
    child.waitForFinished();
    // Picks up what the program wrote just before it ended, which the loop may have left in the
    // pipe.
    readLines();
    f.quitReached = sinceQuit.isValid();
    if (f.quitReached && !forced)
        f.toEnd = toEnd / 1e9;
    f.normalExit = child.exitStatus() == QProcess::NormalExit;
    f.exitCode = child.exitCode();
    // A forced end is left out because its line has been printed already.
    if (!forced && (!f.normalExit || f.exitCode != 0))
        std::printf("    the program ended with %s %d\n", f.normalExit ? "code" : "a crash, signal or code", f.exitCode);
    if (f.toEnd >= 0)
        std::printf("    program gone %.3f s after the quit\n", f.toEnd);
    std::fflush(stdout);
    return f;
}

// The order of the checks matters, as toEnd is -1 both without a quit and after a forced end. A
// time of 1.234 gives "1.23 s", and with exit code 3 "1.23 s (exit 3)".
QString shown(const QuitFigure &f, double limitSeconds)
{
    if (!f.quitReached)
        return QStringLiteral("no quit");
    if (f.toEnd < 0)
        return QStringLiteral("running at %1 s").arg(limitSeconds, 0, 'f', 0);
    QString text = QStringLiteral("%1 s").arg(f.toEnd, 0, 'f', 2);
    if (!f.normalExit || f.exitCode != 0)
        text += QStringLiteral(" (exit %1)").arg(f.exitCode);
    return text;
}

// The machine's load over the last minute, as uptime gives it: the figures depend on it.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // The file's fields are separated by spaces and the first is the one-minute average: "0.52
    // 0.58 0.59 1/467 1234" gives "0.52".
    return QString::fromLatin1(file.readAll().split(' ').value(0));
}

bool makePng(const QString &path)
{
    std::printf("making a 16-bit PNG of 11500 x 11500 in %s (once) ...\n", qPrintable(path));
    std::fflush(stdout);
    // At 8 bytes a pixel this takes 11500 x 11500 x 8 bytes, about 1.06 GB. QImage reports a
    // failed allocation as a null image, hence the check.
    QImage image(11500, 11500, QImage::Format_RGBA64);
    if (image.isNull())
        return false;
    // A new QImage holds uninitialised memory; without the fill the picture would not be zeros and
    // would not compress so far.
    image.fill(0);
    // At the writer's default level a picture of zeros compresses to about 1 MB (Qt's own
    // "compression" option stores it whole).
    QImageWriter writer(path, "png");
    return writer.write(image);
}

bool makeHeic(const QString &path)
{
    return writeGradientHeic(path, 8000, 6000, false);
}

bool makeTiff(const QString &path)
{
    constexpr quint32 side = qz::test::kSlowZeroTiffSide;
    std::printf("making a 16-bit TIFF of %u x %u in one strip in %s (once) ...\n", side, side, qPrintable(path));
    std::fflush(stdout);
    return qz::test::writeZeroTiff(path, side, side);
}

bool makeJpeg2000(const QString &path)
{
    return writeJpeg2000Photo(path, 8000, 6000);
}

} // namespace

// The table has static storage, so the span and pointers to its entries stay valid for the whole
// program.
std::span<const QuitCase> quitCases()
{
    return kCases;
}

// An existing file of this name is taken as finished, so a change of the picture's size needs a
// new name too, or the old picture stays in use.
QString quitPngName()
{
    return QStringLiteral("zeros-11500-16bit.png");
}

QString quitHeicName()
{
    return QStringLiteral("gradient-8000x6000.heic");
}

QString quitTiffName()
{
    // The side comes from the constant that makeTiff() writes with, so changing it changes the
    // name and a new picture is made.
    return QStringLiteral("zeros-%1-16bit-one-strip.tif").arg(qz::test::kSlowZeroTiffSide);
}

QString quitJpeg2000Name()
{
    return QStringLiteral("photo-8000x6000.jp2");
}

// Makes the missing pictures one after the other and stops at the first failure; those already
// made stay for the next call.
bool makeQuitPictures(const QString &folder)
{
    QDir().mkpath(folder);
    const QString png = folder + QLatin1Char('/') + quitPngName();
    const QString heic = folder + QLatin1Char('/') + quitHeicName();
    if (!QFile::exists(png) && !makePng(png)) {
        // A partly written file would pass the exists() test next time and be used as a whole
        // picture.
        QFile::remove(png);
        std::fprintf(stderr, "the PNG could not be made in %s\n", qPrintable(folder));
        return false;
    }
    if (!QFile::exists(heic) && !makeHeic(heic)) {
        QFile::remove(heic);
        std::fprintf(stderr, "the HEIC could not be made in %s\n", qPrintable(folder));
        return false;
    }
    const QString tiff = folder + QLatin1Char('/') + quitTiffName();
    if (!QFile::exists(tiff) && !makeTiff(tiff)) {
        QFile::remove(tiff);
        std::fprintf(stderr, "the TIFF could not be made in %s\n", qPrintable(folder));
        return false;
    }
    const QString jpeg2000 = folder + QLatin1Char('/') + quitJpeg2000Name();
    if (!QFile::exists(jpeg2000) && !makeJpeg2000(jpeg2000)) {
        QFile::remove(jpeg2000);
        std::fprintf(stderr, "the JPEG 2000 could not be made in %s\n", qPrintable(folder));
        return false;
    }
    return true;
}

void runQuitCases(const QuitOptions &options)
{
    std::vector<const QuitCase *> chosen;
    for (const QuitCase &c : kCases) {
        // The text may stand anywhere in the name, in the same case: "heic" picks
        // term-heic-preview, term-heic-run and ctrl-q-heic-run.
        if (options.only.isEmpty() || QLatin1String(c.name).contains(options.only))
            chosen.push_back(&c);
    }
    if (chosen.empty()) {
        std::printf("no quit case's name holds \"%s\"\n", qPrintable(options.only));
        return;
    }
    // figures[i] belongs to chosen[i], with one entry per try in the order of the rounds.
    std::vector<std::vector<QuitFigure>> figures(chosen.size());
    // Two tries of cases A and B run as A, B, A, B, so a busy spell of the machine is less likely
    // to fall on all tries of one case.
    for (int round = 1; round <= options.tries; ++round) {
        for (size_t i = 0; i < chosen.size(); ++i) {
            const QuitCase &c = *chosen[i];
            std::printf("  quit case %s, try %d of %d: %s (load average %s)\n", c.name, round, options.tries, c.title,
                        qPrintable(loadAverage()));
            std::fflush(stdout);
            figures[i].push_back(
                runOne(c, options, options.work + QStringLiteral("/quit-%1-%2").arg(QLatin1String(c.name)).arg(round)));
        }
    }
    std::printf("Quit goals (from the quit to the program's end, under 2 s each):\n");
    for (size_t i = 0; i < chosen.size(); ++i) {
        bool met = true;
        QStringList tries;
        for (const QuitFigure &f : figures[i]) {
            tries << shown(f, options.limitSeconds);
            // One bad try misses the goal for the case. The test for a negative toEnd is needed
            // because -1 would pass as under 2; exactly 2.0 misses.
            met = met && f.toEnd >= 0 && f.toEnd < 2.0 && f.normalExit && f.exitCode == 0;
        }
        std::printf("  %-44s %s  %s\n", chosen[i]->title, qPrintable(tries.join(QStringLiteral(", "))),
                    met ? "met" : "MISSED");
    }
    std::fflush(stdout);
}

} // namespace qz::bench
