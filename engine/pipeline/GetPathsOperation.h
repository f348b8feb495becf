#pragma once

// The input scan's operation for one folder level: every file of the folder becomes a
// LoadOperation on the file queue (priority 4), every sub-folder another GetPathsOperation on the
// folder queue (priority -4), so a tree is walked one level per operation while files of the upper
// levels are already examined. Hidden entries are included. Links to folders are walked like
// folders; a folder whose canonical path the scan has walked before is skipped with a log line,
// so a link back into its own tree cannot make the walk endless. A root that is a file becomes one
// LoadOperation.

#include "engine/pipeline/ScanOperation.h"

#include <QString>

#include <memory>

namespace qz {

class QuazelFiltering;
class ScanQueues;

class GetPathsOperation : public ScanOperation
{
public:
    // `queues` (the owner's file and folder queues) must outlive the operation.
    GetPathsOperation(const QString &rootPath, std::shared_ptr<const QuazelFiltering> filter, ScanQueues *queues);
    GetPathsOperation() = delete;

    void main() override;

    const QString &rootPath() const { return m_rootPath; }

private:
    QString m_rootPath;
    std::shared_ptr<const QuazelFiltering> m_filter;
    ScanQueues *m_queues;
};

} // namespace qz
