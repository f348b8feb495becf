#include "app/metadata/BackgroundLoad.h"

#include <atomic>

namespace qz {

namespace {
std::atomic<bool> g_finished{false};
} // namespace

QThreadPool &BackgroundLoad::pool()
{
    // Not destroyed at exit: finishAll() has ended its work by then.
    static QThreadPool *workers = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        return made;
    }();
    return *workers;
}

void BackgroundLoad::finishAll()
{
    g_finished.store(true);
    pool().clear();
    pool().waitForDone();
}

bool BackgroundLoad::finished()
{
    return g_finished.load();
}

} // namespace qz
