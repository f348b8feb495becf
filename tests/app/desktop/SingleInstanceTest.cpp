// One running copy: a later start hands its files and addresses over D-Bus and ends at once.

#include "app/desktop/SingleInstance.h"
#include "tests/support/TestFiles.h"
#include "tests/app/shell/LaunchedApplication.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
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
