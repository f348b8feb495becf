/*
 * Sends a notification over the session bus in two asynchronous steps. post() checks that a server
 * owns the name and asks for its capabilities; the answer leads to send(), which builds the body,
 * escaped or plain, and makes the Notify call. Both replies arrive through the event loop, so
 * nothing is shown until the caller has returned to it. Without a server only the title reaches
 * the log.
 */
#include "app/desktop/DesktopNotifier.h"

#include "app/desktop/DesktopLog.h"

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

QString DesktopNotifier::bodyOf(const ui::UserNotification &notification)
{
    // Empty parts are left out, so a missing subtitle leaves no blank first line, and with both
    // missing the body is empty.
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
    // This question goes to the bus daemon and is answered before the code goes on. interface() is
    // null without a connection, hence the order of the tests.
    const bool served = bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(serviceName()).value();
    if (!served) {
        // The title only: the texts below it can carry what is meant for the user's eyes alone
        // (a share key, an address with a token).
        QZ_LOG(lcDesktop) << QStringLiteral("Notification (no notification server): %1").arg(notification.title);
        return;
    }

    // The body quotes file and folder names; a server that reads markup in it would show a name
    // like "<i>a<img src=x>.jpg" in italics with a picture. Such a server gets the body escaped.
    const QDBusMessage capabilities = QDBusMessage::createMethodCall(serviceName(), objectPath(), serviceName(),
                                                                     QStringLiteral("GetCapabilities"));
    auto *asked = new QDBusPendingCallWatcher(bus.asyncCall(capabilities), QCoreApplication::instance());
    // The notification is captured by value because post() has returned by the time the answer
    // comes.
    QObject::connect(asked, &QDBusPendingCallWatcher::finished, asked,
                     [notification](QDBusPendingCallWatcher *answered) {
                         const QDBusPendingReply<QStringList> reply = *answered;
                         // An error reply counts as no markup support, and the body is then sent
                         // as it is.
                         const bool markup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
                         send(notification, markup);
                         answered->deleteLater();
                     });
}

void DesktopNotifier::send(const ui::UserNotification &notification, bool bodyMarkup)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), serviceName(),
                                                       QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("sound-name"), soundName()}};
    const QString body = bodyMarkup ? bodyOf(notification).toHtmlEscaped() : bodyOf(notification);
    // The order and types are fixed by Notify: application name, the id to replace (0 for a new
    // notification), icon, summary, body, actions, hints, and the expiry time, where -1 leaves it
    // to the server. The casts keep the numbers at the unsigned and signed types the call expects.
    call << QCoreApplication::applicationName() << uint(0) << QStringLiteral("com.corvanta.quazelpro")
         << notification.title << body << QStringList() << hints << int(-1);

    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    const QString title = notification.title;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [title](QDBusPendingCallWatcher *finished) {
                         const QDBusPendingReply<uint> reply = *finished;
                         if (reply.isError())
                             QZ_LOG(lcDesktop) << QStringLiteral("Notification \"%1\" not shown: %2")
                                                    .arg(title, reply.error().message());
                         finished->deleteLater();
                     });
}

} // namespace qz::shell
