/*
 * Routes Qt's log messages into the live capture: construction installs a static handler that
 * appends to the object in s_current, and destruction puts the earlier handler back.
 */
#include "LogCapture.h"

LogCapture *LogCapture::s_current = nullptr;

LogCapture::LogCapture()
{
    s_current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    s_current = nullptr;
}

bool LogCapture::contains(const QString &text) const
{
    for (const QString &line : m_lines)
        if (line.contains(text))
            return true;
    return false;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (s_current)
        s_current->m_lines.append(message);
}
