#pragma once

// One run of the Ghostscript program "gs", always with an argument list (never a shell line).
// Each run gets its own temporary folder below the private temporary folder: Ghostscript lets even
// a SAFER program write into its temporary folder, which must not be a shared one.
//
// A PostScript program can loop for ever, print pages without end or ask for a page of any size,
// so every run is bounded: a wall-clock limit (the whole process group is killed), and in the
// child a CPU-time, an address-space and a file-size limit. The output read from the program is
// bounded too.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace rastrel {

struct GhostscriptLimits {
    int wallClockSeconds = 30;
    int cpuSeconds = 20;
    std::int64_t interpreterBytes = std::int64_t(1) << 30;    // the interpreter's own memory: 1 GiB
    std::int64_t addressSpaceBytes = std::int64_t(2) << 30;   // 2 GiB
    std::int64_t fileSizeBytes = std::int64_t(256) << 20;     // each file written: 256 MiB
    std::int64_t outputBytes = std::int64_t(256) << 20;       // read from the program: 256 MiB

    // The limits every run uses. QZ_RASTREL_TIME_LIMIT (whole seconds, at least 1) lowers the time
    // limits, so that a hanging program can be shown to stop without a long wait.
    static GhostscriptLimits standard();
};

class GhostscriptProcess
{
public:
    enum class Channels {
        Merged,       // standard output and standard error reach the reader together
        OutputOnly,   // standard error is dropped
    };

    enum class Outcome {
        Succeeded,       // ran and exited with status 0
        Failed,          // did not start, crashed or exited with another status
        LimitExceeded,   // stopped because it ran too long or grew too big
    };

    // The installed program, or an empty text when there is none.
    static QString findProgram();

    explicit GhostscriptProcess(QString program, GhostscriptLimits limits = GhostscriptLimits::standard());

    // Runs the program to its end and hands every chunk of its output to the reader as it comes.
    // Unless it succeeds, errorText tells why: it did not start, it crashed, the status it exited
    // with, or the limit it hit.
    [[nodiscard]] Outcome run(const QStringList &arguments, Channels channels,
                              const std::function<void(const QByteArray &)> &reader, QString *errorText = nullptr) const;

    const QString &program() const { return m_program; }
    const GhostscriptLimits &limits() const { return m_limits; }

    // The folder the program runs in; by default its own fresh, empty temporary folder.
    void setWorkingFolder(const QString &folder) { m_workingFolder = folder; }

private:
    QString m_program;
    GhostscriptLimits m_limits;
    QString m_workingFolder;
};

} // namespace rastrel
