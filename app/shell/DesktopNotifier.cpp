/*
 * Shows user notifications through the desktop's notification service on the session bus. post
 * first asks whether the service is there and otherwise writes the title to the log. The call
 * itself is asynchronous, so a failure turns up later, in the watcher's handler, and is only
 * logged.
 */
#include "app/shell/DesktopNotifier.h"

#include "app/shell/ShellLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace qz::shell {

const QString &DesktopNotifier::serviceName()
{
    static const QString name = QStringLiteral("org.freedesktop.Notifications");
    return name;
}

const QString &DesktopNotifier::objectPath()
{
    static const QString path = QStringLiteral("/org/freedesktop/Notifications");
    return path;
}

const QString &DesktopNotifier::soundName()
{
    static const QString name = QStringLiteral("message-new-instant");
    return name;
}

// Empty parts are left out, so a notification with only an informative text does not start with a
// blank line.
QString DesktopNotifier::bodyOf(const ui::UserNotification &notification)
{
    QStringList lines;
    if (!notification.subtitle.isEmpty())
        lines.append(notification.subtitle);
    if (!notification.informativeText.isEmpty())
        lines.append(notification.informativeText);
    return lines.join(QLatin1Char('\n'));
}

void DesktopNotifier::post(const ui::UserNotification &notification)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // interface() is null without a connection, so the order of the tests matters. A failed query
    // yields false and counts as no server.
    const bool served = bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(serviceName()).value();
    if (!served) {
        // The title only: the texts below it can carry what is meant for the user's eyes alone
        // (a share key, an address with a token).
        QZ_LOG(lcShell) << QStringLiteral("Notification (no notification server): %1").arg(notification.title);
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), serviceName(),
                                                       QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("sound-name"), soundName()}};
    // The order and types are those of the Notify method: uint 0 replaces no earlier notification,
    // the empty list offers no actions, and int -1 leaves the display time to the server.
    call << QCoreApplication::applicationName() << uint(0) << QStringLiteral("com.corvanta.quazelpro")
         << notification.title << bodyOf(notification) << QStringList() << hints << int(-1);

    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // Copied, because the reference passed to post may be gone when the answer arrives.
    const QString title = notification.title;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [title](QDBusPendingCallWatcher *finished) {
                         const QDBusPendingReply<uint> reply = *finished;
                         if (reply.isError())
                             QZ_LOG(lcShell) << QStringLiteral("Notification \"%1\" not shown: %2")
                                                    .arg(title, reply.error().message());
                         finished->deleteLater();
                     });
}

} // namespace qz::shell
