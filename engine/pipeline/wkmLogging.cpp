/*
 * Appends text to a log file that already exists, or diverts it into a list while the calling
 * thread has a capture installed. The capture pointer is per thread, so one thread's capture
 * leaves the others writing. Captures nest by restoring the previous list, so they must end in
 * reverse order on their own thread.
 */
#include "engine/pipeline/wkmLogging.h"

#include "engine/pipeline/PipelineLog.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"

#include <QFileInfo>
#include <QMutex>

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
    // A missing file means logging is off, and appending must not switch it on.
    const QFileInfo there(logFile);
    // exists() follows links and is false for a dangling one; the second test lets it reach
    // appendToFile, whose refusal is then logged.
    if (!there.exists() && !there.isSymLink())
        return;
    QString reason;
    const bool written = files::appendToFile(logFile, data, &reason);
    // Said once, not for every line of a run.
    static QMutex mutex;
    static QString lastFailure;
    const QString failure = written ? QString() : QStringLiteral("the history log %1 cannot be written: %2").arg(logFile, reason);
    const QMutexLocker lock(&mutex);
    if (!failure.isEmpty() && failure != lastFailure)
        QZ_LOG(lcPipeline) << failure;
    lastFailure = failure;
}

} // namespace qz
