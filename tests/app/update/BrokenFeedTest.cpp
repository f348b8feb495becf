// An update feed that does not arrive whole ends the check the user asked for in the failure alert,
// naming what happened, and is never read as a feed: a body cut short, a server that stalls, one
// that drips a byte at a time past the fetch's deadline, a body that cannot be decoded, a
// compressed body whose stream is cut short.

#include "app/update/VZVersionCheckObject.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QSslConfiguration>

#include <functional>

using namespace qz;
using namespace qz::test;
using qz::shell::VZVersionCheckObject;

namespace {

const QByteArray kFeed =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>\n"
    "<item><title>Version 2.2</title><pubDate>Mon, 07 Dec 2026 10:00:00 +0000</pubDate>\n"
    "<description><![CDATA[Faster exports.]]></description>\n"
    "<enclosure url=\"https://www.corvanta.com/quazelpro/QuazelPro-2.2.tar.gz\" sparkle:shortVersionString=\"2.2\"/>\n"
    "</item></channel></rss>\n";

struct BrokenFeed : NamedCase
{
    std::function<ScriptedReply()> reply;
    const char *reason;
};

const BrokenFeed kBrokenFeeds[] = {
    {{"CutShort"},
     [] {
         ScriptedReply r{200, kFeed};
         r.ending = ScriptedReply::Ending::Cut;
         r.endAfter = kFeed.size() / 2;
         return r;
     },
     "broke off after"},
    {{"Stalled"},
     [] {
         ScriptedReply r{200, kFeed};
         r.ending = ScriptedReply::Ending::Stall;
         r.endAfter = kFeed.size() / 2;
         return r;
     },
     "sent nothing for 1.5 seconds"},
    {{"SlowDripPastTheDeadline"},
     [] {
         ScriptedReply r{200, kFeed};
         r.dripIntervalMs = 50;
         return r;
     },
     "did not finish its answer within 2.5 seconds"},
    {{"DamagedGzip"},
     [] {
         QByteArray damaged = gzipBytes(kFeed);
         for (qsizetype i = 10; i < damaged.size() - 8; ++i)
             damaged[i] = char(0xff);
         ScriptedReply r{200, damaged};
         r.headers = {{"Content-Encoding", "gzip"}};
         return r;
     },
     "could not be decoded"},
    {{"GzipCutShortWithoutALength"},
     [] {
         ScriptedReply r{200, kFeed};
         r.gzip = true;
         r.announceLength = false;
         r.ending = ScriptedReply::Ending::Cut;
         r.endAfter = gzipBytes(kFeed).size() / 2;
         return r;
     },
     "its gzip stream stops before its end"},
};

// The feed served by the loopback HTTPS server, whose authority the process trusts.
class BrokenFeedTest : public ShellFixture, public ::testing::WithParamInterface<BrokenFeed>
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        server = std::make_unique<LoopbackHttpsServer>();
        ASSERT_TRUE(server->start());
        m_defaultSsl = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = m_defaultSsl;
        trusting.setCaCertificates(QSslConfiguration::systemCaCertificates() << LoopbackHttpsServer::testAuthority());
        QSslConfiguration::setDefaultConfiguration(trusting);
        checker.setCurrentVersion(QStringLiteral("2.1"));
        checker.setAppCastURL(QStringLiteral("https://%1/appcast.xml").arg(server->hostPort()));
        checker.setFetchLimits({shell::kFeedCap, 1500, 2500});
    }
    void TearDown() override
    {
        QSslConfiguration::setDefaultConfiguration(m_defaultSsl);
        server.reset();
        ShellFixture::TearDown();
    }

    std::unique_ptr<LoopbackHttpsServer> server;
    ScriptedInteraction user;
    VZVersionCheckObject checker;

private:
    QSslConfiguration m_defaultSsl;
};

} // namespace

TEST_P(BrokenFeedTest, EndsInTheFailureAlertThatSaysWhy)
{
    // The whole feed first: the server and the trust are sound.
    server->script("GET", "/appcast.xml", ScriptedReply{200, kFeed});
    user.queueAnswers({1});
    checker.checkforUpdates(&checker);
    ASSERT_TRUE(waitUntil([&] { return !user.alerts().isEmpty(); }, 60000));
    ASSERT_EQ(user.alerts().last().message, QStringLiteral("New version 2.2 availble."));

    server->script("GET", "/appcast.xml", GetParam().reply());
    user.queueAnswers({0});
    checker.checkforUpdates(&checker);
    ASSERT_TRUE(waitUntil([&] { return user.alerts().size() == 2; }, 60000));
    EXPECT_EQ(user.alerts().last().message, QStringLiteral("Checking for Update Failed"));
    EXPECT_TRUE(user.alerts().last().informativeText.contains(QString::fromUtf8(GetParam().reason)))
        << user.alerts().last().informativeText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Feeds, BrokenFeedTest, ::testing::ValuesIn(kBrokenFeeds),
                         [](const auto &info) { return std::string(info.param.name); });
