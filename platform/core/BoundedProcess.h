#pragma once

// Runs an outside program with an argument list (never a shell line) and waits for it under a time
// limit. The wait is a local event loop that takes no user input when the process has an
// application object, so timers and queued work go on while the program runs; without one it
// blocks. The program reads nothing (standard input is the null device), leads a process group of
// its own (a time-out or an output overflow kills the whole group) and may get CPU-time and
// address-space limits. Its output is read until it ends, up to a cap.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qz {

struct BoundedProcessLimits {
    int timeLimitMs = 60 * 1000;
    qint64 outputCap = qint64(4) << 20;   // bytes of each channel kept; more ends the program
    int cpuSeconds = 0;                   // 0: no limit
    qint64 addressSpaceBytes = 0;         // 0: no limit
};

struct BoundedProcessOptions {
    QString workingFolder;                // empty: the current folder
    bool mergeErrorOutput = false;        // standard error joins the output; else it is kept apart
    BoundedProcessLimits limits;
};

struct BoundedProcessResult {
    enum class Outcome {
        NotStarted,     // the program could not be started (errorText says why)
        Exited,         // it ended by itself; exitCode is its status
        Crashed,        // it ended on a signal (a CPU or memory limit included)
        TimedOut,       // it ran past the time limit and was killed
        OutputTooLong,  // it wrote more than the cap and was killed
    };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;
    QByteArray output;
    QByteArray errorOutput;               // empty when merged
    QString errorText;                    // why it did not run to a normal end

    bool started() const { return outcome != Outcome::NotStarted; }
    bool succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
};

BoundedProcessResult runBoundedProcess(const QString &program, const QStringList &arguments,
                                       const BoundedProcessOptions &options = {});

} // namespace qz
