#pragma once

// An outside program a benchmark makes its files with, run to its end: false, with a line naming
// its Debian package when it is missing, or with its error output when it failed.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace qz::bench {

inline bool runTool(const QString &program, const QString &package, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "%s is missing (Debian package %s)\n", qPrintable(program), qPrintable(package));
        return false;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace qz::bench
