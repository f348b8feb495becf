#pragma once

// What the online clients' tests share: a fixture with a started loopback server that the service
// host setting points at, a recorder of reply notifications, and waiting helpers (with
// waitForQueuedCalls of tests/support).

#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/QueuedCalls.h"

#include "platform/notify/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace qz::test {

// Records every notification of one name (every name when empty).
class NotificationRecorder : public QObject
{
public:
    explicit NotificationRecorder(const QString &name = QString());
    const QList<Notification> &seen() const { return m_seen; }
    QStringList methods() const;
    // Runs the event loop until count notifications have come, or the time is out.
    bool waitFor(int count, int milliseconds = 60000);

private:
    QList<Notification> m_seen;
};

// A started loopback server that the service host setting points at and the clients trust, with
// logging off; null (with a test failure) when it cannot start.
std::unique_ptr<LoopbackHttpsServer> startServiceServer();

// Points Box's web, API and upload hosts at the server ("host:port") and sets the client's
// identity.
void pointBoxAt(const QString &hostPort, const QString &clientId, const QString &clientSecret);

// The result a "no result" routine stands for in tables of cases.
inline constexpr qint64 kNoResult = -999999;

class OnlineTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits until the server has recorded count requests.
    bool waitForRequests(int count, int milliseconds = 60000);
    // Lets the event loop run a while and answers whether the server still has recorded nothing,
    // for routines that must refuse without sending.
    bool nothingSent(int milliseconds = 150);

    std::unique_ptr<LoopbackHttpsServer> server;
};

// The MD5 of the text computed by Python's hashlib, as an outside judge; a missing python3 fails
// the test with the package's name.
QString pythonMd5(const QString &text);

} // namespace qz::test
