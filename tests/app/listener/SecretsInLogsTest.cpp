// Secrets that reach the shell from outside (login returns of the URL scheme, the share key of the
// sharing listener shown through the desktop notifier) never reach the log, whatever debug bits are
// on: every case runs at each level of the table.

#include "app/desktop/DesktopNotifier.h"
#include "app/listener/LocalWatermarkListener.h"
#include "app/desktop/URLHandlerCommand.h"
#include "platform/core/DebugLog.h"
#include "platform/ui/UserInteraction.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTcpServer>

using namespace qz;
using namespace qz::test;

namespace {

// Runs the same leak checks once per debug level. The fixture sets the level in the settings, then
// each test starts a log capture, drives the URL handler, the sharing listener or the notifier,
// and searches the captured lines for the secrets it fed in or read back. Most checks also require
// a harmless part, a key name or a title, to be logged, so a silent log cannot pass.
struct DebugLevelCase {
    const char *name;
    quint32 bits;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case shows its level's
// name instead of the struct's raw bytes.
void PrintTo(const DebugLevelCase &c, std::ostream *os)
{
    *os << c.name;
}

const DebugLevelCase kLevels[] = {
    {"Quiet", 0},
    {"General", DebugGeneral},
    {"EveryBit", 0xffffffffu},
};

class SecretsInLogs : public ShellFixture, public ::testing::WithParamInterface<DebugLevelCase>
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The cast keeps the bit pattern: 0xffffffff becomes -1, which still has every bit set.
        settings()->setDebugLevel(qint32(GetParam().bits));
    }

    // Uses EXPECT rather than ASSERT, so one run reports every secret that leaked. The search is
    // case-sensitive and matches a secret inside a longer word.
    static void expectNoneLogged(const LogCapture &log, const QStringList &secrets)
    {
        const QString all = log.lines().join(u'\n');
        for (const QString &secret : secrets)
            EXPECT_FALSE(all.contains(secret)) << secret.toStdString() << " in:\n" << all.toStdString();
    }
};

QVariantMap quazelBundle()
{
    return {{QStringLiteral("CFBundleURLTypes"),
             QVariantList{QVariantMap{{QStringLiteral("CFBundleURLSchemes"), QStringList{QStringLiteral("Quazel")}}}}}};
}

} // namespace

TEST_P(SecretsInLogs, LoginReturnsOfTheUrlSchemeLeaveOnlyKeysAndLengths)
{
    // Each value is a distinct marker, so a failure names the parameter that leaked. The shapes
    // vary on purpose: with and without the slashes, a bare value with no key, and one with the
    // colon missing.
    const char *const urls[] = {
        "quazel://box?code=C0DE1111&state=STATE2222&access_token=ACCESS3333&refresh_token=REFRESH4444",
        "quazel://dbx?oauth_token=TOKEN5555&oauth_token_secret=TSECRET6666&uid=UID7777",
        "quazel:oauth_token=TOKEN5555&uid=UID7777&access_token=ACCESS3333",
        "quazel://shared?access_token=ACCESS3333&password=PASS8888",
        "quazel://dbx?BAREVALUE9999",
        "quazel:BAREVALUE9999",
        "quazel//box?access_token=ACCESS3333&code=C0DE1111",
    };
    LogCapture log;
    for (const char *url : urls)
        shell::URLHandlerCommand::processURL(QString::fromUtf8(url), quazelBundle());
    expectNoneLogged(log, {QStringLiteral("C0DE1111"), QStringLiteral("STATE2222"), QStringLiteral("ACCESS3333"),
                           QStringLiteral("REFRESH4444"), QStringLiteral("TOKEN5555"), QStringLiteral("TSECRET6666"),
                           QStringLiteral("UID7777"), QStringLiteral("PASS8888"), QStringLiteral("BAREVALUE9999")});
    // What is unknown is still named, by its key.
    EXPECT_TRUE(log.contains(QStringLiteral("//box : var unkown: access_token"))) << log.lines().join(u'\n').toStdString();
    // Expected at the Quiet level too, where no debug bit is set, so this line must not depend on
    // one.
    EXPECT_TRUE(log.contains(QStringLiteral("//shared : var unkown: password"))) << log.lines().join(u'\n').toStdString();
}

TEST_P(SecretsInLogs, TheShareTextReachesTheLogWithoutItsKeyWhenNoNotificationServerRuns)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "the test runs on a private bus of dbus-run-session (package dbus-daemon)";
    // With a notification server on the bus, the text would not take the fallback path that this
    // test reads from the log.
    ASSERT_FALSE(bus.interface()->isServiceRegistered(shell::DesktopNotifier::serviceName()).value());
    auto previous = ui::setNotifier(std::make_unique<shell::DesktopNotifier>());

    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe is closed before the listener starts, so
    // that it can bind the same number.
    ASSERT_TRUE(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
    shell::LocalWatermarkListener::Options options;
    options.loopbackPort = probe.serverPort();
    probe.close();
    settings()->setSharingOn(1);
    LogCapture log;
    {
        shell::LocalWatermarkListener listener(options);
        listener.startNet(nullptr);
        ASSERT_TRUE(listener.isSharing());
        // The key is read from the running listener, since it is made at run time and cannot be
        // written here as a constant.
        expectNoneLogged(log, {listener.shareKey()});
    }
    // The notification is still told of, by its title.
    EXPECT_TRUE(log.contains(QStringLiteral("Notification (no notification server): Network sharing is on")))
        << log.lines().join(u'\n').toStdString();
    ui::setNotifier(std::move(previous));
}

TEST_P(SecretsInLogs, TheNotifierFallbackLogsTheTitleAlone)
{
    auto previous = ui::setNotifier(std::make_unique<shell::DesktopNotifier>());
    LogCapture log;
    ui::notifier().post({QStringLiteral("Signed in"), QStringLiteral("SUBTITLE1234"), QStringLiteral("token: INFO5678")});
    expectNoneLogged(log, {QStringLiteral("SUBTITLE1234"), QStringLiteral("INFO5678")});
    EXPECT_TRUE(log.contains(QStringLiteral("Notification (no notification server): Signed in")));
    // The notifier is shared by the whole process, so the earlier one is put back for later tests.
    ui::setNotifier(std::move(previous));
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, and they must be
// unique, so new level names need to follow that.
INSTANTIATE_TEST_SUITE_P(DebugLevels, SecretsInLogs, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<DebugLevelCase> &info) { return std::string(info.param.name); });
