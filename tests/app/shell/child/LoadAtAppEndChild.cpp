// A program other than the application (a tool, a test executable) that ends its application
// object while a window's load still works on a worker, without ending the loads itself. It prints
// whether the work had ended, with the application object still there, by the time the object went.
// Given "waiting-for-memory", the work waits for memory of the decode budget that the program
// holds for as long as it runs, as a preview waits while a run holds it: the program prints
// whether the work gave its wait up when the application object went.
// The tests that start it are in tests/app/shell/QuitTest.cpp and LoadsAtTheEndTest.cpp.

#include "app/metadata/BackgroundLoad.h"
#include "engine/pipeline/DecodeBudget.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// The work waits for memory held elsewhere until its flag says it is no longer wanted.
int waitForMemoryHeldElsewhere(int &argc, char **argv)
{
    qz::DecodeBudget &budget = qz::DecodeBudget::shared();
    const qz::DecodeBudget::Lease held = budget.admit(budget.nextTicket(), budget.limit());
    std::atomic<bool> begun{false};
    std::atomic<bool> gaveUp{false};
    std::atomic<bool> applicationThere{false};
    qz::BackgroundLoad load;
    {
        QGuiApplication app(argc, argv);
        load.startWatched<int>(
            [&](const std::atomic<bool> &dropped) {
                begun = true;
                qz::DecodeBudget &shared = qz::DecodeBudget::shared();
                const qz::DecodeBudget::Lease lease = shared.admit(shared.nextTicket(), 1024, &dropped);
                gaveUp = !lease;
                applicationThere = QCoreApplication::instance() != nullptr;
                return 0;
            },
            [](int) {});
        while (!begun)
            QThread::msleep(1);
    }
    std::printf("the load's wait for memory %s\n",
                !gaveUp ? "was not given up" : applicationThere ? "was given up, the object still there" : "was given up without the object");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "waiting-for-memory") == 0)
        return waitForMemoryHeldElsewhere(argc, argv);
    std::atomic<bool> begun{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> applicationThere{false};
    qz::BackgroundLoad load;
    {
        QGuiApplication app(argc, argv);
        load.start<int>(
            [&] {
                begun = true;
                // Still at work when the application object begins to go (or, should that never
                // come, for half a minute).
                const QDeadlineTimer limit(30000);
                while (!qz::BackgroundLoad::finished() && !limit.hasExpired())
                    QThread::msleep(1);
                applicationThere = QCoreApplication::instance() != nullptr;
                ended = true;
                return 0;
            },
            [](int) {});
        while (!begun)
            QThread::msleep(1);
    }
    std::printf("the load's work %s when the application object went\n",
                !ended ? "was still running" : applicationThere ? "had ended, the object still there" : "had ended without the object");
    std::fflush(stdout);
    qz::BackgroundLoad::pool().waitForDone();
    return 0;
}
