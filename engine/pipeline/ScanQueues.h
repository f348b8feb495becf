#pragma once

// The two operation queues of the input scan, owned by the main window: the file queue (`queue`,
// LoadOperation, priority 4) and the folder queue (`queuePath`, GetPathsOperation, priority -4).
// Each is a QThreadPool with the default concurrency (one thread per core); priorities order the
// operations waiting in one queue.
//
//     qz::ScanQueues queues;                                  // lives as long as its owner
//     auto scan = queues.beginScan();                         // a new scan of an input list
//     auto walk = std::make_unique<qz::GetPathsOperation>(folder, filter, &queues);
//     walk->setQueuePriority(qz::ScanQueues::kFolderPriority);
//     queues.addOperation(qz::ScanQueues::FolderQueue, std::move(walk));
//     ...                                                     // records arrive as notifications
//     if (queues.isFinished()) ...                            // both queues empty: the scan is over
//
// The operation counts cover waiting and running operations. A folder walk adds its files and
// sub-folders before it ends, so isFinished() never answers true while any part of a scan is left.
// cancelAllOperations() removes the waiting operations and marks every operation added so far as
// cancelled (the running ones stop at their next check and post nothing); operations added later
// run normally. addOperation may be called from any thread; the other calls belong to the owner's
// thread. The destructor cancels everything and waits for the running operations.

#include "engine/pipeline/ScanOperation.h"

#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace qz {

class ScanSession;
struct ScanCancelToken;

class ScanQueues
{
public:
    enum Queue { FileQueue, FolderQueue };

    static constexpr int kFilePriority = 4;
    static constexpr int kFolderPriority = -4;

    ScanQueues();
    ~ScanQueues();
    ScanQueues(const ScanQueues &) = delete;
    ScanQueues &operator=(const ScanQueues &) = delete;

    // Starts a new scan: the operations added from now on (without a scan of their own) share it,
    // with a fresh set of walked folders.
    std::shared_ptr<ScanSession> beginScan();
    // The scan that operations added now join (made on first use).
    std::shared_ptr<ScanSession> currentScan();

    // Queues the operation at its queue priority. An operation without a scan joins the current
    // one. Ignored while the queues are being destroyed.
    void addOperation(Queue queue, std::unique_ptr<ScanOperation> operation);

    // Waiting plus running operations.
    int operationCount(Queue queue) const;
    // True when neither queue holds an operation.
    bool isFinished() const;
    // The number of operations a queue runs at once.
    int maxConcurrentOperationCount(Queue queue) const;

    void cancelAllOperations();

    // Blocks until both queues are empty or the time is up (-1: no limit). Answers isFinished().
    // Not for the main thread of an application: records are delivered through its event loop.
    bool waitUntilFinished(int msecs = -1);

private:
    class Task;
    QThreadPool &pool(Queue queue) { return queue == FileQueue ? m_files : m_folders; }

    std::atomic<int> m_counts[2] = {0, 0};
    std::atomic<int> m_total{0};
    std::atomic<bool> m_closing{false};
    mutable QMutex m_mutex;
    std::shared_ptr<ScanCancelToken> m_token;
    std::shared_ptr<ScanSession> m_current;
    QThreadPool m_files;
    QThreadPool m_folders;
};

} // namespace qz
