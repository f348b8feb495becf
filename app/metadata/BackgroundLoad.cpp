#include "app/metadata/BackgroundLoad.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <vector>

namespace qz {

namespace {
std::atomic<bool> g_finished{false};

// The flags of the starts whose work may still run.
struct Flags {
    QMutex mutex;
    std::vector<std::weak_ptr<std::atomic<bool>>> live;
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
        qAddPostRoutine(&BackgroundLoad::finishAll);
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

void BackgroundLoad::finishAll()
{
    g_finished.store(true);
    {
        Flags &all = flags();
        const QMutexLocker lock(&all.mutex);
        for (const std::weak_ptr<std::atomic<bool>> &entry : all.live)
            if (const std::shared_ptr<std::atomic<bool>> flag = entry.lock())
                flag->store(true);
    }
    pool().clear();
    pool().waitForDone();
}

bool BackgroundLoad::finished()
{
    return g_finished.load();
}

} // namespace qz
