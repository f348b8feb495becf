// User notifications on the private session bus: a notification server of our own receives them;
// without one the texts go to the log.

#include "app/desktop/DesktopNotifier.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>

using namespace qz::test;
using qz::shell::DesktopNotifier;

namespace {

// Takes the place of the desktop's notification server. Once an instance is registered on the bus,
// QtDBus calls its slots by name for incoming messages, which is why it needs Q_OBJECT and the moc
// include at the end. It offers no GetCapabilities, so a client asking for it gets an error, as
// from a server that promises no markup.
class FakeNotificationServer : public QObject
{
    Q_OBJECT

public:
    struct Received {
        QString appName, icon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    // Calls in order of arrival; the tests wait for the first one to appear.
    QList<Received> received;

public slots:
    // QtDBus derives the D-Bus signature from these parameter types, so changing one, such as uint
    // to int, would keep the notifier's call from reaching the slot.
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replacesId);
        // The values follow the order in which Received declares its fields; replacesId has no
        // place there.
        received.append({appName, icon, summary, body, actions, hints, timeout});
        // Taken after the append, so the ids run 1, 2, 3 and are never 0, which the protocol does
        // not allow as an id.
        return uint(received.size());
    }
};

// A server that reads markup in the body, as most desktops' servers do.
class MarkupNotificationServer : public FakeNotificationServer
{
    Q_OBJECT

public slots:
    // "body-markup" tells the client that the body is parsed, so literal text has to arrive
    // escaped. Notify is inherited and still exported, because ExportAllSlots covers base class
    // slots too.
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("body-markup")}; }
};

} // namespace

TEST(DesktopNotifier, ABodyQuotingNamesReachesAMarkupServerEscaped)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
        << "the test runs on a private bus of dbus-run-session (package dbus-daemon)";
    // A connection of its own, apart from sessionBus(), so the server is a separate participant on
    // the bus. Its name is released at the end of the test, as the next one uses it again.
    QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notify"));
    MarkupNotificationServer server;
    // The object is registered before the service name is claimed, so whoever finds the service
    // also finds its object.
    ASSERT_TRUE(serverBus.registerObject(DesktopNotifier::objectPath(), DesktopNotifier::serviceName(), &server,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService(DesktopNotifier::serviceName()));

    // A path of an input that can no longer be read, named like markup.
    const QString path = QStringLiteral("/media/card/<i>ITALIC<img src=red.png width=200 height=80> & co.jpg");
    DesktopNotifier notifier;
    notifier.post({QStringLiteral("Error restoring input."), path, QStringLiteral("Reselect or mount server!")});

    // The call travels over the bus and reaches the slot only while events are processed, hence
    // the wait; first() below needs at least one entry.
    ASSERT_TRUE(waitUntil([&] { return !server.received.isEmpty(); }));
    EXPECT_EQ(server.received.first().summary, QStringLiteral("Error restoring input."));
    // Each special character is escaped exactly once: "<i>" becomes "&lt;i&gt;" and the lone "&"
    // becomes "&amp;". Escaping the ampersand last would turn "&lt;" into "&amp;lt;". The two body
    // texts are joined by a line break.
    EXPECT_EQ(server.received.first().body,
              QStringLiteral("/media/card/&lt;i&gt;ITALIC&lt;img src=red.png width=200 height=80&gt; &amp; co.jpg\n"
                             "Reselect or mount server!"));

    // Gives the name up again, since the test without a server requires that nobody owns it.
    serverBus.unregisterService(DesktopNotifier::serviceName());
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-notify"));
}

TEST(DesktopNotifier, ServerReceivesTitleBodyAndSound)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
        << "the test runs on a private bus of dbus-run-session (package dbus-daemon)";
    QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notify"));
    FakeNotificationServer server;
    ASSERT_TRUE(serverBus.registerObject(DesktopNotifier::objectPath(), DesktopNotifier::serviceName(), &server,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService(DesktopNotifier::serviceName()));

    DesktopNotifier notifier;
    notifier.post({QStringLiteral("Batch done"), QStringLiteral("12 images"), QStringLiteral("Saved to Output")});

    ASSERT_TRUE(waitUntil([&] { return !server.received.isEmpty(); }));
    const FakeNotificationServer::Received &got = server.received.first();
    EXPECT_EQ(got.summary, QStringLiteral("Batch done"));
    EXPECT_EQ(got.body, QStringLiteral("12 images\nSaved to Output"));
    EXPECT_EQ(got.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    // In the notification protocol -1 leaves the display time to the server.
    EXPECT_EQ(got.timeout, -1);

    serverBus.unregisterService(DesktopNotifier::serviceName());
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-notify"));
}

TEST(DesktopNotifier, WithoutAServerOnlyTheTitleIsLogged)
{
    // Asks the bus itself who owns the name; with a server present the log fallback would not be
    // under test.
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(DesktopNotifier::serviceName()).value());
    LogCapture log;
    DesktopNotifier notifier;
    notifier.post({QStringLiteral("Batch done"), QStringLiteral("12 images"), QStringLiteral("Saved to Output")});
    EXPECT_TRUE(log.contains(QStringLiteral("Batch done")));
    // The body texts can hold file names and counts, and they must stay out of the log.
    EXPECT_FALSE(log.contains(QStringLiteral("12 images")));
    EXPECT_FALSE(log.contains(QStringLiteral("Saved to Output")));
}

#include "DesktopNotifierTest.moc"

using namespace qz;
