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
// captures and must touch no window. The application ends the workers before its objects go
// (finishAll()).

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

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
        const std::shared_ptr<State> state = m_state;
        const std::shared_ptr<std::atomic<bool>> dropped = watchedFlag();
        m_state->current = dropped;
        pool().start([state, ticket, dropped, work = std::move(work), deliver = std::move(deliver)] {
            if (state->ticket.load() != ticket)
                return;   // superseded before it began
            Result result = work(*dropped);
            QCoreApplication *application = QCoreApplication::instance();
            if (!application || state->ticket.load() != ticket)
                return;
            QMetaObject::invokeMethod(
                application,
                [state, ticket, deliver, result = std::move(result)] {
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
    // At the application's end, before its objects go: loads not begun are dropped, the work under
    // way is waited for, and later starts do nothing (main thread).
    static void finishAll();
    // Whether finishAll() has run.
    static bool finished();

private:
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
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace qz
