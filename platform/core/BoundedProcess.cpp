/*
 * Starts one child process, gathers its output, and sorts the way it ended into one of the
 * outcomes. The event-loop wait and the blocking wait share the readAvailable lambda and leave
 * their findings in three flags. A failed start returns at once; otherwise the common tail kills
 * what ran too long, waits for the end, reads the rest and only then picks the outcome.
 */
#include "platform/core/BoundedProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace qz {

namespace {

void limitResource(int resource, rlim_t soft, rlim_t hard)
{
    struct rlimit limit;
    limit.rlim_cur = soft;
    limit.rlim_max = hard;
    ::setrlimit(resource, &limit);
}

void killGroup(QProcess &process)
{
    const qint64 pid = process.processId();
    // processId() is 0 when nothing runs, and a signal to group 0 would hit the caller's own
    // group. The negative number reaches the child's whole group, grandchildren included.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    // Still reaches the child itself if the signal to the group failed.
    process.kill();
}

} // namespace

// Returns only when the program has ended or could not start. While the event loop runs, other
// handlers of this thread may run too, so callers must expect their own state to change during the
// call.
BoundedProcessResult runBoundedProcess(const QString &program, const QStringList &arguments,
                                       const BoundedProcessOptions &options)
{
    BoundedProcessResult result;
    const BoundedProcessLimits limits = options.limits;

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!options.workingFolder.isEmpty())
        process.setWorkingDirectory(options.workingFolder);
    if (options.mergeErrorOutput)
        process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child between fork and exec: only async-signal-safe calls on copied values.
    process.setChildProcessModifier([limits] {
        ::setpgid(0, 0);
        // The soft limit sends SIGXCPU, which a program may catch; the hard limit one second later
        // cannot be caught. With cpuSeconds 10 the signals come at 10 and 11 seconds of CPU time.
        if (limits.cpuSeconds > 0)
            limitResource(RLIMIT_CPU, rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1);
        if (limits.addressSpaceBytes > 0)
            limitResource(RLIMIT_AS, rlim_t(limits.addressSpaceBytes), rlim_t(limits.addressSpaceBytes));
        // Set whatever the other limits are, so that a crash leaves no core file.
        limitResource(RLIMIT_CORE, 0, 0);
    });

    bool tooLong = false;
    const auto readAvailable = [&] {
        result.output += process.readAllStandardOutput();
        if (!options.mergeErrorOutput)
            result.errorOutput += process.readAllStandardError();
        // Each channel is measured by itself, and exactly outputCap bytes still pass: with the
        // default cap, 4194304 bytes are fine and one more ends the program. What is kept is cut
        // back to the cap.
        if (result.output.size() > limits.outputCap || result.errorOutput.size() > limits.outputCap) {
            result.output.truncate(limits.outputCap);
            result.errorOutput.truncate(limits.outputCap);
            // Output still in the pipe can overflow again after the kill; the flag keeps the kill
            // to one.
            if (!tooLong && process.state() != QProcess::NotRunning)
                killGroup(process);
            tooLong = true;
        }
    };

    // Counts from before the start, so in the blocking branch the time spent starting uses up the
    // same limit.
    const QDeadlineTimer deadline(limits.timeLimitMs);
    bool timedOut = false;
    bool failedToStart = false;
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, readAvailable);
        QObject::connect(&process, &QProcess::readyReadStandardError, &loop, readAvailable);
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
            // A program that failed to start emits no finished signal, so the loop has to be left
            // here. After a crash finished still comes, and that error is passed over.
            if (error == QProcess::FailedToStart) {
                failedToStart = true;
                loop.quit();
            }
        });
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        timer.start(limits.timeLimitMs);
        process.start();
        // start() may report its failure before it returns, when quit() has no running loop to
        // end. Entering the loop then would wait for the timer.
        if (!failedToStart && process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The connections end here: the reads below are the last.
        QObject::disconnect(&process, nullptr, &loop, nullptr);
    } else {
        process.start();
        // A start that does not succeed within the remaining time is reported as NotStarted as
        // well.
        if (!process.waitForStarted(int(std::max<qint64>(1, deadline.remainingTime())))) {
            failedToStart = true;
        } else {
            while (process.state() != QProcess::NotRunning && !tooLong) {
                if (deadline.hasExpired()) {
                    timedOut = true;
                    break;
                }
                // Waits in short slices, since error output does not end this wait and must still
                // be collected. With 5000 ms left it waits up to 200, with 50 left up to 50, and
                // never less than 1.
                process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 200)));
                readAvailable();
            }
        }
    }

    if (failedToStart) {
        result.outcome = BoundedProcessResult::Outcome::NotStarted;
        result.errorText = QStringLiteral("%1 could not be started: %2").arg(program, process.errorString());
        return result;
    }
    if (timedOut && process.state() != QProcess::NotRunning)
        killGroup(process);
    else
        timedOut = false;   // it ended on its own just as the limit came
    // Still running here means it was just killed, so a wait without limit is short.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    // Takes what arrived after the last read. This can still set tooLong, so it must come before
    // the outcome is chosen.
    readAvailable();

    // The order decides when several hold: a time-out goes before an overflow, and both before a
    // crash, since the kill itself makes the exit status a crash.
    if (timedOut) {
        result.outcome = BoundedProcessResult::Outcome::TimedOut;
        result.errorText = QStringLiteral("%1 ran longer than %2 ms and was stopped").arg(program).arg(limits.timeLimitMs);
    } else if (tooLong) {
        result.outcome = BoundedProcessResult::Outcome::OutputTooLong;
        result.errorText =
            QStringLiteral("%1 wrote more than %2 bytes and was stopped").arg(program).arg(limits.outputCap);
    } else if (process.exitStatus() != QProcess::NormalExit) {
        result.outcome = BoundedProcessResult::Outcome::Crashed;
        // After a crash, exitCode() holds the signal number on Unix; it goes into the text only,
        // and result.exitCode stays -1.
        result.errorText = QStringLiteral("%1 ended on signal %2").arg(program).arg(process.exitCode());
    } else {
        result.outcome = BoundedProcessResult::Outcome::Exited;
        result.exitCode = process.exitCode();
    }
    return result;
}

} // namespace qz
