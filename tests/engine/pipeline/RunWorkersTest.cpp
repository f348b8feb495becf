// The pools of ended runs at the application's end: a worker done within the grace lets its pool
// and what it shared with its run go; a worker still busy after it (inside a decode that cannot be
// given up) is left, and what it shares is held from then on, so that the worker, coming back
// while the application's objects go, frees none of it.

#include "engine/pipeline/RunWorkers.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

using namespace qz;

namespace {

// What a run's workers share with it; says when it goes.
struct RunShared {
    explicit RunShared(std::atomic<bool> *gone)
        : gone(gone)
    {
    }
    ~RunShared() { *gone = true; }
    std::atomic<bool> *gone;
};

} // namespace

TEST(LeftoverWorkers, AtTheEndAWorkerBusyPastTheGraceIsLeftAndWhatItSharesIsHeld)
{
    struct Case {
        const char *name;
        bool busyPastTheGrace;
    };
    for (const Case &c : {Case{"done within the grace", false}, Case{"still decoding after it", true}}) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> gone{false};
        QSemaphore started;
        QSemaphore letGo;
        auto shared = std::make_shared<RunShared>(&gone);
        auto pool = std::make_unique<QThreadPool>();
        pool->start([shared, &started, &letGo] {
            started.release();
            letGo.acquire();
        });
        started.acquire();
        qz::pipeline::keepLeftoverWorkers(std::move(pool), shared);
        shared.reset();   // the run has ended: its worker holds what they share
        if (!c.busyPastTheGrace)
            letGo.release();

        const bool done = qz::pipeline::finishLeftoverWorkers(c.busyPastTheGrace ? 100 : -1);

        EXPECT_EQ(done, !c.busyPastTheGrace);
        EXPECT_EQ(qz::pipeline::leftoverWorkersBusy(), c.busyPastTheGrace ? 1 : 0);
        if (!c.busyPastTheGrace) {
            EXPECT_TRUE(gone) << "what the run shared outlived its workers";
            continue;
        }
        // The decode comes back after the end: the worker finishes, and frees nothing of its run.
        letGo.release();
        const QDeadlineTimer limit(30000);
        while (qz::pipeline::leftoverWorkersBusy() > 0 && !limit.hasExpired())
            QThread::yieldCurrentThread();
        EXPECT_EQ(qz::pipeline::leftoverWorkersBusy(), 0);
        EXPECT_FALSE(gone) << "the worker left at the end freed what its run shared";
        // A later end does not wait for it again.
        EXPECT_TRUE(qz::pipeline::finishLeftoverWorkers(0));
    }
}
