/*
 * Runs scan operations on two thread pools and counts each from queueing until its deletion.
 * addOperation gives an operation a session if it has none and wraps it in a Task, whose
 * constructor and destructor move the counts that isFinished() reads. Cancelling sets the token
 * shared by the sessions so far and swaps in a new one.
 */
#include "engine/pipeline/ScanQueues.h"

#include "engine/pipeline/ScanSession.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QRunnable>

namespace qz {

// Runs one operation. Made when the operation is queued and deleted by its pool after running or
// when it is removed unstarted; the counts follow its life.
class ScanQueues::Task : public QRunnable
{
public:
    Task(ScanQueues &owner, Queue queue, std::unique_ptr<ScanOperation> operation)
        : m_owner(owner)
        , m_queue(queue)
        , m_operation(std::move(operation))
    {
        m_owner.m_counts[m_queue].fetch_add(1);
        m_owner.m_total.fetch_add(1);
    }

    ~Task() override
    {
        // The operation goes before the counts drop, so a finished answer means its destructor has
        // run too.
        m_operation.reset();
        m_owner.m_counts[m_queue].fetch_sub(1);
        m_owner.m_total.fetch_sub(1);
    }

    void run() override { m_operation->main(); }

private:
    ScanQueues &m_owner;
    Queue m_queue;
    std::unique_ptr<ScanOperation> m_operation;
};

ScanQueues::ScanQueues()
    : m_token(std::make_shared<ScanCancelToken>())
{
}

ScanQueues::~ScanQueues()
{
    m_closing.store(true);
    cancelAllOperations();
    // Folder walks add files, so the folder queue ends first.
    m_folders.waitForDone();
    // A walk that passed the closing check just before it was set may have added files after the
    // first clear.
    m_files.clear();
    m_files.waitForDone();
}

std::shared_ptr<ScanSession> ScanQueues::beginScan()
{
    QMutexLocker lock(&m_mutex);
    m_current = std::make_shared<ScanSession>(m_token);
    return m_current;
}

std::shared_ptr<ScanSession> ScanQueues::currentScan()
{
    QMutexLocker lock(&m_mutex);
    if (!m_current)
        m_current = std::make_shared<ScanSession>(m_token);
    return m_current;
}

void ScanQueues::addOperation(Queue queue, std::unique_ptr<ScanOperation> operation)
{
    if (!operation || m_closing.load())
        return;
    if (!operation->session())
        operation->setSession(currentScan());
    // Read before the call below, which moves the operation away.
    const int priority = operation->queuePriority();
    pool(queue).start(new Task(*this, queue, std::move(operation)), priority);
}

int ScanQueues::operationCount(Queue queue) const
{
    return m_counts[queue].load();
}

bool ScanQueues::isFinished() const
{
    return m_total.load() == 0;
}

int ScanQueues::maxConcurrentOperationCount(Queue queue) const
{
    return (queue == FileQueue ? m_files : m_folders).maxThreadCount();
}

void ScanQueues::cancelAllOperations()
{
    {
        QMutexLocker lock(&m_mutex);
        m_token->cancelled.store(true);
        // An operation that took the old session but reaches its pool after the clears below still
        // sees the set token.
        m_token = std::make_shared<ScanCancelToken>();
        m_current.reset();
    }
    m_folders.clear();
    m_files.clear();
}

bool ScanQueues::waitUntilFinished(int msecs)
{
    const QDeadlineTimer deadline = msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs);
    while (!isFinished() && !deadline.hasExpired()) {
        // With a limit of 500 ms and 300 spent here, the files get at most 200; without a limit
        // remainingTime() is -1, which waits endlessly.
        m_folders.waitForDone(int(deadline.remainingTime()));
        m_files.waitForDone(int(deadline.remainingTime()));
    }
    return isFinished();
}

} // namespace qz
