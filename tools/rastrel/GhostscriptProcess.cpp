/*
 * Runs an external program to its end under time, memory, file-size and output bounds, and passes
 * its output on in chunks. The run prepares a scratch folder, sets limits in the child before
 * exec, then polls until the process ends or a bound is hit. The child leads its own process
 * group, so a stop from the parent reaches its descendants too. How the process ended then decides
 * the outcome and the error text.
 */
#include "tools/rastrel/GhostscriptProcess.h"

#include "platform/core/Paths.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace rastrel {

namespace {

void limitResource(int resource, std::int64_t soft, std::int64_t hard)
{
    struct rlimit limit;
    limit.rlim_cur = rlim_t(soft);
    limit.rlim_max = rlim_t(hard);
    ::setrlimit(resource, &limit);
}

// The program leads a process group of its own; killing the group ends anything it started too.
void killGroup(qint64 pid)
{
    // A pid of 0 means no running process; kill(0) would signal the caller's own group instead.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
}

} // namespace

GhostscriptLimits GhostscriptLimits::standard()
{
    GhostscriptLimits limits;
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("QZ_RASTREL_TIME_LIMIT", &ok);
    // The variable can only lower the limits: 25 gives 25 seconds of wall clock and leaves the CPU
    // limit at 20, 5 lowers both to 5, and 60 or text that is not a number changes nothing.
    if (ok && seconds >= 1 && seconds < limits.wallClockSeconds) {
        limits.wallClockSeconds = seconds;
        limits.cpuSeconds = std::min(limits.cpuSeconds, seconds);
    }
    return limits;
}

QString GhostscriptProcess::findProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("gs"));
}

GhostscriptProcess::GhostscriptProcess(QString program, GhostscriptLimits limits)
    : m_program(std::move(program))
    , m_limits(limits)
{
}

GhostscriptProcess::Outcome GhostscriptProcess::run(const QStringList &arguments, Channels channels,
                                                    const std::function<void(const QByteArray &)> &reader,
                                                    QString *errorText) const
{
    const auto fail = [errorText](Outcome outcome, const QString &why) {
        if (errorText)
            *errorText = why;
        return outcome;
    };

    QProcess process;
    // Removed with its contents when this method returns, so nothing left in it outlives the run.
    const QTemporaryDir scratch(qz::paths::privateTempDir() + QStringLiteral("/rastrel-XXXXXX"));
    if (scratch.isValid()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), scratch.path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(scratch.path());
    }
    // Replaces only the current directory; TMPDIR still points to the scratch folder.
    if (!m_workingFolder.isEmpty())
        process.setWorkingDirectory(m_workingFolder);
    if (channels == Channels::Merged)
        process.setProcessChannelMode(QProcess::MergedChannels);
    else
        process.setStandardErrorFile(QProcess::nullDevice());

    // Runs in the child between fork and exec: only async-signal-safe calls, on copied values.
    const GhostscriptLimits limits = m_limits;
    // Limits set here survive exec and pass to whatever the program starts. setpgid makes the
    // group id equal to the child's pid, which killGroup relies on.
    process.setChildProcessModifier([limits] {
        ::setpgid(0, 0);
        // SIGXCPU at the soft limit, SIGKILL a second later.
        limitResource(RLIMIT_CPU, limits.cpuSeconds, limits.cpuSeconds + 1);
        limitResource(RLIMIT_AS, limits.addressSpaceBytes, limits.addressSpaceBytes);
        limitResource(RLIMIT_FSIZE, limits.fileSizeBytes, limits.fileSizeBytes);
        limitResource(RLIMIT_CORE, 0, 0);
    });

    // The interpreter's own bound on its memory comes first, before the program can ask for more.
    const QStringList bounded = QStringList{QStringLiteral("-K%1").arg(limits.interpreterBytes / 1024),
                                            QStringLiteral("-dMaxVMSize=%1").arg(limits.interpreterBytes)}
        + arguments;
    // Set before the start, so launching the program counts towards the time limit.
    const QDeadlineTimer deadline(std::chrono::seconds(limits.wallClockSeconds));
    process.start(m_program, bounded);
    if (!process.waitForStarted(int(std::max<qint64>(1, deadline.remainingTime())))) {
        const QString why = process.errorString();
        killGroup(process.processId());
        process.kill();
        process.waitForFinished(-1);
        return fail(Outcome::Failed, why);
    }
    // Kept now because QProcess reports 0 once the process has ended.
    const qint64 pid = process.processId();
    // The program sees end of file on standard input instead of waiting for input.
    process.closeWriteChannel();

    std::int64_t outputSize = 0;
    QString limitHit;
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            limitHit = QStringLiteral("%1 took longer than %2 seconds").arg(m_program).arg(limits.wallClockSeconds);
            break;
        }
        // Waits between 1 ms and one second, so the deadline is checked again even when the
        // program prints nothing.
        const int wait = int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000));
        // A timeout while the program runs just loops; if it has ended, the code goes on to read
        // what is left.
        if (!process.waitForReadyRead(wait) && process.state() != QProcess::NotRunning)
            continue;
        const QByteArray chunk = process.readAllStandardOutput();
        outputSize += chunk.size();
        // Checked before the reader is called, so the chunk that crosses the bound is never
        // delivered.
        if (outputSize > limits.outputBytes) {
            limitHit = QStringLiteral("%1 wrote more than %2 bytes").arg(m_program).arg(limits.outputBytes);
            break;
        }
        if (!chunk.isEmpty())
            reader(chunk);
    }
    if (!limitHit.isEmpty()) {
        // The whole group goes first, then the wait collects the child, so the QProcess is not
        // destroyed while it runs.
        killGroup(pid);
        process.waitForFinished(-1);
        return fail(Outcome::LimitExceeded, limitHit);
    }

    // Output can still be buffered when the loop sees the process ended; it counts towards the
    // same bound.
    const QByteArray rest = process.readAllStandardOutput();
    if (outputSize + rest.size() > limits.outputBytes)
        return fail(Outcome::LimitExceeded,
                    QStringLiteral("%1 wrote more than %2 bytes").arg(m_program).arg(limits.outputBytes));
    if (!rest.isEmpty())
        reader(rest);
    if (process.exitStatus() != QProcess::NormalExit) {
        // On a crash the exit code is the signal that ended the program.
        switch (process.exitCode()) {
        case SIGXCPU:
        case SIGKILL:
            return fail(Outcome::LimitExceeded,
                        QStringLiteral("%1 used more than %2 seconds of CPU time").arg(m_program).arg(limits.cpuSeconds));
        // Raised when a write would take a file past RLIMIT_FSIZE.
        case SIGXFSZ:
            return fail(Outcome::LimitExceeded,
                        QStringLiteral("%1 wrote a file larger than %2 bytes").arg(m_program).arg(limits.fileSizeBytes));
        default:
            return fail(Outcome::Failed, QStringLiteral("%1 crashed").arg(m_program));
        }
    }
    // Exhausted memory has no case of its own here and ends as Failed;
    // GhostscriptConverter::convert changes that to LimitExceeded when the output held a VMerror
    // line.
    if (process.exitCode() != 0)
        return fail(Outcome::Failed, QStringLiteral("%1 exited with status %2").arg(m_program).arg(process.exitCode()));
    return Outcome::Succeeded;
}

} // namespace rastrel
