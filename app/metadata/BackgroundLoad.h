#pragma once

// One piece of slow work of a window (decoding a picture for a thumbnail, a preview or its hidden
// text) run on a worker thread, its result handed back on the main thread. The latest start wins:
// starting again supersedes the load under way, whose result is dropped (and whose work is skipped
// when it has not begun yet); cancel() and the object's end drop it too. The main thread never
// waits for the work.
//
//   m_thumbnailLoad.start<QImage>([path] { return decodeThumbnail(path); },    // worker thread
//                                 [this](QImage image) { view->setImage(image); });   // main thread
//
// start(), cancel() and isLoading() are called on the main thread; the work gets only what it
// captures and must touch no window. Every piece of work runs under a DecodeCancel scope of its
// flag: a picture it decodes is given up once the load is superseded, cancelled or the
// application ends. The application ends the workers before its objects go (finishAll()). What a
// worker holds of a load (its work and what the work was given, its delivery) is let go through
// the window loads' keeper (share(), engine/pipeline/WorkerShare.h): a worker that comes back after
// the end gave it up frees none of it.

#include "engine/pipeline/WorkerShare.h"
#include "platform/imageio/DecodeCancel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qz {

class BackgroundLoad
{
public:
    BackgroundLoad() = default;
    ~BackgroundLoad() { cancel(); }
    BackgroundLoad(const BackgroundLoad &) = delete;
    BackgroundLoad &operator=(const BackgroundLoad &) = delete;

    template <typename Result>
    void start(std::function<Result()> work, std::function<void(Result)> deliver)
    {
        startWatched<Result>([work = std::move(work)](const std::atomic<bool> &) { return work(); },
                             std::move(deliver));
    }

    // The same, for work that looks whether it is still wanted: the flag it gets turns true when
    // the load is superseded or cancelled, or the application ends, so that a long piece of work
    // (waiting for memory, drawing) stops early; its result is dropped anyway.
    template <typename Result>
    void startWatched(std::function<Result(const std::atomic<bool> &dropped)> work, std::function<void(Result)> deliver)
    {
        const quint64 ticket = ++m_state->ticket;
        dropCurrent();
        if (finished()) {
            m_state->loading = false;
            return;   // the application is ending
        }
        m_state->loading = true;
        const std::shared_ptr<std::atomic<bool>> dropped = watchedFlag();
        m_state->current = dropped;
        const auto task = share(std::make_shared<Task<Result>>(Task<Result>{m_state, ticket, dropped, std::move(work),
                                                                            std::move(deliver)}));
        pool().start([task] {
            if (task->state->ticket.load() != task->ticket || task->dropped->load())
                return;   // superseded before it began, or the application is ending
            std::optional<Result> result;
            {
                const DecodeCancel::Scope giveUp(task->dropped.get());
                result.emplace(task->work(*task->dropped));
            }
            QCoreApplication *application = QCoreApplication::instance();
            if (!application || task->dropped->load() || task->state->ticket.load() != task->ticket)
                return;
            QMetaObject::invokeMethod(
                application,
                [state = task->state, ticket = task->ticket, deliver = task->deliver, result = std::move(*result)] {
                    // Superseded or cancelled while the result was on its way.
                    if (state->ticket.load() != ticket)
                        return;
                    state->loading = false;
                    deliver(result);
                },
                Qt::QueuedConnection);
        });
    }

    // Nothing under way is delivered any more.
    void cancel()
    {
        ++m_state->ticket;
        dropCurrent();
        m_state->loading = false;
    }

    // True from a start until its result was delivered or dropped by cancel().
    bool isLoading() const { return m_state->loading; }

    // The workers of every window's loads: two, so that a thumbnail and a preview go side by side.
    static QThreadPool &pool();
    // At the application's end, before its objects go: the flag of every load is raised, loads not
    // begun are dropped, and later starts do nothing (main thread). The work under way gives its
    // picture up within a fraction of a second and is waited for, up to `graceMs`; a decoder that
    // cannot be given up is not waited for longer, and what the work left shares is kept for good.
    // True when no work is left running.
    static bool finishAll(int graceMs = kEndGraceMs);
    // Whether finishAll() has run.
    static bool finished();
    // Whether work of a window load (this class's or another pool's that finishes with the
    // application) still runs.
    static bool anyRunning();

    // For the loads of a window that keeps a pool of its own (the light table's): a flag that the
    // application's end raises, for the work's DecodeCancel scope, and the pool, which finishAll()
    // clears and waits for with this class's.
    static std::shared_ptr<std::atomic<bool>> newEndFlag() { return watchedFlag(); }
    static void finishWithApplication(QThreadPool &pool);
    // A reference that work on one of these workers (this class's, another pool's that finishes
    // with the application) holds to what it shares: let go through their keeper, which keeps it
    // for good once finishAll() has given the work up.
    template <typename T>
    static pipeline::WorkerShare<T> share(std::shared_ptr<T> shared)
    {
        return pipeline::WorkerShare<T>(keeper(), std::move(shared));
    }

    // How long the application's end waits for work that has been told to give up.
    static constexpr int kEndGraceMs = 750;

private:
    struct State;
    // What the worker holds of one start.
    template <typename Result>
    struct Task {
        std::shared_ptr<State> state;
        quint64 ticket;
        std::shared_ptr<std::atomic<bool>> dropped;
        std::function<Result(const std::atomic<bool> &dropped)> work;
        std::function<void(Result)> deliver;
    };
    struct State {
        std::atomic<quint64> ticket{0};
        bool loading = false;   // main thread only
        std::shared_ptr<std::atomic<bool>> current;   // the flag of the latest start (main thread)
    };
    void dropCurrent()
    {
        if (m_state->current)
            m_state->current->store(true);
        m_state->current.reset();
    }
    // A new flag of a start, which finishAll() sets too.
    static std::shared_ptr<std::atomic<bool>> watchedFlag();
    static const std::shared_ptr<pipeline::WorkerShareKeeper> &keeper();
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace qz
