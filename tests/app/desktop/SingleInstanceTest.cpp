// One running copy: a later start hands its files and addresses over D-Bus and ends at once.

#include "app/desktop/SingleInstance.h"
#include "tests/support/TestFiles.h"
#include "tests/app/shell/LaunchedApplication.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMutex>
#include <QDir>
#include <QProcess>
#include <QUrl>

using namespace qz;

using namespace qz::test;
using qz::shell::SingleInstance;

TEST(SingleInstanceArguments, PathsBecomeAbsoluteFileUrisAndAddressesStay)
{
    const QString cwd = QDir::currentPath();
    const QStringList uris = SingleInstance::urisFromArguments(
        {QStringLiteral("Logo.qzk4"), QStringLiteral("/photos/My Trip/IMG 1.JPG"), QStringLiteral("quazel://box?code=1"),
         QStringLiteral("QUAZEL:dropbox"), QStringLiteral("--verbose"), QStringLiteral("../up/a.jpg"),
         QStringLiteral("file:///x/y.qzk4")});
    EXPECT_EQ(uris, QStringList({QUrl::fromLocalFile(cwd + QStringLiteral("/Logo.qzk4")).toString(QUrl::FullyEncoded),
                                 QStringLiteral("file:///photos/My%20Trip/IMG%201.JPG"),
                                 QStringLiteral("quazel://box?code=1"), QStringLiteral("QUAZEL:dropbox"),
                                 QUrl::fromLocalFile(QDir::cleanPath(cwd + QStringLiteral("/../up/a.jpg")))
                                     .toString(QUrl::FullyEncoded),
                                 QStringLiteral("file:///x/y.qzk4")}));
}

TEST(SingleInstance, SecondClaimOnTheSameBusFindsTheFirstAndGetsTheNameWhenItIsGone)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
        << "the test runs on a private bus of dbus-run-session (package dbus-daemon)";
    // A second process has a connection of its own.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    const auto claimByOther = [&other] {
        return other.interface()
            ->registerService(SingleInstance::serviceName(), QDBusConnectionInterface::DontQueueService,
                              QDBusConnectionInterface::DontAllowReplacement)
            .value();
    };
    {
        SingleInstance first;
        ASSERT_EQ(first.claim(), SingleInstance::Claim::Owned);
        EXPECT_EQ(claimByOther(), QDBusConnectionInterface::ServiceNotRegistered);
    }
    // The first copy's object is gone with its name: the next start owns it instead of handing over
    // to no one.
    EXPECT_EQ(claimByOther(), QDBusConnectionInterface::ServiceRegistered);
    other.interface()->unregisterService(SingleInstance::serviceName());
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

namespace {

// The running copy as a later start sees it: the bus name and the object, whose Open records what
// it was handed and, while the later start waits for the answer, that process's command line.
class RecordingCopy : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("Open"))
            return false;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(caller.loadAcquire()));
        const QByteArray seen =
            commandLine.open(QIODevice::ReadOnly) ? commandLine.readAll() : QByteArray("<unreadable>");
        {
            const QMutexLocker lock(&mutex);
            uris = message.arguments().value(0).toStringList();
            callerCommandLine = seen;
        }
        connection.send(message.createReply());
        return true;
    }

    QAtomicInteger<qint64> caller = 0;
    QMutex mutex;
    QStringList uris;
    QByteArray callerCommandLine;
};

} // namespace

// A login's callback reaches the running copy, and the later start that hands it over does not
// show it to other users in its command line while it waits.
TEST(SingleInstance, HandingOverKeepsTheAddressOutOfTheCommandLine)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "the test runs on a private bus of dbus-run-session (package dbus-daemon)";
    RecordingCopy running;
    ASSERT_TRUE(bus.registerVirtualObject(SingleInstance::objectPath(), &running));
    ASSERT_TRUE(bus.registerService(SingleInstance::serviceName()));

    const QString address = QStringLiteral("quazel://dropbox?oauth_token=CMDLINE-T0KEN&uid=7");
    QProcess later;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    later.setProcessEnvironment(environment);
    later.start(QStringLiteral(QZ_APP_EXECUTABLE), {address});
    ASSERT_TRUE(later.waitForStarted());
    running.caller.storeRelease(later.processId());
    const bool ended = waitUntil([&] { return later.state() == QProcess::NotRunning; }, 60000);
    if (!ended) {
        later.kill();
        later.waitForFinished();
    }
    bus.unregisterService(SingleInstance::serviceName());
    bus.unregisterObject(SingleInstance::objectPath());
    ASSERT_TRUE(ended);
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().constData();

    const QMutexLocker lock(&running.mutex);
    EXPECT_EQ(running.uris, QStringList{address});
    const QByteArray shown = QByteArray(running.callerCommandLine).replace('\0', ' ');
    EXPECT_TRUE(running.callerCommandLine.startsWith(QByteArray(QZ_APP_EXECUTABLE).append('\0'))) << shown.constData();
    EXPECT_FALSE(running.callerCommandLine.contains("CMDLINE-T0KEN")) << shown.constData();
    EXPECT_FALSE(running.callerCommandLine.contains("quazel:")) << shown.constData();
}

namespace {

// The application as the user starts it, with the disclaimer already accepted.
class RunningApplication : public LaunchedApplicationFixture
{
protected:
    void SetUp() override
    {
        LaunchedApplicationFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(SingleInstance::serviceName()).value())
            << "the first copy never owned its bus name: " << log().constData();
    }
};

} // namespace

TEST_F(RunningApplication, LaterStartHandsOverAndEndsAtOnce)
{
    const QString watermark = homePath() + QStringLiteral("/Logo Mark.qzk4");
    ASSERT_TRUE(writeFile(watermark, "<plist/>"));
    RunOptions options;
    options.workingDirectory = homePath();
    options.timeoutMs = kProcessWaitMs;
    options.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProcessResult second = runProgram(QStringLiteral(QZ_APP_EXECUTABLE),
                                            {QStringLiteral("Logo Mark.qzk4"), QStringLiteral("quazel://box?code=S3CRET")},
                                            options);
    EXPECT_EQ(second.exitCode, 0) << second.err.constData();
    // The later start opened no window of its own: it never loaded the settings.
    EXPECT_FALSE(second.err.contains("quazel.engine.settings")) << second.err.constData();

    const QByteArray opened = QByteArray("application:openFiles: ").append(watermark.toUtf8());
    EXPECT_TRUE(waitUntil([&] { return log().contains(opened); }, kProcessWaitMs))
        << log().constData();
    EXPECT_TRUE(waitUntil([&] { return log().contains("getUrl: scheme quazel, command \"box\""); }, kProcessWaitMs)) << log().constData();
    EXPECT_FALSE(log().contains("S3CRET"));
}

TEST_F(RunningApplication, OpenOverTheBusReachesTheRunningCopy)
{
    if (!hasProgram(QStringLiteral("gdbus")))
        FAIL() << "gdbus (package libglib2.0-bin) is needed to call the application over D-Bus";
    const ProcessResult call = runProgram(
        QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), SingleInstance::serviceName(),
         QStringLiteral("--object-path"), SingleInstance::objectPath(), QStringLiteral("--method"),
         QStringLiteral("org.freedesktop.Application.Open"), QStringLiteral("['file:///photos/a%20b.qzk4', 'Quazel://dropbox?oauth_token=T0KEN']"),
         QStringLiteral("@a{sv} {}")});
    ASSERT_EQ(call.exitCode, 0) << call.err.constData();
    EXPECT_TRUE(waitUntil([&] { return log().contains("application:openFiles: /photos/a b.qzk4"); }, kProcessWaitMs)) << log().constData();
    // A command that is none of the handler's roads is logged by its length alone: it could be a path.
    EXPECT_TRUE(waitUntil([&] { return log().contains("getUrl: scheme quazel, command \"(9 characters)\""); }, kProcessWaitMs))
        << log().constData();
    EXPECT_FALSE(log().contains("T0KEN"));
}
