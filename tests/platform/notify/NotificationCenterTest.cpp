/*
 * Registers callbacks on the shared notification center, posts to it and compares what the
 * callbacks collected. A callback is chosen by name and, when one was given, by sender, and it
 * lives no longer than its context object. Posts made on the main thread must have been delivered
 * by the time the call returns, while one from a worker needs a running event loop. Because the
 * tests share one center, observers are taken off again, by context, by token or by the context's
 * destruction.
 */
#include "platform/notify/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

using qz::Notification;
using qz::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndSender)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject context;
    QObject senderA;
    QObject senderB;
    QStringList seen;
    // The name and the path are joined, so one string proves that both arrived:
    // "LoadImageDidFinish" and ":/x" give "LoadImageDidFinish:/x".
    center.addObserver(QStringLiteral("LoadImageDidFinish"), &context,
                       [&](const Notification &n) { seen << n.name + n.userInfo.value(QStringLiteral("path")).toString(); });
    center.addObserver(QStringLiteral("ReloadImageFinishInput"), &context,
                       [&](const Notification &) { seen << QStringLiteral("fromA"); }, &senderA);
    center.post(QStringLiteral("LoadImageDidFinish"), nullptr, {{QStringLiteral("path"), QStringLiteral(":/x")}});
    // Same name, other sender: the observer bound to senderA stays silent, or "fromA" would be
    // seen twice.
    center.post(QStringLiteral("ReloadImageFinishInput"), &senderB);
    center.post(QStringLiteral("ReloadImageFinishInput"), &senderA);
    center.post(QStringLiteral("Other"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("LoadImageDidFinish:/x"), QStringLiteral("fromA")}));
    center.removeObservers(&context);
}

TEST(NotificationCenter, AValueObjectTravelsWithoutASender)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject context;
    QObject sender;
    QList<Notification> seen;
    center.addObserver(QStringLiteral("token"), &context, [&](const Notification &n) { seen << n; });
    // An observer of one sender does not hear a notification posted with a value object.
    center.addObserver(QStringLiteral("token"), &context, [&](const Notification &) { seen << Notification{}; }, &sender);
    center.postObject(QStringLiteral("token"), QStringLiteral("abc"), {{QStringLiteral("state"), QStringLiteral("s")}});
    center.post(QStringLiteral("token"));
    // One entry for each post; a call of the sender-bound observer would add an empty
    // Notification. at(0) and at(1) below need both entries, hence ASSERT.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0).object, QVariant(QStringLiteral("abc")));
    EXPECT_EQ(seen.at(0).userInfo.value(QStringLiteral("state")), QVariant(QStringLiteral("s")));
    EXPECT_TRUE(seen.at(0).sender.isNull());
    EXPECT_FALSE(seen.at(1).object.isValid());
    center.removeObservers(&context);
}

TEST(NotificationCenter, ObservationEndsWithItsContext)
{
    auto &center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        QObject context;
        center.addObserver(QStringLiteral("n"), &context, [&](const Notification &) { ++calls; });
        center.post(QStringLiteral("n"));
    }
    // The context died with the block above, so this post must leave the count at 1.
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 1);

    QObject kept;
    const int token = center.addObserver(QStringLiteral("n"), &kept, [&](const Notification &) { ++calls; });
    // kept is still alive here, so only the token can end this observation.
    center.removeObserver(token);
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, PostsFromOtherThreadsArriveOnTheMainThread)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject context;
    QThread *deliveredOn = nullptr;
    QEventLoop loop;
    center.addObserver(QStringLiteral("bg"), &context, [&](const Notification &) {
        deliveredOn = QThread::currentThread();
        loop.quit();
    });
    std::unique_ptr<QThread> worker(QThread::create([] { NotificationCenter::defaultCenter().post(QStringLiteral("bg")); }));
    worker->start();
    // Ends the loop after five seconds if nothing arrives; deliveredOn is then still null and the
    // expectation fails instead of hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    // The thread must have finished before unique_ptr deletes its object.
    worker->wait();
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    center.removeObservers(&context);
}

TEST(NotificationCenter, TellsWhetherADeliveryIsUnderWay)
{
    auto &center = NotificationCenter::defaultCenter();
    QObject context;
    QList<bool> seen;
    center.addObserver(QStringLiteral("outer"), &context, [&](const Notification &) {
        seen << center.isDelivering();
        // The nested delivery begins and ends here; a plain flag cleared at its end would make the
        // third entry false.
        center.post(QStringLiteral("inner"));
        // Still inside the outer delivery once the nested one has ended.
        seen << center.isDelivering();
    });
    center.addObserver(QStringLiteral("inner"), &context, [&](const Notification &) { seen << center.isDelivering(); });
    EXPECT_FALSE(center.isDelivering());
    center.post(QStringLiteral("outer"));
    EXPECT_FALSE(center.isDelivering());
    // A notification without observers is no delivery left open either.
    center.post(QStringLiteral("nobody listens"));
    EXPECT_FALSE(center.isDelivering());
    EXPECT_EQ(seen, (QList<bool>{true, true, true}));
    center.removeObservers(&context);
}
