#pragma once

// Runs the event loop until the calls queued before it have run, and those they queued in turn,
// `turns` deep: what a call, a timer due now or an event already in hand would start has started.
// For the checks that something did not happen, in place of a pause.
//
//     controller->refuseSomething();
//     ASSERT_TRUE(waitForQueuedCalls());
//     EXPECT_FALSE(controller->isRunning());
//
// Header only.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>

#include <functional>

namespace qz::test {

inline bool waitForQueuedCalls(int turns = 2, int timeoutMs = 60000)
{
    // Queued behind whatever is queued now; each turn queues the next behind what that one queued.
    QObject context;
    int ran = 0;
    std::function<void()> queue;
    queue = [&] {
        QMetaObject::invokeMethod(
            &context,
            [&] {
                if (++ran < turns)
                    queue();
            },
            Qt::QueuedConnection);
    };
    queue();
    const QDeadlineTimer deadline(timeoutMs);
    while (ran < turns && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return ran >= turns;
}

} // namespace qz::test
