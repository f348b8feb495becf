#pragma once

// One run of the Ghostscript program "gs", always with an argument list (never a shell line).
// Each run gets its own temporary folder below the private temporary folder: Ghostscript lets even
// a SAFER program write into its temporary folder, which must not be a shared one.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace rastrel {

class GhostscriptProcess
{
public:
    enum class Channels {
        Merged,       // standard output and standard error reach the reader together
        OutputOnly,   // standard error is dropped
    };

    // The installed program, or an empty text when there is none.
    static QString findProgram();

    explicit GhostscriptProcess(QString program);

    // Runs the program to its end and hands every chunk of its output to the reader as it comes.
    // Answers true when it ran and exited with status 0; otherwise errorText tells why: it did not
    // start, it crashed, or the status it exited with.
    [[nodiscard]] bool run(const QStringList &arguments, Channels channels, const std::function<void(const QByteArray &)> &reader,
             QString *errorText = nullptr) const;

    const QString &program() const { return m_program; }

private:
    QString m_program;
};

} // namespace rastrel
