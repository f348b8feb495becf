#pragma once

// Notifications by name between subsystems. A notification posted on the main thread reaches its
// observers at once; one posted on another thread is delivered on the main thread's event loop.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace qz {

struct Notification {
    QString name;
    QPointer<QObject> sender;
    QVariantMap userInfo;
    // A value as the notification's object, for a poster that is no object (a text, a number).
    QVariant object;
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
    // Posts with a value as the notification's object and no sender.
    void postObject(const QString &name, const QVariant &object, const QVariantMap &userInfo = QVariantMap());

    // True while a notification is being handed to its observers, so that an observer (or what it
    // calls) can tell it runs inside a delivery, and a request made from there can wait for the
    // next turn of the event loop.
    bool isDelivering() const;

private:
    NotificationCenter() = default;
    void dispatch(const Notification &notification);
    void deliver(const Notification &notification);

    struct Entry;
    struct Registry;
    static Registry &registry();
};

} // namespace qz
