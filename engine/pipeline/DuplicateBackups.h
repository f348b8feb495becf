#pragma once

// Where a run keeps the files its outputs replace: one sub-folder of the backup folder per run,
// named by the run's start time ("2016-05-12 14.05.33", then "2016-05-12 14.05.33  1" and so on
// while the name is taken), and inside it every replaced file under its own name or, when that
// name is taken already, under a numbered one, so no replaced version is ever lost.

#include <QDateTime>
#include <QString>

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
// folder's descriptor, never what a link there names. Answers the backup's path, or an empty text
// and the reason in *error; the file then stays where it is.
QString backupFileInto(const OutputFolder &from, const QString &name, const QString &folder, QString *error);
// The same for the file at a path, its folder opened as named.
QString backupFileInto(const QString &file, const QString &folder, QString *error);

} // namespace qz::pipeline
