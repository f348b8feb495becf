#pragma once

// Where a run keeps the files its outputs replace: one sub-folder of the backup folder per run,
// named by the run's start time ("2016-05-12 14.05.33", then "2016-05-12 14.05.33  1" and so on
// while the name is taken), and inside it every replaced file under its own name or, when that
// name is taken already, under a numbered one, so no replaced version is ever lost.

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

namespace qz {
class OutputFolder;
}

namespace qz::pipeline {

// The answers of the duplicate alerts (the buttons Replace, Stop and Don't Replace).
inline constexpr qint64 kDuplicateReplace = 1;
inline constexpr qint64 kDuplicateStop = 0;
inline constexpr qint64 kDuplicateDontReplace = -1;

// The stamp of a local date and time: "yyyy-MM-dd HH.mm.ss".
QString backupStamp(const QDateTime &time);

// The run's sub-folder of root for the start time: the stamp, or the stamp with " %2d" (1, 2, ...)
// while a folder of that name exists. Nothing is created. Empty when root is empty.
QString uniqueRunBackupFolder(const QString &root, const QDateTime &start);

// Moves the file `name` of an output's folder into folder (created with its parents when missing)
// under its own name, or under "name 2.ext", "name 3.ext" ... when that is taken: by the output
// folder's descriptor, never what a link there names. Renamed on one file system; across file
// systems copied with its holes kept (a sparse file takes no more room than it did), then
// removed. Answers the backup's path, or an empty text and the reason in *error; the file then
// stays where it is. Slow on a large file of another file system: a caller on the main thread
// runs it on a worker. Setting `stop` from another thread ends a copy under way, with the file
// left where it was.
QString backupFileInto(const OutputFolder &from, const QString &name, const QString &folder,
                       const std::atomic<bool> *stop, QString *error);

// For tests: called on the thread that copies a backup across file systems, before each block it
// reads. Set between runs; an empty function (the default) does nothing.
using BackupCopyHook = std::function<void()>;
void setBackupCopyHook(BackupCopyHook hook);

} // namespace qz::pipeline
