#include "engine/pipeline/RunWorkers.h"

#include "engine/pipeline/WorkerShare.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <climits>
#include <vector>

namespace qz::pipeline {

namespace {

std::atomic<int> g_override{0};

QMutex g_hookMutex;
RunWorkerHook g_hook;

// A pool of an ended run and the keeper of what its workers share with the run.
struct Leftover {
    std::unique_ptr<QThreadPool> pool;
    std::shared_ptr<WorkerShareKeeper> keeper;
};

// Main thread only.
std::vector<Leftover> &leftovers()
{
    static std::vector<Leftover> pools;
    return pools;
}

// The pools left busy at the application's end. Never destroyed: a worker that comes back from its
// decode after the end finds its pool whole (and its keeper keeps what it shares).
std::vector<Leftover> &leftAtTheEnd()
{
    static auto *pools = new std::vector<Leftover>;
    return *pools;
}

// Lets the pools whose workers are done go.
void dropFinished()
{
    std::erase_if(leftovers(), [](const Leftover &kept) { return kept.pool->waitForDone(0); });
}

void finishAllLeftoverWorkers()
{
    static_cast<void>(finishLeftoverWorkers());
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

void keepLeftoverWorkers(std::unique_ptr<QThreadPool> pool, std::shared_ptr<WorkerShareKeeper> keeper)
{
    dropFinished();
    if (pool && !pool->waitForDone(0)) {
        leftovers().push_back({std::move(pool), std::move(keeper)});
        // Whatever program ran the run, its workers are done while its application object and
        // the font database they draw with are still there.
        qRemovePostRoutine(finishAllLeftoverWorkers);
        qAddPostRoutine(finishAllLeftoverWorkers);
    }
}

int leftoverWorkersBusy()
{
    dropFinished();
    const auto busy = [](const Leftover &kept) { return kept.pool->activeThreadCount() > 0; };
    return int(std::count_if(leftovers().begin(), leftovers().end(), busy)
               + std::count_if(leftAtTheEnd().begin(), leftAtTheEnd().end(), busy));
}

bool finishLeftoverWorkers(int msecs)
{
    const QDeadlineTimer deadline(msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs));
    std::vector<Leftover> pools = std::exchange(leftovers(), {});
    bool done = true;
    for (Leftover &kept : pools) {
        // -1 from a deadline without a limit: waits without one.
        if (kept.pool->waitForDone(int(std::min<qint64>(deadline.remainingTime(), INT_MAX))))
            continue;
        done = false;
        if (kept.keeper)
            kept.keeper->keepForGood();
        leftAtTheEnd().push_back(std::move(kept));
    }
    return done;
}

} // namespace qz::pipeline
