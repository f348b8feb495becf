#include "engine/pipeline/RunWorkers.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <vector>

namespace qz::pipeline {

namespace {

std::atomic<int> g_override{0};

QMutex g_hookMutex;
RunWorkerHook g_hook;

// Main thread only.
std::vector<std::unique_ptr<QThreadPool>> &leftovers()
{
    static std::vector<std::unique_ptr<QThreadPool>> pools;
    return pools;
}

// Lets the pools whose workers are done go.
void dropFinished()
{
    auto &pools = leftovers();
    pools.erase(std::remove_if(pools.begin(), pools.end(), [](const auto &pool) { return pool->waitForDone(0); }),
                pools.end());
}

} // namespace

int runWorkerCount()
{
    const int chosen = g_override.load();
    if (chosen > 0)
        return chosen;
    return std::max(1, QThread::idealThreadCount());
}

void setRunWorkerCount(int workers)
{
    g_override.store(std::max(0, workers));
}

void setRunWorkerHook(RunWorkerHook hook)
{
    const QMutexLocker lock(&g_hookMutex);
    g_hook = std::move(hook);
}

RunWorkerHook runWorkerHook()
{
    const QMutexLocker lock(&g_hookMutex);
    return g_hook;
}

void keepLeftoverWorkers(std::unique_ptr<QThreadPool> pool)
{
    dropFinished();
    if (pool && !pool->waitForDone(0)) {
        leftovers().push_back(std::move(pool));
        // Whatever program ran the run, its workers are done while its application object and
        // the font database they draw with are still there.
        qRemovePostRoutine(finishLeftoverWorkers);
        qAddPostRoutine(finishLeftoverWorkers);
    }
}

int leftoverWorkersBusy()
{
    dropFinished();
    return int(leftovers().size());
}

void finishLeftoverWorkers()
{
    for (const auto &pool : leftovers())
        pool->waitForDone();
    leftovers().clear();
}

} // namespace qz::pipeline
