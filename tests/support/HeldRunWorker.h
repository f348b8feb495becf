#pragma once

// Holds back the run worker that takes one record, until the test lets it go (or the limit has
// passed, so that a run which waits for it still ends): for tests of what a run does while a
// worker is busy. The object's end lets the worker go and waits for the workers of ended runs.
// Header only, for test programs that link the engine's pipeline.

#include "engine/pipeline/RunWorkers.h"

#include <QSemaphore>

#include <atomic>
#include <memory>

namespace qz::test {

class HeldRunWorker
{
public:
    explicit HeldRunWorker(qint64 counter, int limitMs = 30000)
    {
        qz::pipeline::setRunWorkerHook([state = m_state, counter, limitMs](qint64 record) {
            if (record != counter)
                return;
            state->held = true;
            state->wasHeld = true;
            static_cast<void>(state->letGo.tryAcquire(1, limitMs));   // a run that waits is the failure seen
            state->held = false;
        });
    }
    ~HeldRunWorker()
    {
        letGo();
        qz::pipeline::finishLeftoverWorkers();
        qz::pipeline::setRunWorkerHook({});
    }
    HeldRunWorker(const HeldRunWorker &) = delete;
    HeldRunWorker &operator=(const HeldRunWorker &) = delete;

    // Whether the worker is held now.
    bool held() const { return m_state->held; }
    // Whether a worker took the record at all (a record worked on by the main thread is not).
    bool wasHeld() const { return m_state->wasHeld; }
    void letGo() { m_state->letGo.release(); }

private:
    struct State {
        QSemaphore letGo;
        std::atomic<bool> held{false};
        std::atomic<bool> wasHeld{false};
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace qz::test
