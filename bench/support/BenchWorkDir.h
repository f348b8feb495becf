#pragma once

// The folder a benchmark writes its generated files into.

#include <QDir>
#include <QTemporaryDir>

namespace qz::bench {

// The folder QZ_BENCH_DIR names (which keeps the files for a look afterwards), else a temporary one
// removed at exit.
inline QDir workDir()
{
    const QString chosen = qEnvironmentVariable("QZ_BENCH_DIR");
    if (!chosen.isEmpty()) {
        QDir().mkpath(chosen);
        return QDir(chosen);
    }
    static QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/qz-bench-XXXXXX"));
    return QDir(temporary.path());
}

} // namespace qz::bench
