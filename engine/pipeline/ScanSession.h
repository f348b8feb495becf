#pragma once

// One input scan: the operations a scan start adds and every operation they add in turn share it.
// It carries the cancel state of the queues' generation the scan began in, and the canonical paths
// of the folders walked so far, so a symbolic link that leads back into its own tree (or a folder
// reached twice) is walked once.

#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>

namespace qz {

// Set once when the owner cancels every operation of its queues; later operations get a new one.
struct ScanCancelToken {
    std::atomic<bool> cancelled{false};
};

class ScanSession
{
public:
    explicit ScanSession(std::shared_ptr<ScanCancelToken> token);

    bool isCancelled() const { return m_token && m_token->cancelled.load(std::memory_order_relaxed); }

    // A number no other scan of the process has (from 1); the records a scan posts carry it under
    // kFileInfoScanID, so their receiver can tell a cancelled scan's late records.
    quint64 identifier() const { return m_identifier; }

    // Records a folder of this scan by its canonical path; false when it was walked before.
    bool markFolderWalked(const QString &canonicalPath);
    bool hasWalked(const QString &canonicalPath) const;

private:
    std::shared_ptr<ScanCancelToken> m_token;
    quint64 m_identifier;
    mutable QMutex m_mutex;
    QSet<QString> m_walkedFolders;
};

} // namespace qz
