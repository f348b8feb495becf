#pragma once

// What the main window's input scan shares with its scan threads, and the body of a scan thread.
// A scan thread works with the snapshot it was started with (filter, scan session, queues) and
// never touches the input list; the duplicate test reads currentPaths under the controller's lock.

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace qz {

class QuazelFiltering;
class ScanQueues;
class ScanSession;

struct InputScanShared {
    InputScanShared();
    ~InputScanShared();

    // The controller's own lock.
    QMutex lock;
    // Paths of the records present when the scan started and of every record accepted since.
    QSet<QString> currentPaths;
    // Set by a cancel, cleared by the next request with input paths.
    std::atomic<bool> canceling{false};
    // Scan threads still queueing operations.
    std::atomic<int> scanThreads{0};
    // The file queue (priority 4) and the folder queue (priority -4).
    std::shared_ptr<ScanQueues> queues;
};

// scanInBackground: queues a folder walk for each folder and a file load for each other path, in
// the given order; duplicates of currentPaths are skipped, and a cancel stops it between paths.
void scanInBackground(const std::shared_ptr<InputScanShared> &shared, const QStringList &paths,
                      const std::shared_ptr<const QuazelFiltering> &filter, const std::shared_ptr<ScanSession> &session);

} // namespace qz
