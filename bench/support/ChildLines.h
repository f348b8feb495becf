#pragma once

// The whole lines a benchmark's child program has printed so far, each handed on once; a line
// still being written waits for its end.
//
//     qz::bench::ChildLines lines;
//     while (child.state() != QProcess::NotRunning) {
//         child.waitForReadyRead(20);
//         lines.read(child, [](const QString &line) { ... });
//     }

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace qz::bench {

class ChildLines
{
public:
    template <typename Each>
    void read(QProcess &child, Each each)
    {
        m_pending += child.readAllStandardOutput();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(m_pending.left(end));
            m_pending.remove(0, end + 1);
            each(line);
        }
    }

private:
    QByteArray m_pending;
};

} // namespace qz::bench
