#include "engine/pipeline/OutputStaging.h"

#include "engine/pipeline/PipelineLog.h"
#include "platform/core/StagedOutput.h"

#include <QMutexLocker>

namespace qz {

OutputStaging::OutputStaging(const QString &folder)
{
    QString error;
    // Without it nothing is written ahead: every output is written at its turn, which says why.
    if (!m_folder.open(folder, &error)) {
        QZ_LOG_IF(qz::DebugOutput, lcPipeline) << QStringLiteral("nothing is written ahead: %1").arg(error);
    }
}

OutputStaging::~OutputStaging()
{
    static_cast<void>(stop());   // the run is over: whatever is left goes
}

void OutputStaging::stage(qsizetype record, const QByteArray &bytes)
{
    {
        const QMutexLocker lock(&m_mutex);
        if (m_stopped || !m_folder.isOpen() || bytes.isEmpty())
            return;
        ++m_writing;
    }
    auto file = std::make_unique<StagedOutput>();
    QString error;
    const bool staged = file->stage(m_folder, bytes, &error);
    if (!staged) {
        QZ_LOG_IF(qz::DebugOutput, lcPipeline) << QStringLiteral("written at its turn instead: %1").arg(error);
    }
    const bool full = !staged && file->failure() == StagedOutput::Failure::NoRoom;
    std::map<qsizetype, std::unique_ptr<StagedOutput>> dropped;
    {
        const QMutexLocker lock(&m_mutex);
        if (full && !m_stopped) {
            // The disk is full: the files written ahead give their room back.
            m_stopped = true;
            m_gaveBack = m_gaveBack || !m_files.empty();
            dropped.swap(m_files);
        } else if (staged && !m_stopped) {
            m_files[record] = std::move(file);
        } else if (staged) {
            m_gaveBack = true;
        }
    }
    // Removed before this write counts as ended, so that stop() returns with the room back.
    file.reset();
    dropped.clear();
    const QMutexLocker lock(&m_mutex);
    if (--m_writing == 0)
        m_idle.wakeAll();
}

std::unique_ptr<StagedOutput> OutputStaging::take(qsizetype record)
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_files.find(record);
    if (found == m_files.end())
        return nullptr;
    std::unique_ptr<StagedOutput> file = std::move(found->second);
    m_files.erase(found);
    return file;
}

bool OutputStaging::stop()
{
    std::map<qsizetype, std::unique_ptr<StagedOutput>> dropped;
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    const bool gaveBack = m_gaveBack || !m_files.empty() || m_writing > 0;
    dropped.swap(m_files);
    while (m_writing > 0)
        m_idle.wait(&m_mutex);
    m_gaveBack = false;
    lock.unlock();
    dropped.clear();
    return gaveBack;
}

bool OutputStaging::stopped() const
{
    const QMutexLocker lock(&m_mutex);
    return m_stopped;
}

} // namespace qz
