/*
 * Expands one folder level of an input tree into queued work and does not descend itself. A file
 * is wrapped in a LoadOperation for the file queue; a sub-folder becomes a new operation of this
 * same class on the folder queue, so the recursion lives in the queue and not on the call stack.
 * The filter, the queues and the session pass from parent to child, and the session's record of
 * walked folders is what makes the walk end when links form a loop.
 */
#include "engine/pipeline/GetPathsOperation.h"

#include "engine/pipeline/LoadOperation.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/pipeline/ScanLog_p.h"
#include "engine/pipeline/ScanQueues.h"
#include "engine/pipeline/ScanSession.h"

#include <QDir>
#include <QFileInfo>

namespace qz {

GetPathsOperation::GetPathsOperation(const QString &rootPath, std::shared_ptr<const QuazelFiltering> filter,
                                     ScanQueues *queues)
    : m_rootPath(rootPath)
    , m_filter(std::move(filter))
    , m_queues(queues)
{
}

void GetPathsOperation::main()
{
    QZ_ASSERT(m_filter && m_queues, return);
    const bool trace = m_filter->traceFilterTest();
    const QFileInfo root(m_rootPath);
    // exists() follows links, so a link with a dead target stops here, as does a root removed
    // since it was queued.
    if (!root.exists())
        return;

    // Serves a root that is a file as well as the entries of a folder. Priority and session are
    // set first because the move gives the operation away.
    const auto queueFile = [this](const QString &path) {
        auto load = std::make_unique<LoadOperation>(path, m_filter);
        load->setQueuePriority(ScanQueues::kFilePriority);
        load->setSession(session());
        m_queues->addOperation(ScanQueues::FileQueue, std::move(load));
    };
    if (!root.isDir()) {
        queueFile(m_rootPath);
        return;
    }

    // Links are followed, so a folder can be reached again through one that leads back up.
    const QString canonical = root.canonicalFilePath();
    // One call both tests and marks. With /in/back linking to /in, the walk of /in/back finds the
    // canonical path /in already marked and stops. Without a session there is no such guard.
    if (session() && !session()->markFolderWalked(canonical)) {
        QZ_SCAN_LOG() << logText(m_rootPath) << " skipped: folder " << logText(canonical)
                      << " was walked before in this scan (a link loop or a second way in)";
        return;
    }

    // An unreadable folder lists nothing.
    const QStringList entries =
        QDir(m_rootPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    unsigned folders = 0;
    unsigned files = 0;
    // Keeps a root that ends in a slash from getting a second one: "/" gives "/a.jpg", "/in" gives
    // "/in/a.jpg".
    const QString prefix = m_rootPath.endsWith(QLatin1Char('/')) ? m_rootPath : m_rootPath + QLatin1Char('/');
    for (const QString &entry : entries) {
        // Cancelling stops further queuing; operations queued earlier in the loop are not
        // withdrawn here, and the summary below counts just the entries reached.
        if (isCancelled())
            break;
        const QString path = prefix + entry;
        const QFileInfo info(path);
        // An entry may vanish between the listing and this test.
        if (!info.exists())
            continue;
        if (info.isDir()) {
            ++folders;
            if (trace)
                QZ_SCAN_LOG() << "Input Sub-Dir: " << logText(path);
            auto walk = std::make_unique<GetPathsOperation>(path, m_filter, m_queues);
            walk->setQueuePriority(ScanQueues::kFolderPriority);
            walk->setSession(session());
            m_queues->addOperation(ScanQueues::FolderQueue, std::move(walk));
        } else {
            ++files;
            queueFile(path);
            if (trace)
                QZ_SCAN_LOG() << " Max " << m_queues->maxConcurrentOperationCount(ScanQueues::FileQueue)
                              << ", operationCount " << m_queues->operationCount(ScanQueues::FileQueue);
        }
    }
    if (trace)
        QZ_SCAN_LOG() << logText(m_rootPath) << " processed " << folders << " dir " << files << " files";
}

} // namespace qz
