#pragma once

// The processing history: a plain UTF-8 text file in the user's log folder to which a run appends
// what it did. Logging is on exactly while the file exists: appending never creates it (the main
// window's logging switch creates and renames it).

#include <QString>

class wkmLogging
{
public:
    wkmLogging() = delete;

    // "~/Library/Logs/Quazel History.log" mapped to this machine's log folder.
    static QString logFileName();

    // Appends the text as UTF-8, in one piece, to the end of an existing file and closes it again.
    // Nothing is written (and nothing reported) when the text is empty or the file does not exist
    // or cannot be opened for writing.
    static void addToLog(const QString &text, const QString &logFile);
};
