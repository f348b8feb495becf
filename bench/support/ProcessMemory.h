#pragma once

// Resident memory of the benchmark process, read from /proc/self/status (Linux).

#include <QFile>

#include <malloc.h>

namespace qz::bench {

// A "kB" field of /proc/self/status ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
inline qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Resets the peak resident size to the current one (Linux "clear_refs" 5, after returning freed
// heap to the system); answers the current resident size in kilobytes, or -1 when the peak could
// not be reset.
inline qint64 resetPeakResident()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    return statusKilobytes("VmRSS:");
}

} // namespace qz::bench
