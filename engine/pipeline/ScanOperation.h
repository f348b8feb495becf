#pragma once

// The base of the input scan's operations (LoadOperation, GetPathsOperation): a unit of work run
// once on a worker thread of one of the ScanQueues, with a queue priority and a cancelled flag.
// An operation counts as cancelled when it was cancelled itself or when the owner cancelled every
// operation of its queues after it was added (ScanQueues::cancelAllOperations).

#include <QtGlobal>

#include <atomic>
#include <memory>

namespace qz {

class ScanSession;

class ScanOperation
{
public:
    ScanOperation() = default;
    virtual ~ScanOperation();
    ScanOperation(const ScanOperation &) = delete;
    ScanOperation &operator=(const ScanOperation &) = delete;

    // The operation's body.
    virtual void main() = 0;

    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const;

    // Waiting operations of higher priority start first (4 files, -4 folders).
    int queuePriority() const { return m_queuePriority; }
    void setQueuePriority(int priority) { m_queuePriority = priority; }

    // The scan the operation belongs to; set when it is added to the queues, inherited by the
    // operations it adds itself.
    const std::shared_ptr<ScanSession> &session() const { return m_session; }
    void setSession(std::shared_ptr<ScanSession> session) { m_session = std::move(session); }

private:
    std::atomic<bool> m_cancelled{false};
    int m_queuePriority = 0;
    std::shared_ptr<ScanSession> m_session;
};

} // namespace qz
