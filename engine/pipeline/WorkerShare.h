#pragma once

// What work on a worker thread shares with the application: a run's renderers and their drawers,
// the renderer a window's preview or an export draws with, the request a piece of work hands back
// (with what its window gave it). One rule for every kind of worker (a run's, a window's load, an
// export): each reference a worker holds is a WorkerShare of the keeper of the workers the end
// gives up together (a run's pool; the window loads' and exports' pools), and the last one let go
// frees what it refers to where it is, on the worker. Once the application's end has given that
// work up (a worker still inside a decoder that cannot be given up after the grace), the keeper
// keeps what is let go from then on for good: a worker that comes back after the end frees
// nothing of a renderer, a font or an image while the application's objects go on the main
// thread. What a worker lets go while the end takes over is freed before the end goes on, never
// beside it.
//
//   const auto keeper = std::make_shared<WorkerShareKeeper>();          // one per pool the end gives up
//   WorkerShare<Renderer> renderer(keeper, std::make_shared<Renderer>(settings));
//   pool.start([renderer] { renderer->draw(); });   // the worker's reference, let go on the worker
//   ...
//   if (!pool.waitForDone(graceMs))                 // at the end, main thread
//       keeper->keepForGood();
//
// References held on the main thread may be plain std::shared_ptr copies: the main thread frees
// nothing off the main thread.

#include <QRecursiveMutex>

#include <memory>
#include <utility>
#include <vector>

namespace qz::pipeline {

class WorkerShareKeeper : public std::enable_shared_from_this<WorkerShareKeeper>
{
public:
    WorkerShareKeeper() = default;
    WorkerShareKeeper(const WorkerShareKeeper &) = delete;
    WorkerShareKeeper &operator=(const WorkerShareKeeper &) = delete;

    // From now on nothing let go through this keeper is freed, for as long as the process runs
    // (the keeper itself included). A letting go under way ends first. The keeper is made with
    // std::make_shared.
    void keepForGood();
    // One reference let go: freed (when it was the last) unless the keeper keeps for good.
    void letGo(std::shared_ptr<const void> reference);

private:
    mutable QRecursiveMutex m_mutex;   // what is freed may hold shares of its own
    bool m_forGood = false;
    std::vector<std::shared_ptr<const void>> m_kept;
};

// A reference to what work shares, let go through its keeper.
template <typename T>
class WorkerShare
{
public:
    WorkerShare() = default;
    WorkerShare(std::shared_ptr<WorkerShareKeeper> keeper, std::shared_ptr<T> shared)
        : m_keeper(std::move(keeper))
        , m_shared(std::move(shared))
    {
    }
    WorkerShare(const WorkerShare &other) = default;
    WorkerShare(WorkerShare &&other) noexcept
        : m_keeper(std::exchange(other.m_keeper, {}))
        , m_shared(std::exchange(other.m_shared, {}))
    {
    }
    WorkerShare &operator=(WorkerShare other) noexcept
    {
        std::swap(m_keeper, other.m_keeper);
        std::swap(m_shared, other.m_shared);
        return *this;
    }
    ~WorkerShare() { reset(); }

    void reset()
    {
        std::shared_ptr<T> shared = std::exchange(m_shared, {});
        const std::shared_ptr<WorkerShareKeeper> keeper = std::exchange(m_keeper, {});
        if (keeper)
            keeper->letGo(std::move(shared));
    }

    T *get() const { return m_shared.get(); }
    T &operator*() const { return *m_shared; }
    T *operator->() const { return m_shared.get(); }
    explicit operator bool() const { return bool(m_shared); }

private:
    std::shared_ptr<WorkerShareKeeper> m_keeper;
    std::shared_ptr<T> m_shared;
};

} // namespace qz::pipeline
