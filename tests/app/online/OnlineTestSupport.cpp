/*
 * Starts the loopback server for the online clients' tests and points the clients at it through
 * the application's preferences. Network limits and trusted certificates sit in one shared
 * OnlineNetwork and outlive a single test, so the limits are restored at both start and end, while
 * the test authority is added once. The waiting helpers run the event loop, without which neither
 * replies nor notifications would arrive.
 */
#include "OnlineTestSupport.h"

#include "app/online/BoxClientSettings.h"
#include "app/online/OnlineNetwork.h"
#include "app/online/QuoveraSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/plist/PreferenceStore.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace qz::test {

NotificationRecorder::NotificationRecorder(const QString &name)
{
    NotificationCenter::defaultCenter().addObserver(name, this, [this](const Notification &n) { m_seen.append(n); });
}

QStringList NotificationRecorder::methods() const
{
    QStringList out;
    // A notification without a "method" entry adds an empty string, so positions still match those
    // in seen().
    for (const Notification &n : m_seen)
        out << n.userInfo.value(QStringLiteral("method")).toString();
    return out;
}

bool NotificationRecorder::waitFor(int count, int milliseconds)
{
    // Counts everything recorded since construction, so a second wait needs the total: 2 for one
    // more after the first. Several may come in one turn of the loop, hence ">=".
    return QTest::qWaitFor([&] { return m_seen.size() >= count; }, milliseconds);
}

std::unique_ptr<LoopbackHttpsServer> startServiceServer()
{
    auto server = std::make_unique<LoopbackHttpsServer>();
    if (!server->start())
        return nullptr;
    // Every test starts a new server, but the authority stays with the shared network object, so
    // adding it again would only pile up copies.
    static bool trusted = false;
    if (!trusted) {
        online::OnlineNetwork::instance().addCaCertificates({LoopbackHttpsServer::testAuthority()});
        trusted = true;
    }
    online::OnlineNetwork::instance().restoreDefaultLimits();
    PreferenceStore::application().setValue(online::QuoveraSettings::serviceHostKey(), server->hostPort());
    PreferenceStore::application().setValue(online::QuoveraSettings::secondHostKey(), QString());
    setDebugLevel(0);
    return server;
}

void pointBoxAt(const QString &hostPort, const QString &clientId, const QString &clientSecret)
{
    PreferenceStore &store = PreferenceStore::application();
    // One server plays all three hosts; the request's path tells them apart.
    for (const QString &key : {online::BoxClientSettings::webHostKey(), online::BoxClientSettings::apiHostKey(),
                               online::BoxClientSettings::uploadHostKey()})
        store.setValue(key, hostPort);
    store.setValue(online::BoxClientSettings::clientIdKey(), clientId);
    store.setValue(online::BoxClientSettings::clientSecretKey(), clientSecret);
}

void OnlineTest::SetUp()
{
    server = startServiceServer();
    // On failure GoogleTest skips the test's body, but a derived SetUp that called this one
    // carries on unless it checks HasFatalFailure().
    ASSERT_TRUE(server);
}

void OnlineTest::TearDown()
{
    online::OnlineNetwork::instance().restoreDefaultLimits();
    server.reset();
}

bool OnlineTest::waitForRequests(int count, int milliseconds)
{
    return QTest::qWaitFor([&] { return server->requests().size() >= count; }, milliseconds);
}

bool OnlineTest::nothingSent(int milliseconds)
{
    // That nothing comes cannot be waited for, so the full time is spent on each call, even when a
    // request arrives early.
    QTest::qWait(milliseconds);
    return server->requests().isEmpty();
}

QString pythonMd5(const QString &text)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        ADD_FAILURE() << "python3 is missing: install the Debian package python3";
        return QString();
    }
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import hashlib,sys; print(hashlib.md5(sys.stdin.buffer.read()).hexdigest())")});
    python.write(text.toUtf8());
    // The script reads until the end of its input; without closing the channel it would wait until
    // the 30 seconds are over.
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return QString();
    }
    // Trimming removes the line break that print adds, which would spoil a comparison with the
    // bare hex digits.
    return QString::fromLatin1(python.readAllStandardOutput().trimmed());
}

} // namespace qz::test
