/*
 * Captures Qt's log by installing a process-wide message handler for the life of an object.
 * Captures nest as a stack through s_current and m_outer, so they must end in the reverse order of
 * their making.
 */
#include "tests/support/LogCapture.h"

#include <QMutexLocker>

namespace qz::test {

LogCapture *LogCapture::s_current = nullptr;

LogCapture::LogCapture() : m_outer(s_current)
{
    s_current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    // For a nested capture this is the same handler, which then writes to m_outer.
    qInstallMessageHandler(m_previous);
    s_current = m_outer;
}

QStringList LogCapture::lines() const
{
    const QMutexLocker lock(&m_mutex);
    return m_lines;
}

int LogCapture::count(const QString &text) const
{
    const QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const QString &line : m_lines)
        n += line.contains(text) ? 1 : 0;
    return n;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (LogCapture *capture = s_current) {
        const QMutexLocker lock(&capture->m_mutex);
        capture->m_lines.append(message);
    }
}

} // namespace qz::test
