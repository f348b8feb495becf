#include "app/metadata/BackgroundLoad.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <vector>

namespace qz {

namespace {
std::atomic<bool> g_finished{false};

// The flags of the starts whose work may still run, and the other pools of window loads.
struct Flags {
    QMutex mutex;
    std::vector<std::weak_ptr<std::atomic<bool>>> live;
    std::vector<QThreadPool *> otherPools;
};

Flags &flags()
{
    static Flags *made = new Flags;   // not destroyed at exit: workers may still hold flags
    return *made;
}
} // namespace

QThreadPool &BackgroundLoad::pool()
{
    // Not destroyed at exit: finishAll() has ended its work by then.
    static QThreadPool *workers = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        // Whatever program started the loads, they end while its application object and the font
        // database they draw with are still there (the application calls finishAll earlier).
        qAddPostRoutine([] { static_cast<void>(BackgroundLoad::finishAll()); });   // answered by anyRunning()
        return made;
    }();
    return *workers;
}

std::shared_ptr<std::atomic<bool>> BackgroundLoad::watchedFlag()
{
    auto flag = std::make_shared<std::atomic<bool>>(g_finished.load());
    Flags &all = flags();
    const QMutexLocker lock(&all.mutex);
    std::erase_if(all.live, [](const std::weak_ptr<std::atomic<bool>> &entry) { return entry.expired(); });
    all.live.push_back(flag);
    return flag;
}

void BackgroundLoad::finishWithApplication(QThreadPool &other)
{
    Flags &all = flags();
    const QMutexLocker lock(&all.mutex);
    all.otherPools.push_back(&other);
}

const std::shared_ptr<pipeline::WorkerShareKeeper> &BackgroundLoad::keeper()
{
    static const auto *made = new std::shared_ptr<pipeline::WorkerShareKeeper>(
        std::make_shared<pipeline::WorkerShareKeeper>());
    return *made;
}

bool BackgroundLoad::finishAll(int graceMs)
{
    // Once is enough: work that outlived the first grace is not waited for again.
    if (g_finished.exchange(true))
        return !anyRunning();
    std::vector<QThreadPool *> pools{&pool()};
    {
        Flags &all = flags();
        const QMutexLocker lock(&all.mutex);
        for (const std::weak_ptr<std::atomic<bool>> &entry : all.live)
            if (const std::shared_ptr<std::atomic<bool>> flag = entry.lock())
                flag->store(true);
        pools.insert(pools.end(), all.otherPools.begin(), all.otherPools.end());
    }
    QDeadlineTimer deadline(graceMs);
    bool done = true;
    for (QThreadPool *workers : pools) {
        workers->clear();
        done = workers->waitForDone(int(std::max<qint64>(0, deadline.remainingTime()))) && done;
    }
    // A worker left here comes back while the application's objects go: it frees nothing.
    if (!done)
        keeper()->keepForGood();
    return done;
}

bool BackgroundLoad::anyRunning()
{
    if (pool().activeThreadCount() > 0)
        return true;
    Flags &all = flags();
    const QMutexLocker lock(&all.mutex);
    return std::any_of(all.otherPools.begin(), all.otherPools.end(),
                       [](const QThreadPool *other) { return other->activeThreadCount() > 0; });
}

bool BackgroundLoad::finished()
{
    return g_finished.load();
}

} // namespace qz
