// What the online clients take from replies: a body many times larger than the reply bound ends
// as an error in plain words while the process's peak memory stays near where it was, whether the
// server announces the length or not, and a length announced past the bound ends the request before
// its body is read; and a secret in a reply's body, in any of the forms it can take, never reaches
// the log, at any debug level, even where a long body is cut for the log.

#include "tests/app/online/OnlineClients.h"

#include "app/online/BoxClientSession.h"
#include "app/online/DBRestClient.h"
#include "app/online/OVKUserSession.h"
#include "app/online/OnlineNetwork.h"
#include "platform/core/DebugLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/SecretSamples.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <functional>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

constexpr qint64 kTestCap = qint64(1) << 20;
constexpr qint64 kHugeReply = 96 * kTestCap;

// One client call that fetches `path`; answers the error text the client reported, or "" when it
// reported none in time.
using Fetch = std::function<QString(OnlineClients &)>;

struct BoundCase : NamedCase {
    QByteArray path;
    bool announced;
    Fetch fetch;
    // When set: a length of 2 GiB is announced, and the server sends this many bytes and then
    // nothing more, so that only the announced length can end the request at once.
    qint64 stallAfter = 0;
};

QString dropboxFile(OnlineClients &t)
{
    QSignalSpy failed(t.rest.get(), &DBRestClient::loadFileFailed);
    t.rest->loadFile(QStringLiteral("/Apps/Quazel/big.qzk4"), t.folder.filePath(QStringLiteral("big.qzk4")));
    if (!failed.wait(60000))
        return QString();
    return failed.first().first().value<DBError>().description;
}

QString dropboxMetadata(OnlineClients &t)
{
    QSignalSpy failed(t.rest.get(), &DBRestClient::loadMetadataFailed);
    t.rest->loadMetadata(QStringLiteral("/Apps/Quazel"), QString());
    if (!failed.wait(60000))
        return QString();
    return failed.first().first().value<DBError>().description;
}

QString boxDownload(OnlineClients &t)
{
    t.box->downloadFile(12);
    if (!QTest::qWaitFor([&] { return !t.box->isBusy(); }, 60000))
        return QString();
    return t.boxDelegate->events == QStringList{QStringLiteral("errors")} ? t.boxDelegate->error.text : QString();
}

QString boxFileInformation(OnlineClients &t)
{
    t.box->getFileInfo(13);
    if (!QTest::qWaitFor([&] { return !t.box->isBusy(); }, 60000))
        return QString();
    return t.boxDelegate->events == QStringList{QStringLiteral("errors")} ? t.boxDelegate->error.text : QString();
}

class ReplyBounds : public OnlineClients, public ::testing::WithParamInterface<BoundCase>
{
};

} // namespace

TEST_P(ReplyBounds, AReplyPastTheBoundIsAnErrorAndMemoryStaysBounded)
{
    const BoundCase &c = GetParam();
    ScriptedReply huge;
    huge.body = QByteArray("0123456789abcdef");
    huge.streamedSize = kHugeReply;
    huge.announceLength = c.announced;
    if (c.stallAfter > 0) {
        huge.streamedSize = qint64(2) << 30;
        huge.ending = ScriptedReply::Ending::Stall;
        huge.endAfter = c.stallAfter;
    }
    server->script("GET", c.path, huge);
    OnlineNetwork::instance().setReplyCap(kTestCap);
    // A stalled request would end at the silence limit instead, with another reason.
    OnlineNetwork::instance().setSilenceLimit(10000);

    ASSERT_TRUE(resetPeakResidentSize()) << "/proc/self/clear_refs cannot be written";
    const qint64 before = statusKiB("VmRSS");
    ASSERT_GT(before, 0);
    const QString error = c.fetch(*this);
    const qint64 peak = statusKiB("VmHWM");

    EXPECT_TRUE(error.contains(QStringLiteral("is larger than %1 bytes").arg(kTestCap))) << error.toStdString();
    // The whole reply is 96 MiB; what the client may hold is about one bound and the transfer's
    // own buffers. AddressSanitizer keeps freed memory in quarantine, so there the resident size
    // grows with everything that passed through and says nothing of what was held.
    if (!kFreedMemoryIsKept) {
        EXPECT_LT(peak - before, 24 * 1024) << "peak resident size grew by " << (peak - before) << " KiB";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clients, ReplyBounds,
    ::testing::Values(BoundCase{{"DropboxFileAnnounced"}, "/1/files/dropbox/Apps/Quazel/big.qzk4", true, dropboxFile},
                      BoundCase{{"DropboxFileUnannounced"}, "/1/files/dropbox/Apps/Quazel/big.qzk4", false, dropboxFile},
                      BoundCase{{"DropboxMetadataUnannounced"}, "/1/metadata/dropbox/Apps/Quazel", false, dropboxMetadata},
                      BoundCase{{"BoxDownloadUnannounced"}, "/api/2.0/files/12/content", false, boxDownload},
                      BoundCase{{"BoxFileInformationAnnounced"}, "/api/2.0/files/13", true, boxFileInformation},
                      BoundCase{{"AnnouncedPastTheCapRefusedBeforeTheBody"}, "/1/files/dropbox/Apps/Quazel/big.qzk4", true,
                                dropboxFile, 16}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct DebugLevelCase {
    const char *name;
    quint32 bits;
};

void PrintTo(const DebugLevelCase &c, std::ostream *os)
{
    *os << c.name;
}

class SecretsInReplies : public OnlineClients, public ::testing::WithParamInterface<DebugLevelCase>
{
protected:
    void SetUp() override
    {
        OnlineClients::SetUp();
        m_level = debugLevel();
        setDebugLevel(GetParam().bits);
    }
    void TearDown() override
    {
        setDebugLevel(m_level);
        OnlineClients::TearDown();
    }

private:
    quint32 m_level = 0;
};

// A refusal long enough to be cut for the log, cut where a secret's value begins: the last 256
// characters, which the log keeps, start at the ":" after the secret's name.
QByteArray longRefusal(const char *name, const char *secret)
{
    const QByteArray member = QByteArray("\"") + name + "\"";
    QByteArray tail = QByteArray(":\"") + secret + "\",\"detail\":\"";
    tail += QByteArray(256 - tail.size() - 2, 'b') + "\"}";
    return "{\"error\":\"" + QByteArray(2000, 'a') + "\"," + member + tail;
}

} // namespace

TEST_P(SecretsInReplies, NeverReachTheLog)
{
    const QByteArray boxRefusal = longRefusal("access_token", "BOXSECRET4711");
    ASSERT_EQ(boxRefusal.right(256).left(16), QByteArray(":\"BOXSECRET4711\""));
    ScriptedReply refused;
    refused.status = 400;
    refused.body = boxRefusal;
    server->script("POST", "/api/oauth2/token", refused);
    ScriptedReply dropboxRefused;
    dropboxRefused.status = 403;
    dropboxRefused.body = "oauth_token=DBTOKEN0815&oauth_token_secret=DBSECRET0816&" + QByteArray(2000, 'c');
    server->script("POST", "/1/oauth/request_token", dropboxRefused);

    LogCapture log;
    // Box: the browser login returns, and the code grant is refused.
    QUrl opened;
    QZLKBoxSession::setBrowserOpener([&](const QUrl &url) {
        opened = url;
        return true;
    });
    QZLKBoxSession::setSharedSession(box.get());
    QZLKBoxSession::sharedSession();
    box->startLoginInBrowser();
    const QString state = QUrlQuery(opened).queryItemValue(QStringLiteral("state"));
    NotificationCenter::defaultCenter().postObject(QStringLiteral("boxNotification"), QStringLiteral("C0DE"),
                                                   {{QStringLiteral("state"), state}, {QStringLiteral("code"), QStringLiteral("C0DE")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxDelegate->events.contains(QStringLiteral("errors")); }, 60000));
    // Dropbox: the request token is refused.
    QSignalSpy failed(dropbox.get(), &DBSession::loginLegFailed);
    dropbox->getRequestToken(nullptr);
    ASSERT_TRUE(failed.wait(60000));

    const QString all = log.lines().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("Error while requesting token"))) << all.toStdString();
    for (const char *secret : {"BOXSECRET4711", "DBTOKEN0815", "DBSECRET0816"})
        EXPECT_FALSE(all.contains(QString::fromLatin1(secret))) << secret << " in:\n" << all.toStdString();
}

TEST_P(SecretsInReplies, EveryFormOfASecretStaysOutOfTheLog)
{
    OVKUserSession session;
    session.setAccess_token(QStringLiteral("tk"));
    // The sharing view switches the notarisation client's logging on with its debug bit.
    files->setDebugLog((debugLevel() & DebugNotarisation) != 0 ? 1 : 0);
    LogCapture log;
    for (const SecretSample &sample : kSecretSamples) {
        ScriptedReply refused;
        refused.status = 500;
        refused.body = sample.text;
        server->script("GET", "/qv/quovera/API/getAllFilesInAlbum", refused);
        refused.status = 400;
        server->script("POST", "/api/oauth2/token", refused);

        // Both at once: the notarisation reply, and a refused token request, which always logs
        // the reply's text.
        NotificationRecorder replies(QStringLiteral("QuoveraFileNotification"));
        ASSERT_EQ(files->getAllFilesInAlbum(QStringLiteral("a1"), &session), 200);
        box->refreshToken();
        ASSERT_TRUE(replies.waitFor(1)) << sample.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isBusy(); }, 60000)) << sample.name;
    }

    const QString all = log.lines().join(u'\n');
    for (const SecretSample &sample : kSecretSamples) {
        EXPECT_TRUE(all.contains(QString::fromUtf8(sample.redacted))) << sample.name << " not logged as:\n" << sample.redacted;
        if (*sample.secret != '\0') {
            EXPECT_FALSE(all.contains(QString::fromUtf8(sample.secret))) << sample.name << " in:\n" << all.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DebugLevels, SecretsInReplies,
                         ::testing::Values(DebugLevelCase{"Quiet", 0}, DebugLevelCase{"General", DebugGeneral},
                                           DebugLevelCase{"Notarisation", DebugNotarisation},
                                           DebugLevelCase{"EveryBit", 0xffffffffu}),
                         [](const auto &info) { return std::string(info.param.name); });
