#pragma once

// Lookups of running programs by name, over the process list of /proc (each process's "comm"), and
// the path of a plug-in among the resources. The names are the macOS applications' names; a table
// maps each to its program's name here ("Dropbox" is the Linux client "dropbox").

#include <QString>

namespace qz::shell {

class QuazelPluginInstall
{
public:
    QuazelPluginInstall() = delete;

    // True while a process of that program runs; its process id goes to *pid when given.
    static bool FindDropboxProcess(qint64 *pid = nullptr);
    static bool FindiPhotoProcess(qint64 *pid = nullptr);
    static bool FindApertureProcess(qint64 *pid = nullptr);
    // The same for any program name as the table maps it (exact, case-sensitive).
    static bool findProcess(const QString &applicationName, qint64 *pid = nullptr);
    // The program name of an application name ("Dropbox" -> "dropbox").
    static QString processNameOf(const QString &applicationName);

    // The plug-in's path in the resources' "PlugIns" folder with symbolic links resolved; logs when
    // it is missing and answers the path all the same.
    static QString getSourcePath(const QString &name);
};

} // namespace qz::shell
