#pragma once

// Holds back the drawing of single-image previews (the watermark drawn on the picture), until the
// test lets it go or the limit has passed (so that a window which draws on its main thread is held
// only that long, which is the failure seen). It counts the drawings begun and tells whether one
// began on the main thread. The object's end lets every drawing go. Header only, for test programs
// that link the engine's pipeline.

#include "engine/pipeline/PreviewDrawHook.h"
#include "platform/core/MainThread.h"

#include <QSemaphore>

#include <atomic>
#include <memory>

namespace qz::test {

class HeldPreviewDraw
{
public:
    // Holds the first `count` drawings begun (every one by default).
    explicit HeldPreviewDraw(int limitMs = 3000, int count = -1)
    {
        qz::pipeline::setPreviewDrawHook([state = m_state, limitMs, count] {
            const int begun = ++state->begun;
            if (qz::onMainThread())
                state->onMainThread = true;
            if (!state->holding.load() || (count >= 0 && begun > count))
                return;
            ++state->held;
            static_cast<void>(state->letGo.tryAcquire(1, limitMs));   // a window that waits is the failure seen
            --state->held;
        });
    }
    ~HeldPreviewDraw()
    {
        letGo();
        qz::pipeline::setPreviewDrawHook({});
    }
    HeldPreviewDraw(const HeldPreviewDraw &) = delete;
    HeldPreviewDraw &operator=(const HeldPreviewDraw &) = delete;

    // Whether a drawing is held now.
    bool held() const { return m_state->held.load() > 0; }
    // The drawings begun since the object was made.
    int begun() const { return m_state->begun.load(); }
    // Whether a drawing began on the main thread.
    bool drewOnMainThread() const { return m_state->onMainThread.load(); }
    // The drawings held go on, and later ones are not held.
    void letGo()
    {
        m_state->holding = false;
        m_state->letGo.release(8);
    }

private:
    struct State {
        QSemaphore letGo;
        std::atomic<bool> holding{true};
        std::atomic<int> held{0};
        std::atomic<int> begun{0};
        std::atomic<bool> onMainThread{false};
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace qz::test
