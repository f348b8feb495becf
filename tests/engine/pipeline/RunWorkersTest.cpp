// The pools of ended runs at the application's end: a worker done within the grace lets its pool
// and what it shared with its run go; a worker still busy after it (inside a decode that cannot be
// given up) is left, and its keeper keeps what it shares from then on, so that the worker, coming
// back while the application's objects go, frees none of it.

#include "engine/pipeline/RunWorkers.h"
#include "engine/pipeline/WorkerShare.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

using namespace qz;
using namespace qz::test;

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

// A pool whose one worker is held until the test lets it go; the worker holds `shared`.
struct HeldPool {
    struct Gates {
        QSemaphore started;
        QSemaphore letGo;
    };
    std::unique_ptr<QThreadPool> pool = std::make_unique<QThreadPool>();
    std::shared_ptr<Gates> gates = std::make_shared<Gates>();
    void letGo() { gates->letGo.release(); }
};

// Starts the held worker; a failure when it never started.
::testing::AssertionResult startHeld(HeldPool &held, const qz::pipeline::WorkerShare<RunShared> &shared)
{
    held.pool->start([shared, gates = held.gates] {
        gates->started.release();
        static_cast<void>(gates->letGo.tryAcquire(1, 120000));
    });
    if (!held.gates->started.tryAcquire(1, 60000))
        return ::testing::AssertionFailure() << "the worker never started";
    return ::testing::AssertionSuccess();
}

// Waits until no kept pool has a worker busy; false after a minute.
bool leftoverWorkersDone()
{
    const QDeadlineTimer limit(60000);
    while (qz::pipeline::leftoverWorkersBusy() > 0 && !limit.hasExpired())
        QThread::yieldCurrentThread();
    return qz::pipeline::leftoverWorkersBusy() == 0;
}

} // namespace

TEST(LeftoverWorkers, AtTheEndAWorkerBusyPastTheGraceIsLeftAndWhatItSharesIsHeld)
{
    struct Case : NamedCase {
        bool busyPastTheGrace;
    };
    for (const Case &c : {Case{{"done within the grace"}, false}, Case{{"still decoding after it"}, true}}) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> gone{false};
        HeldPool held;
        const auto keeper = std::make_shared<qz::pipeline::WorkerShareKeeper>();
        qz::pipeline::WorkerShare<RunShared> shared(keeper, std::make_shared<RunShared>(&gone));
        ASSERT_TRUE(startHeld(held, shared));
        qz::pipeline::keepLeftoverWorkers(std::move(held.pool), keeper);
        shared.reset();   // the run has ended: its worker holds what they share
        if (!c.busyPastTheGrace)
            held.letGo();

        const bool done = qz::pipeline::finishLeftoverWorkers(c.busyPastTheGrace ? 100 : 60000);

        EXPECT_EQ(done, !c.busyPastTheGrace);
        EXPECT_EQ(qz::pipeline::leftoverWorkersBusy(), c.busyPastTheGrace ? 1 : 0);
        if (!c.busyPastTheGrace) {
            EXPECT_TRUE(gone) << "what the run shared outlived its workers";
            continue;
        }
        // The decode comes back after the end: the worker finishes, and frees nothing of its run.
        held.letGo();
        ASSERT_TRUE(leftoverWorkersDone()) << "the worker left at the end never came back";
        EXPECT_FALSE(gone) << "the worker left at the end freed what its run shared";
        // A later end does not wait for it again.
        EXPECT_TRUE(qz::pipeline::finishLeftoverWorkers(0));
    }
}

// Two ended runs each with a worker busy past the grace: the end waits one grace for both
// together, not one each.
TEST(LeftoverWorkers, TwoBusyPoolsAreGivenOneGraceTogether)
{
    constexpr int kGraceMs = 400;
    std::atomic<bool> gone{false};
    HeldPool first;
    HeldPool second;
    for (HeldPool *held : {&first, &second}) {
        const auto keeper = std::make_shared<qz::pipeline::WorkerShareKeeper>();
        ASSERT_TRUE(startHeld(*held, qz::pipeline::WorkerShare<RunShared>(keeper, std::make_shared<RunShared>(&gone))));
        qz::pipeline::keepLeftoverWorkers(std::move(held->pool), keeper);
    }
    QElapsedTimer waited;
    waited.start();

    EXPECT_FALSE(qz::pipeline::finishLeftoverWorkers(kGraceMs));

    const qint64 elapsed = waited.elapsed();
    EXPECT_GE(elapsed, kGraceMs) << "the busy workers were not given the grace";
    EXPECT_LT(elapsed, 2 * kGraceMs) << "each pool was given a grace of its own";
    EXPECT_EQ(qz::pipeline::leftoverWorkersBusy(), 2);
    first.letGo();
    second.letGo();
    ASSERT_TRUE(leftoverWorkersDone()) << "the workers left at the end never came back";
    EXPECT_FALSE(gone) << "a worker left at the end freed what its run shared";
}
