#pragma once

// The processing history: a plain UTF-8 text file in the user's log folder to which a run appends
// what it did. Logging is on exactly while the file exists: appending never creates it (the main
// window's logging switch creates and renames it).

#include <QList>
#include <QString>

namespace qz {

class wkmLogging
{
public:
    wkmLogging() = delete;

    // "~/Library/Logs/Quazel History.log" mapped to this machine's log folder.
    static QString logFileName();

    // Appends the text as UTF-8, in one piece, to the end of an existing file and closes it again.
    // Nothing is written (and nothing reported) when the text is empty or the file does not exist.
    // Nothing is written through a link or into anything else that is not a plain file at the
    // name (files::appendToFile); such a refusal or a failed write (a full disk) is logged with its
    // reason, once until the next line is written or the reason changes.
    // While a Capture lives, the thread's addToLog calls are kept in its list (text and file) instead
    // of being written: a batch run's worker collects the lines of an image, and the main thread
    // writes them when the image's turn comes.
    static void addToLog(const QString &text, const QString &logFile);

    struct Line {
        QString text;
        QString logFile;
    };
    class Capture
    {
    public:
        explicit Capture(QList<Line> *lines);
        ~Capture();
        Capture(const Capture &) = delete;
        Capture &operator=(const Capture &) = delete;

    private:
        QList<Line> *m_previous;
    };
};

} // namespace qz
