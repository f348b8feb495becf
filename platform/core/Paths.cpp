/*
 * Finds the user's folders from the environment and Qt's standard locations, and translates paths
 * between their stored and local spelling through one table. expandTilde reads that table from
 * stored to local and abbreviateWithTilde from local to stored, while standardize builds on
 * expandTilde. The table holds functions instead of paths, so a lookup asks for the folder afresh.
 * The rest locates the program's own folders: resources are searched for from the executable's
 * folder, and temporary files go below the cache folder.
 */
#include "platform/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>

namespace qz::paths {

namespace {

QString xdgFolder(const char *variable, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // A relative value is treated like an unset one, so the result never depends on the current
    // folder through this variable.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return homeDir() + QLatin1Char('/') + fallbackBelowHome;
}

QString userFolder(QStandardPaths::StandardLocation location, const QString &fallbackName)
{
    const QString folder = QStandardPaths::writableLocation(location);
    // A location equal to the home folder is replaced by a named folder in it. Otherwise
    // abbreviateWithTilde would take everything under home as lying in, say, "~/Pictures".
    if (folder.isEmpty() || folder == homeDir())
        return homeDir() + QLatin1Char('/') + fallbackName;
    return QDir::cleanPath(folder);
}

struct FolderMapping {
    QString stored;       // below "~"
    QString (*local)();   // this machine's folder
};

// No stored name lies inside another, so expandTilde can stop at the first match whatever the
// order of the rows.
const std::array<FolderMapping, 8> &folderMap()
{
    static const std::array<FolderMapping, 8> map{{
        {QStringLiteral("Library/Application Support"), &dataHome},
        {QStringLiteral("Library/Application Scripts"), &applicationScriptsDir},
        {QStringLiteral("Library/Logs"), &stateHome},
        {QStringLiteral("Library/Preferences"), &configHome},
        {QStringLiteral("Library/Caches"), &cacheHome},
        {QStringLiteral("Pictures"), &picturesDir},
        {QStringLiteral("Desktop"), &desktopDir},
        {QStringLiteral("Documents"), &documentsDir},
    }};
    return map;
}

bool startsWithFolder(const QString &path, const QString &folder)
{
    // Once equality is ruled out, a path that starts with the folder is longer, so at() stays in
    // range. The slash keeps "Picturesque" from matching "Pictures".
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

} // namespace

QString homeDir()
{
    return QDir::cleanPath(QDir::homePath());
}

QString dataHome() { return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }

QString userDataHome()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString home = qEnvironmentVariable("HOME");
    if ((data.isEmpty() || !QDir::isAbsolutePath(data)) && (home.isEmpty() || !QDir::isAbsolutePath(home)))
        return QString();
    return dataHome();
}
QString applicationScriptsDir() { return dataHome() + QStringLiteral("/Application Scripts"); }
QString configHome() { return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString stateHome() { return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")); }
QString cacheHome() { return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache")); }
QString picturesDir() { return userFolder(QStandardPaths::PicturesLocation, QStringLiteral("Pictures")); }
QString desktopDir() { return userFolder(QStandardPaths::DesktopLocation, QStringLiteral("Desktop")); }
QString documentsDir() { return userFolder(QStandardPaths::DocumentsLocation, QStringLiteral("Documents")); }

QString expandTilde(const QString &storedPath)
{
    if (storedPath == QLatin1String("~"))
        return homeDir();
    if (!storedPath.startsWith(QLatin1String("~/")))
        return storedPath;
    const QString rest = storedPath.mid(2);
    for (const FolderMapping &mapping : folderMap()) {
        // For "~/Library/Logs/run.txt" the rest is "Library/Logs/run.txt"; dropping the 12
        // characters of "Library/Logs" leaves "/run.txt", which is appended to stateHome().
        if (startsWithFolder(rest, mapping.stored))
            return mapping.local() + rest.mid(mapping.stored.size());
    }
    return homeDir() + QLatin1Char('/') + rest;
}

QString abbreviateWithTilde(const QString &localPath)
{
    const QString clean = QDir::cleanPath(localPath);
    // Longest local folder first, so that a data folder inside the home folder wins over "~".
    QString bestStored;
    QString bestLocal;
    for (const FolderMapping &mapping : folderMap()) {
        const QString local = mapping.local();
        // A file in the scripts folder matches both dataHome() and applicationScriptsDir(), and
        // the longer one wins whatever the row order. If two rows give the same local folder, the
        // earlier one is kept.
        if (startsWithFolder(clean, local) && local.size() > bestLocal.size()) {
            bestLocal = local;
            bestStored = QStringLiteral("~/") + mapping.stored;
        }
    }
    if (!bestLocal.isEmpty())
        return bestStored + clean.mid(bestLocal.size());
    const QString home = homeDir();
    if (startsWithFolder(clean, home))
        return QLatin1Char('~') + clean.mid(home.size());
    // The path goes back as it was given, not in its cleaned form.
    return localPath;
}

QString standardize(const QString &path)
{
    if (path.isEmpty())
        return path;
    QString expanded = expandTilde(path);
    const bool absolute = expanded.startsWith(QLatin1Char('/'));
    QStringList out;
    const QStringList parts = expanded.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." cancels only a real name before it. In the relative "a/../../b" the first
            // removes "a", the second has nothing to cancel and is kept, and the result is "../b".
            if (!out.isEmpty() && out.constLast() != QLatin1String("..")) {
                out.removeLast();
                continue;
            }
            if (absolute)
                continue;   // "/.." is "/"
        }
        out.append(part);
    }
    const QString joined = out.join(QLatin1Char('/'));
    // The split dropped the leading slash, so it is put back here; "/" alone stays "/", while a
    // relative "." becomes empty.
    return absolute ? QLatin1Char('/') + joined : joined;
}

QString executableDir()
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // The link is resolved to the program's real file, so starting it through a symbolic link
    // still gives the folder it lies in. An empty result means it could not be resolved.
    const QString target = self.canonicalFilePath();
    return target.isEmpty() ? QDir::currentPath() : QFileInfo(target).absolutePath();
}

QString resourcesDir()
{
    const QString exeDir = executableDir();
    // The order matters: the shared folder beside the executable's folder is preferred to one
    // inside it, and the first that exists is returned with its ".." resolved.
    const std::array<QString, 2> candidates{
        exeDir + QStringLiteral("/../share/quazel-pro/resources"),
        exeDir + QStringLiteral("/resources"),
    };
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isDir())
            return info.canonicalFilePath();
    }
    return QString();
}

QString privateTempDir()
{
    const QString folder = cacheHome() + QStringLiteral("/quazel-pro/tmp");
    QDir().mkpath(folder);
    // mkpath also succeeds for a folder that is already there, so the mode is set on each call and
    // not only when the folder is made.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace qz::paths
