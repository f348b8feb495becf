#include "engine/pipeline/WorkerShare.h"

#include <QMutexLocker>

namespace qz::pipeline {

namespace {

// The keepers that keep for good, and with them what they keep: never destroyed.
std::vector<std::shared_ptr<const WorkerShareKeeper>> &keptForGood()
{
    static auto *keepers = new std::vector<std::shared_ptr<const WorkerShareKeeper>>;
    return *keepers;
}

QMutex &keptForGoodMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

void WorkerShareKeeper::keepForGood()
{
    {
        const QMutexLocker lock(&m_mutex);
        if (m_forGood)
            return;
        m_forGood = true;
    }
    const QMutexLocker lock(&keptForGoodMutex());
    keptForGood().push_back(shared_from_this());
}

void WorkerShareKeeper::letGo(std::shared_ptr<const void> reference)
{
    const QMutexLocker lock(&m_mutex);
    if (m_forGood) {
        if (reference)
            m_kept.push_back(std::move(reference));
        return;
    }
    // Freed here, while the lock holds the end off.
    reference.reset();
}

} // namespace qz::pipeline
