#pragma once

// The bytes the process has read so far from files and pipes, every thread's (rchar of
// /proc/self/io): a read of a file shows as a rise of at least its size.
//
//     const qint64 before = qz::test::bytesRead();
//     ... work that should read nothing yet ...
//     EXPECT_LT(qz::test::bytesRead() - before, fileBytes / 2);

#include <QByteArray>
#include <QFile>

namespace qz::test {

inline qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace qz::test
