/*
 * Hands named notifications to the handlers registered for them. Registrations live in one
 * process-wide registry behind a mutex. Posting goes through dispatch, which delivers at once on
 * the application's thread and queues the delivery there from other threads. The delivery copies
 * the matching handlers under the lock and calls them after releasing it, so a handler may itself
 * post, add or remove observers.
 */
#include "platform/notify/NotificationCenter.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <vector>

namespace qz {

struct NotificationCenter::Entry {
    int token = 0;
    QString name;
    QPointer<QObject> context;
    // Tells an observer registered without a context, which stays until removed, from one whose
    // context has been destroyed; the QPointer is null in both cases.
    bool hasContext = false;
    QPointer<QObject> sender;
    bool hasSender = false;
    Handler handler;
};

struct NotificationCenter::Registry {
    QMutex mutex;
    std::vector<Entry> entries;
    // Changed under the mutex; the first token handed out is 1.
    int nextToken = 1;
    // Deliveries under way (nested when an observer posts in turn).
    std::atomic<int> delivering{0};
};

NotificationCenter::Registry &NotificationCenter::registry()
{
    static Registry registry;
    return registry;
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(const QString &name, QObject *context, Handler handler, QObject *sender)
{
    Registry &reg = registry();
    QMutexLocker lock(&reg.mutex);
    Entry entry;
    entry.token = reg.nextToken++;
    entry.name = name;
    entry.context = context;
    entry.hasContext = context != nullptr;
    entry.sender = sender;
    entry.hasSender = sender != nullptr;
    entry.handler = std::move(handler);
    reg.entries.push_back(std::move(entry));
    // The lock is still held, so the last entry is the one just added.
    return reg.entries.back().token;
}

void NotificationCenter::removeObserver(int token)
{
    Registry &reg = registry();
    QMutexLocker lock(&reg.mutex);
    std::erase_if(reg.entries, [token](const Entry &e) { return e.token == token; });
}

void NotificationCenter::removeObservers(QObject *context)
{
    Registry &reg = registry();
    QMutexLocker lock(&reg.mutex);
    // The hasContext test keeps observers registered without a context when a null pointer is
    // passed.
    std::erase_if(reg.entries, [context](const Entry &e) { return e.hasContext && e.context == context; });
}

void NotificationCenter::post(const QString &name, QObject *sender, const QVariantMap &userInfo)
{
    dispatch(Notification{name, sender, userInfo, QVariant()});
}

void NotificationCenter::postObject(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    dispatch(Notification{name, nullptr, userInfo, object});
}

void NotificationCenter::dispatch(const Notification &notification)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue on, so the handlers run on the
    // posting thread.
    if (!app || QThread::currentThread() == app->thread()) {
        deliver(notification);
        return;
    }
    // The lambda holds its own copy of the notification, as the poster's may be gone by the time
    // it runs.
    QMetaObject::invokeMethod(app, [this, notification] { deliver(notification); }, Qt::QueuedConnection);
}

void NotificationCenter::deliver(const Notification &notification)
{
    struct Target {
        bool hasContext;
        QPointer<QObject> context;
        Handler handler;
    };
    std::vector<Target> targets;
    {
        Registry &reg = registry();
        QMutexLocker lock(&reg.mutex);
        // Entries of destroyed contexts are cleared out here, at the next delivery, not at the
        // moment of destruction.
        std::erase_if(reg.entries, [](const Entry &e) { return e.hasContext && e.context.isNull(); });
        for (const Entry &entry : reg.entries) {
            if (!entry.name.isEmpty() && entry.name != notification.name)
                continue;
            if (entry.hasSender && entry.sender != notification.sender)
                continue;
            // The handler is copied, so one that removes its own registration is not destroyed
            // while running. Additions and removals made by handlers take effect from the next
            // delivery.
            targets.push_back(Target{entry.hasContext, entry.context, entry.handler});
        }
    }
    // Counted down however an observer leaves (an exception of a handler passes through).
    struct DeliveryScope {
        std::atomic<int> &depth;
        // A counter and not a flag: when an observer posts in turn, the depth goes 1, 2, 1, and
        // the outer delivery still counts as under way.
        explicit DeliveryScope(std::atomic<int> &d) : depth(d) { ++depth; }
        ~DeliveryScope() { --depth; }
    } scope(registry().delivering);
    for (const Target &target : targets) {
        if (target.hasContext && target.context.isNull())
            continue;   // destroyed by an earlier observer of the same notification
        target.handler(notification);
    }
}

bool NotificationCenter::isDelivering() const
{
    return registry().delivering.load() > 0;
}

} // namespace qz
