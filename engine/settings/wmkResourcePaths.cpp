/*
 * Turns stored graphic paths into absolute local ones, provides the support and backup folders,
 * lists files by extension and builds small metadata records. The path translation works in
 * stages, each taking the result of the one before: foreign forms are rewritten first, then files
 * from another copy's resources folder are redirected to the running program's, and last the path
 * is made absolute. It works on the text of the path and does not test whether the file exists.
 */
#include "engine/settings/wmkResourcePaths.h"

#include "engine/settings/SettingsLog.h"
#include "platform/core/Paths.h"
#include "platform/ui/UserInteraction.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <array>

namespace qz {

namespace {

// Written without the dot, as QFileInfo::suffix returns it.
const QString kWatermarkExtension = QStringLiteral("qzk4");
const QString kBackupFolderName = QStringLiteral("Quazel Pro Backups");
// The ending of the resources folder inside any copy of the application bundle, and of an
// installed tree of this program.
const std::array<QString, 2> kResourcesMarkers{QStringLiteral("Quazel Pro.app/Contents/Resources"),
                                               QStringLiteral("share/quazel-pro/resources")};

// The "%1" in replacement receives what follows the prefix in the stored path, including its
// leading backslash.
struct WindowsPrefix {
    QString prefix;
    QString replacement;
};

// Longer "%userprofile%" prefixes first, so that the plain one applies only when none matches.
const std::array<WindowsPrefix, 5> &windowsPrefixes()
{
    static const std::array<WindowsPrefix, 5> table{{
        {QStringLiteral("%appdata%"), QStringLiteral("~/Library/Application Support%1")},
        {QStringLiteral("%userprofile%\\Desktop"), QStringLiteral("~/Desktop%1")},
        {QStringLiteral("%userprofile%\\My Documents"), QStringLiteral("~/Documents%1")},
        {QStringLiteral("%userprofile%\\My Pictures"), QStringLiteral("~/Pictures%1")},
        {QStringLiteral("%userprofile%"), QStringLiteral("~%1")},
    }};
    return table;
}

QStringList listByExtension(const QString &folder, const QString &extension)
{
    QStringList result;
    result.reserve(20);
    // Cuts one trailing slash so that the join below does not double it; for the folder "/" the
    // base becomes empty and the results still start with a single slash.
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
    // Walks all subfolders, hidden ones included, but does not descend into linked folders. The
    // results come in the iterator's order, which is not sorted.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The comparison is case-sensitive: "png" does not find "A.PNG". Folders are among the
        // entries, so one whose name ends in the extension is listed too.
        if (info.suffix() != extension)
            continue;
        // Results start with the folder as the caller wrote it.
        result.append(base + QLatin1Char('/') + root.relativeFilePath(info.filePath()));
    }
    return result;
}

} // namespace

QString wmkResourcePaths::proVersionFolder()
{
    return QStringLiteral("~/Library/Application Support/Corvanta/Quazel Pro");
}

QString wmkResourcePaths::proVersionFolderExpanded()
{
    return qz::paths::expandTilde(proVersionFolder());
}

QString wmkResourcePaths::pathToBackUpFiles()
{
    const QString path = proVersionFolderExpanded() + QLatin1Char('/') + kBackupFolderName;
    if (QFileInfo(path).isDir())
        return path;
    // The folder is looked at again after mkpath, so that success is reported only when a folder
    // is really there.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        // mkpath gives no cause of failure, so only the case of a file in the way can be named in
        // the log.
        QString reason = QStringLiteral("?");
        if (QFileInfo::exists(path))
            reason = QStringLiteral("a file of that name exists");
        QZ_LOG(lcSettings) << QStringLiteral("createDirectoryAtPath %1, error :%2").arg(path, reason);
        qz::ui::beep();
        // Callers must test for this before appending a file name, or they would get a path
        // directly under "/".
        return QString();
    }
    return path;
}

QStringList wmkResourcePaths::getListOfWatermarkFromDirector(const QString &folder)
{
    return listByExtension(folder, kWatermarkExtension);
}

QStringList wmkResourcePaths::getListOfFilesFromDirector(const QString &folder, const QString &extension)
{
    return listByExtension(folder, extension);
}

QVariantMap wmkResourcePaths::basicMetaDataRecord(const QString &path, qint64 size, const QDateTime &creationDate)
{
    QVariantMap record;
    record.insert(QStringLiteral("name"), QFileInfo(path).fileName());
    record.insert(QStringLiteral("path"), path);
    record.insert(QStringLiteral("size"), QString::number(size));
    // These five stay empty when the date is invalid but are inserted all the same, while the two
    // date entries are then absent.
    QString year, month, day, hour, minute;
    if (creationDate.isValid()) {
        record.insert(QStringLiteral("creationDate"), creationDate);
        record.insert(QStringLiteral("createDate"), creationDate);
        // The parts are in local time and padded differently: 3 March 2021, 09:05 gives "2021",
        // "03", "3", "9" and "05".
        const QDateTime local = creationDate.toLocalTime();
        year = QString::asprintf("%4d", local.date().year());
        month = QString::asprintf("%02d", local.date().month());
        day = QString::asprintf("%d", local.date().day());
        hour = QString::asprintf("%d", local.time().hour());
        minute = QString::asprintf("%02d", local.time().minute());
    }
    record.insert(QStringLiteral("Year"), year);
    record.insert(QStringLiteral("Month"), month);
    record.insert(QStringLiteral("Day"), day);
    record.insert(QStringLiteral("Hour"), hour);
    record.insert(QStringLiteral("Min"), minute);
    return record;
}

std::optional<QVariantMap> wmkResourcePaths::getBasicMetaDataForFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        QZ_LOG(lcSettings) << QStringLiteral("getBasicMetaDataForFile %1, error: %2")
                                  .arg(path, QStringLiteral("No such file or directory"));
        return std::nullopt;
    }
    // birthTime is invalid where the file system does not record it; the record then simply has no
    // date entries.
    return basicMetaDataRecord(path, info.size(), info.birthTime());
}

QString wmkResourcePaths::myBackSlashToSlash(const QString &text)
{
    return text.split(QLatin1Char('\\')).join(QLatin1Char('/'));
}

QString wmkResourcePaths::resourcesFolder()
{
    return qz::paths::resourcesDir();
}

bool wmkResourcePaths::isInApplicationResources(const QString &path)
{
    // Takes everything before the last slash, so only files directly in a resources folder match;
    // one in a subfolder of it does not.
    const QString folder = path.section(QLatin1Char('/'), 0, -2);
    for (const QString &marker : kResourcesMarkers) {
        if (folder.endsWith(marker))
            return true;
    }
    return false;
}

QString wmkResourcePaths::myFixPathToFullOSPath(const QString &storedPath)
{
    QString path = storedPath;

    // 1. Foreign paths: Windows folder variables and backslash paths.
    const bool foreign = path.startsWith(QLatin1String("%appdata%"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("%userprofile%"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1Char('\\'));
    if (foreign) {
        for (const WindowsPrefix &entry : windowsPrefixes()) {
            if (path.startsWith(entry.prefix, Qt::CaseInsensitive)) {
                // For "%userprofile%\My Pictures\logo.png" the rest is "\logo.png", which gives
                // "~/Pictures\logo.png"; the next step turns the remaining backslash round. A path
                // that merely starts with a backslash matches no entry and gets only that step.
                path = entry.replacement.arg(path.mid(entry.prefix.size()));
                break;
            }
        }
        // Slashes have to be turned before standardize, which works on paths separated by "/".
        path = qz::paths::standardize(myBackSlashToSlash(path));
    }

    // 2. A file in the resources folder of another copy of the application: use ours.
    if (isInApplicationResources(path)) {
        const QString resources = resourcesFolder();
        // Only the file name is carried over, which loses nothing because the match requires the
        // file to lie directly in the folder. Without a resources folder the path stays as it was.
        if (!resources.isEmpty())
            path = resources + QLatin1Char('/') + path.section(QLatin1Char('/'), -1);
    }

    // 3. Absolute form.
    if (path.startsWith(QLatin1Char('~')))
        path = qz::paths::expandTilde(path);
    if (path.startsWith(QLatin1Char('/')))
        return path;
    // A relative path is taken as starting at the top folder: "art/logo.png" becomes
    // "/art/logo.png", and an empty one becomes "/".
    return QLatin1Char('/') + path;
}

} // namespace qz
