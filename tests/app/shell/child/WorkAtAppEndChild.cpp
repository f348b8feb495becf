// The application's end (ApplicationEnd::finishWork) meeting work that is still busy on workers.
//
//   qz_work_at_app_end_child held window|export|run
//     One piece of work of that kind (a window's preview, an export the user asked for, an image
//     of an ended run) is busy past the end's grace; once the end has given it up, it comes back.
//     Prints "the end gave the work up: yes|no" and then what became of what the work shares with
//     the application (the renderer a preview or an export draws with, what a run's workers
//     share): "what the work shares: kept|freed on the main thread|freed on a worker".
//   qz_work_at_app_end_child grace
//     A window's load and a run's worker are both busy past the grace: prints "the end waited N ms
//     for the work it gave up, grace G ms".
//   qz_work_at_app_end_child left
//     Only a run's worker is busy: prints "work left: yes|no" as main() would decide before its end.
//
// The test that starts it is tests/app/shell/WorkersAtTheEndTest.cpp.

#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/PreviewDrawing.h"
#include "app/shell/ApplicationEnd.h"
#include "app/sharing/UserExports.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/pipeline/WorkerShare.h"
#include "platform/text/AttributedString.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

enum class Fate { Kept, FreedOnTheMainThread, FreedOnAWorker };

std::thread::id g_mainThread;
std::atomic<Fate> g_fate{Fate::Kept};

void freed()
{
    g_fate = std::this_thread::get_id() == g_mainThread ? Fate::FreedOnTheMainThread : Fate::FreedOnAWorker;
}

// Stands for what an image of a run shares with the run (its renderers): says on which thread it
// was freed.
struct Shared {
    ~Shared() { freed(); }
};

// Gives the worker's renderer a part that says on which thread the renderer was freed.
void watchRenderer(qz::PreviewWorker &worker)
{
    worker.renderer().attributedString = std::shared_ptr<qz::AttributedString>(new qz::AttributedString,
                                                                               [](qz::AttributedString *text) {
                                                                                   freed();
                                                                                   delete text;
                                                                               });
}

// A worker held until let go, so that it is busy past the end's grace.
struct Hold {
    QSemaphore begun;
    QSemaphore letGo;
    // Called on the worker.
    void work()
    {
        begun.release();
        static_cast<void>(letGo.tryAcquire(1, 120000));
    }
};

// A run's pool with one worker held, kept as an ended run keeps it. The worker holds `shared`.
void leaveARunsWorker(const std::shared_ptr<Hold> &hold, const std::shared_ptr<Shared> &what)
{
    const auto keeper = std::make_shared<qz::pipeline::WorkerShareKeeper>();
    const qz::pipeline::WorkerShare<Shared> shared(keeper, what);
    auto pool = std::make_unique<QThreadPool>();
    pool->start([hold, shared] { hold->work(); });
    hold->begun.acquire();
    qz::pipeline::keepLeftoverWorkers(std::move(pool), keeper);
}

// A window's preview with its worker held; its renderer is watched.
void holdAWindowsPreview(qz::PreviewDrawing &drawing, const std::shared_ptr<Hold> &hold)
{
    drawing.start<int>(
        [hold](qz::PreviewWorker &worker) {
            watchRenderer(worker);
            hold->work();
            return 0;
        },
        [](int) {});
    hold->begun.acquire();
}

// An export the user asked for, its drawing held; its renderer is watched.
void holdAnExport(const std::shared_ptr<Hold> &hold)
{
    qz::shell::UserExports::Request request;
    request.kind = qz::shell::UserExports::Kind::Save;
    request.work = [hold](qz::PreviewWorker &worker) {
        watchRenderer(worker);
        hold->work();
        return qz::shell::UserExports::Made{};
    };
    qz::shell::UserExports::start(std::move(request));
    hold->begun.acquire();
}

// Waits until no worker of a window's load, an export or a run is busy any more.
bool workersDone()
{
    const QDeadlineTimer limit(60000);
    while ((qz::BackgroundLoad::anyRunning() || qz::pipeline::leftoverWorkersBusy() > 0) && !limit.hasExpired())
        QThread::msleep(5);
    return !qz::BackgroundLoad::anyRunning() && qz::pipeline::leftoverWorkersBusy() == 0;
}

int heldPastTheEnd(const char *kind)
{
    auto hold = std::make_shared<Hold>();
    qz::PreviewDrawing drawing;
    if (std::strcmp(kind, "window") == 0)
        holdAWindowsPreview(drawing, hold);
    else if (std::strcmp(kind, "export") == 0)
        holdAnExport(hold);
    else if (std::strcmp(kind, "run") == 0)
        leaveARunsWorker(hold, std::make_shared<Shared>());
    else
        return 2;
    // The user's exports are not waited for here: the held one is given up at once.
    const bool done = qz::shell::ApplicationEnd::finishWork(0);
    std::printf("the end gave the work up: %s\n", done ? "no" : "yes");
    hold->letGo.release();
    if (!workersDone()) {
        std::puts("the workers never came back");
        return 3;
    }
    const Fate fate = g_fate.load();
    std::printf("what the work shares: %s\n", fate == Fate::Kept                   ? "kept"
                                              : fate == Fate::FreedOnTheMainThread ? "freed on the main thread"
                                                                                   : "freed on a worker");
    std::fflush(stdout);
    return 0;
}

int oneGrace()
{
    auto window = std::make_shared<Hold>();
    auto run = std::make_shared<Hold>();
    qz::BackgroundLoad load;
    load.start<int>(
        [window] {
            window->work();
            return 0;
        },
        [](int) {});
    window->begun.acquire();
    leaveARunsWorker(run, std::make_shared<Shared>());
    QElapsedTimer waited;
    waited.start();
    static_cast<void>(qz::shell::ApplicationEnd::finishWork(0));
    std::printf("the end waited %lld ms for the work it gave up, grace %d ms\n", waited.elapsed(),
                qz::shell::ApplicationEnd::graceMs());
    std::fflush(stdout);
    window->letGo.release();
    run->letGo.release();
    return workersDone() ? 0 : 3;
}

int workLeft()
{
    auto run = std::make_shared<Hold>();
    leaveARunsWorker(run, std::make_shared<Shared>());
    std::printf("work left: %s\n", qz::shell::ApplicationEnd::workLeft() ? "yes" : "no");
    std::fflush(stdout);
    run->letGo.release();
    return workersDone() ? 0 : 3;
}

} // namespace

int main(int argc, char *argv[])
{
    g_mainThread = std::this_thread::get_id();
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "held") == 0)
        return heldPastTheEnd(argv[2]);
    if (argc > 1 && std::strcmp(argv[1], "grace") == 0)
        return oneGrace();
    if (argc > 1 && std::strcmp(argv[1], "left") == 0)
        return workLeft();
    std::fputs("usage: qz_work_at_app_end_child held window|export|run | grace | left\n", stderr);
    return 2;
}
