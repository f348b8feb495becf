#include "engine/pipeline/RunWorkers.h"

#include <QThread>

#include <algorithm>
#include <atomic>

namespace qz::pipeline {

namespace {
std::atomic<int> g_override{0};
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

} // namespace qz::pipeline
