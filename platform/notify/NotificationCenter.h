#pragma once

// Notifications by name between subsystems. A notification posted on the main thread reaches its
// observers at once; one posted on another thread is delivered on the main thread's event loop.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace qz {

struct Notification {
    QString name;
    QPointer<QObject> sender;
    QVariantMap userInfo;
};

class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Observes notifications of the name (every name when empty), optionally only from one sender.
    // The observation ends when the context object is destroyed or removeObserver is called.
    int addObserver(const QString &name, QObject *context, Handler handler, QObject *sender = nullptr);
    void removeObserver(int token);
    void removeObservers(QObject *context);

    void post(const QString &name, QObject *sender = nullptr, const QVariantMap &userInfo = QVariantMap());

private:
    NotificationCenter() = default;
    void deliver(const Notification &notification);

    struct Entry;
    struct Registry;
    Registry &registry();
};

} // namespace qz
