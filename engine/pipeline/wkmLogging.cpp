#include "engine/pipeline/wkmLogging.h"

#include "platform/core/Paths.h"

#include <QFile>

namespace qz {

QString wkmLogging::logFileName()
{
    return qz::paths::expandTilde(QStringLiteral("~/Library/Logs/Quazel History.log"));
}

namespace {
thread_local QList<wkmLogging::Line> *t_capture = nullptr;
} // namespace

wkmLogging::Capture::Capture(QList<Line> *lines)
    : m_previous(t_capture)
{
    t_capture = lines;
}

wkmLogging::Capture::~Capture()
{
    t_capture = m_previous;
}

void wkmLogging::addToLog(const QString &text, const QString &logFile)
{
    if (t_capture) {
        t_capture->append({text, logFile});
        return;
    }
    const QByteArray data = text.toUtf8();
    if (data.isEmpty() || logFile.isEmpty())
        return;
    // ExistingOnly: a missing file means logging is off, and appending must not switch it on.
    QFile file(logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
        return;
    file.write(data);
    file.close();
}

} // namespace qz
