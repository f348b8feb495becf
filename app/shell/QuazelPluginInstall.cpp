/*
 * Finds a running program by comparing its mapped, shortened name with the comm file of each
 * numbered /proc entry, stopping at the first match. The three application lookups are fixed-name
 * calls to findProcess, which keeps no result and scans again on each call. Plug-in paths are
 * resolved separately, from the resources folder.
 */
#include "app/shell/QuazelPluginInstall.h"

#include "app/shell/ShellLog.h"
#include "platform/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace qz::shell {

QString QuazelPluginInstall::processNameOf(const QString &applicationName)
{
    static const QHash<QString, QString> names{{QStringLiteral("Dropbox"), QStringLiteral("dropbox")}};
    return names.value(applicationName, applicationName);
}

bool QuazelPluginInstall::findProcess(const QString &applicationName, qint64 *pid)
{
    // The kernel keeps at most 15 characters of a program's name.
    const QString wanted = processNameOf(applicationName).left(15);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 id = entry.toLongLong(&isProcess);
        if (!isProcess)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(entry));
        // A process can end between the listing and this open, so an unreadable entry is passed
        // over rather than ending the search.
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        // The kernel ends the name with a newline, which would defeat the comparison if it were
        // not trimmed.
        const QString name = QString::fromLocal8Bit(comm.read(64)).trimmed();
        if (name == wanted) {
            if (pid)
                *pid = id;
            return true;
        }
    }
    // *pid is left untouched here, so callers must test the result first.
    return false;
}

bool QuazelPluginInstall::FindDropboxProcess(qint64 *pid)
{
    return findProcess(QStringLiteral("Dropbox"), pid);
}

bool QuazelPluginInstall::FindiPhotoProcess(qint64 *pid)
{
    return findProcess(QStringLiteral("iPhoto"), pid);
}

bool QuazelPluginInstall::FindApertureProcess(qint64 *pid)
{
    return findProcess(QStringLiteral("Aperture"), pid);
}

QString QuazelPluginInstall::getSourcePath(const QString &name)
{
    const QString path = paths::resourcesDir() + QStringLiteral("/PlugIns/") + name;
    if (!QFileInfo::exists(path))
        QZ_LOG(lcShell) << QStringLiteral("missing Plugin: %1").arg(path);
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty when the target does not exist, a dangling link included; the
    // unresolved path is returned then.
    if (resolved.isEmpty()) {
        QZ_LOG(lcShell) << QStringLiteral("stringByResolvingSymlinksInPath missing plugin: %1").arg(path);
        return path;
    }
    return resolved;
}

} // namespace qz::shell
