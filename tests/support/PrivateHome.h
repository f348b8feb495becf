#pragma once

// Points HOME and the XDG folders of this process into `root` (made as needed), so that what runs
// afterwards reads no one's preferences and writes no one's history. Before the application object
// is made.

#include <QDir>
#include <QFile>
#include <QString>

namespace qz::test {

inline void setFolderVariable(const char *variable, const QString &path)
{
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}

inline void usePrivateHome(const QString &root)
{
    setFolderVariable("HOME", root);
    setFolderVariable("XDG_CONFIG_HOME", root + QStringLiteral("/.config"));
    setFolderVariable("XDG_DATA_HOME", root + QStringLiteral("/.local/share"));
    setFolderVariable("XDG_STATE_HOME", root + QStringLiteral("/.local/state"));
    setFolderVariable("XDG_CACHE_HOME", root + QStringLiteral("/.cache"));
}

} // namespace qz::test
