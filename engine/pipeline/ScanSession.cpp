/*
 * Numbers each scan and remembers its walked folders, under a mutex because walks on several
 * threads share one session.
 */
#include "engine/pipeline/ScanSession.h"

#include <QMutexLocker>

#include <atomic>

namespace qz {

ScanSession::ScanSession(std::shared_ptr<ScanCancelToken> token)
    : m_token(std::move(token))
{
    static std::atomic<quint64> lastIdentifier{0};
    m_identifier = lastIdentifier.fetch_add(1) + 1;
}

bool ScanSession::markFolderWalked(const QString &canonicalPath)
{
    QMutexLocker lock(&m_mutex);
    // Check and insert share one lock, so of two walks reaching a folder together only one gets
    // true.
    if (m_walkedFolders.contains(canonicalPath))
        return false;
    m_walkedFolders.insert(canonicalPath);
    return true;
}

bool ScanSession::hasWalked(const QString &canonicalPath) const
{
    QMutexLocker lock(&m_mutex);
    return m_walkedFolders.contains(canonicalPath);
}

} // namespace qz
