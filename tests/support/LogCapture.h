#pragma once

// Collects the log messages of every category written while it lives, for tests of log texts.
// The messages are not passed on; a capture made inside another collects until it ends, and the
// outer one collects again afterwards. A run's workers log from their own threads: the lines are
// kept under a lock.

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qz::test {

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // How many lines contain the text.
    int count(const QString &text) const;
    bool contains(const QString &text) const { return count(text) > 0; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static LogCapture *s_current;
    LogCapture *m_outer = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

} // namespace qz::test
