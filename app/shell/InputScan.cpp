/*
 * Sorts a list of input paths into folder walks and file loads and puts them on the shared scan
 * queues. It only queues: the operations do the walking and loading, each carrying the filter and
 * session given here. Known paths are looked up but not added, so the duplicate test does not
 * compare the paths of one list with each other.
 */
#include "app/shell/InputScan.h"

#include "app/shell/ShellLog.h"
#include "engine/pipeline/GetPathsOperation.h"
#include "engine/pipeline/LoadOperation.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/pipeline/ScanQueues.h"
#include "engine/pipeline/ScanSession.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace qz {

InputScanShared::InputScanShared()
    : queues(std::make_shared<ScanQueues>())
{
}

InputScanShared::~InputScanShared() = default;

void scanInBackground(const std::shared_ptr<InputScanShared> &shared, const QStringList &paths,
                      const std::shared_ptr<const QuazelFiltering> &filter, const std::shared_ptr<ScanSession> &session)
{
    QZ_LOG_IF(DebugScan, lcShell) << QStringLiteral("scanInBackground");
    const std::shared_ptr<ScanQueues> queues = shared->queues;
    for (const QString &path : paths) {
        bool duplicate = false;
        {
            // Held for the lookup alone, so that nobody waits for this lock during the file system
            // access below.
            QMutexLocker lock(&shared->lock);
            duplicate = shared->currentPaths.contains(path);
        }
        if (duplicate) {
            QZ_LOG(lcShell) << QStringLiteral("found duplicate %1 (ignored)").arg(path);
            continue;
        }
        const QFileInfo info(path);
        // isDir() follows symbolic links, so a link to a folder is walked; a path that names
        // nothing takes the file branch.
        if (info.isDir()) {
            // No folder is a package on this system.
            QZ_LOG_IF(DebugFilterTiming | DebugScan, lcShell) << QStringLiteral("process Directories..: %1").arg(path);
            auto walk = std::make_unique<GetPathsOperation>(path, filter, queues.get());
            walk->setQueuePriority(ScanQueues::kFolderPriority);
            walk->setSession(session);
            queues->addOperation(ScanQueues::FolderQueue, std::move(walk));
        } else {
            QZ_LOG_IF(DebugFilterTiming | DebugScan, lcShell)
                << QStringLiteral("process file..: %1 - %2").arg(path).arg(int(filter->traceFilterTest()));
            auto load = std::make_unique<LoadOperation>(path, filter, true);
            load->setQueuePriority(ScanQueues::kFilePriority);
            // Priority and session are set before the hand-over, because the move leaves this
            // pointer empty.
            load->setSession(session);
            queues->addOperation(ScanQueues::FileQueue, std::move(load));
        }
        // Tested after queueing: with a cancel already set and three new paths, the first is still
        // queued and the other two are not.
        if (shared->canceling.load() || session->isCancelled())
            break;
    }
    QZ_LOG_IF(DebugScan, lcShell) << QStringLiteral("scanInBackground exit");
}

} // namespace qz
