#include "engine/pipeline/DuplicateBackups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qz::pipeline {

namespace {
// Numbered names tried before giving up.
constexpr int kMostNumberedNames = 10000;

QString numberedName(const QFileInfo &file, int number)
{
    const QString suffix = file.suffix();
    const QString base = suffix.isEmpty() ? file.fileName() : file.completeBaseName();
    QString name = base + QLatin1Char(' ') + QString::number(number);
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return name;
}
} // namespace

QString backupStamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

QString uniqueRunBackupFolder(const QString &root, const QDateTime &start)
{
    if (root.isEmpty())
        return {};
    const QString base = QDir(root).filePath(backupStamp(start));
    QString candidate = base;
    for (int number = 1; QFileInfo::exists(candidate); ++number)
        candidate = base + QStringLiteral(" %1").arg(number, 2, 10, QLatin1Char(' '));
    return candidate;
}

QString backupFileInto(const QString &file, const QString &folder, QString *error)
{
    const QFileInfo source(file);
    if (!source.exists()) {
        *error = QStringLiteral("no file at %1").arg(file);
        return {};
    }
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        *error = QStringLiteral("unable to create dest. Directory: %1").arg(folder);
        return {};
    }
    const QDir target(folder);
    QString destination = target.filePath(source.fileName());
    for (int number = 2; number <= kMostNumberedNames; ++number) {
        // QFile::rename never replaces an existing file, and copies across file systems.
        if (!QFileInfo::exists(destination)) {
            QFile moving(file);
            if (moving.rename(destination))
                return destination;
            if (!QFileInfo::exists(destination)) {
                *error = QStringLiteral("%1, Destination: %2").arg(moving.errorString(), folder);
                return {};
            }
            // Taken between the test and the move: try the next name.
        }
        destination = target.filePath(numberedName(source, number));
    }
    *error = QStringLiteral("already exists, Destination: %1").arg(folder);
    return {};
}

} // namespace qz::pipeline
