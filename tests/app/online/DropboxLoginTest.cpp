// The browser login of the Dropbox session against the loopback server standing in for the API and
// web hosts: both token legs as signed requests that oauthlib accepts, the authorize page, the
// browser's return taken only for the pending login's own token, the delegate, the failures, and
// the link kept through the keychain functions instead of the preferences.

#include "tests/app/online/DropboxTestSupport.h"

#include "app/online/DropboxSettings.h"
#include "app/desktop/URLHandlerCommand.h"
#include "platform/core/DebugLog.h"
#include "platform/keychain/Keychain.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

const QString kRequestToken = QStringLiteral("reqTok7Q2");
const QString kRequestSecret = QStringLiteral("reqSec9W4");
const QString kAccessToken = QStringLiteral("accTok3K8");
const QString kAccessSecret = QStringLiteral("accSec5P1");

// A login delegate that counts the completions it hears.
class LoginDelegate : public QObject
{
    Q_OBJECT

public:
    int logins = 0;
    QStringList failures;

public slots:
    void restClientDidLogin() { ++logins; }
    void sessionDidReceiveAuthorizationFailure(const QString &userId) { failures << userId; }
};

void returnFromBrowser(const QString &token)
{
    NotificationCenter::defaultCenter().postObject(shell::kOauthTokenNotification, token);
}

} // namespace

class DropboxLoginTest : public DropboxTest
{
protected:
    void SetUp() override
    {
        DropboxTest::SetUp();
        ScriptedReply requestToken;
        requestToken.body = QString(QStringLiteral("oauth_token_secret=") + kRequestSecret + QStringLiteral("&oauth_token=") + kRequestToken).toUtf8();
        server->script("POST", "/1/oauth/request_token", requestToken);
        ScriptedReply accessToken;
        accessToken.body = QString(QStringLiteral("oauth_token=") + kAccessToken + QStringLiteral("&oauth_token_secret=") + kAccessSecret + QStringLiteral("&uid=1")).toUtf8();
        server->script("POST", "/1/oauth/access_token", accessToken);
        DBSession::setBrowserOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    // Starts a login and waits until the authorize page was opened.
    bool startLogin(DBSession &session, QObject *delegate)
    {
        const qsizetype before = opened.size();
        session.getRequestToken(delegate);
        return QTest::qWaitFor([&] { return opened.size() > before; }, 60000);
    }

    QList<QUrl> opened;
};

TEST_F(DropboxLoginTest, ThreeLegsSignedOpenedAndLinked)
{
    LogCapture log;
    setDebugLevel(DebugGeneral);
    DBSession session(kDropboxConsumerKey, kDropboxConsumerSecret);
    LoginDelegate delegate;
    EXPECT_FALSE(session.isLinked());
    ASSERT_TRUE(startLogin(session, &delegate));

    // Leg 1: signed with the consumer alone, out-of-band callback.
    const QList<RecordedRequest> first = recorded("POST", "/1/oauth/request_token");
    ASSERT_EQ(first.size(), 1);
    QMap<QString, QString> oauth;
    EXPECT_TRUE(signatureValid(first[0], QString(), &oauth));
    EXPECT_EQ(oauth.value(QStringLiteral("oauth_consumer_key")), kDropboxConsumerKey);
    EXPECT_FALSE(oauth.contains(QStringLiteral("oauth_token")));
    EXPECT_EQ(oauth.value(QStringLiteral("oauth_callback")), QStringLiteral("oob"));
    // Leg 2: the authorize page on the web host with the served token and the callback.
    EXPECT_EQ(opened.last().toString(QUrl::FullyEncoded),
              QStringLiteral("https://%1/1/oauth/authorize?oauth_token=%2&oauth_callback=Quazel:")
                  .arg(server->hostPort(), kRequestToken));
    EXPECT_TRUE(session.isWaitingForBrowser());

    // Leg 3: the browser's return with the held token.
    QSignalSpy completed(&session, &DBSession::loginCompleted);
    QSignalSpy saved(&session, &DBSession::credentialsSaved);
    returnFromBrowser(kRequestToken);
    ASSERT_TRUE(completed.wait(60000));
    const QList<RecordedRequest> third = recorded("POST", "/1/oauth/access_token");
    ASSERT_EQ(third.size(), 1);
    EXPECT_TRUE(signatureValid(third[0], kRequestSecret, &oauth));
    EXPECT_EQ(oauth.value(QStringLiteral("oauth_token")), kRequestToken);
    EXPECT_EQ(oauth.value(QStringLiteral("oauth_verifier")), kRequestToken);
    EXPECT_EQ(delegate.logins, 1);
    EXPECT_TRUE(session.isLinked());
    EXPECT_EQ(session.accessToken().key, kAccessToken);
    EXPECT_EQ(session.accessToken().secret, kAccessSecret);

    // No token value reaches the log, even with the Dropbox lines switched on.
    for (const QString &secret : {kRequestToken, kRequestSecret, kAccessToken, kAccessSecret})
        EXPECT_EQ(log.count(secret), 0) << secret.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("access token arrived")));

    // The link is kept outside the preferences and read back by a new session.
    ASSERT_TRUE(saved.count() > 0 || saved.wait(60000));
    EXPECT_TRUE(saved.first().first().toBool());
    ASSERT_TRUE(PreferenceStore::application().synchronize());
    const QByteArray prefs = readFile(PreferenceStore::application().filePath());
    EXPECT_FALSE(prefs.contains(kAccessToken.toUtf8()));
    EXPECT_FALSE(prefs.contains(kAccessSecret.toUtf8()));
    const std::optional<QString> kept = passwordForServiceAccount(DBSession::credentialsService(),
                                                                  DBSession::credentialsAccount());
    ASSERT_TRUE(kept.has_value());
    // Only a marker without secret tells a later start to ask the keychain.
    EXPECT_TRUE(PreferenceStore::application().value(DBSession::linkSavedKey()).toBool());
    EXPECT_TRUE(kept->contains(kAccessSecret));
    // The keychain is never waited for: a new session is linked once it has answered.
    DBSession again(kDropboxConsumerKey, kDropboxConsumerSecret);
    EXPECT_FALSE(again.isLinked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.isLinked(); }, 60000));
    EXPECT_EQ(again.accessToken().secret, kAccessSecret);

    // A session of another application key finds itself unlinked and the record removed.
    DBSession other(QStringLiteral("otherkey0000000"), kDropboxConsumerSecret);
    ASSERT_TRUE(QTest::qWaitFor([] { return !PreferenceStore::application().contains(DBSession::linkSavedKey()); }, 60000));
    EXPECT_FALSE(other.isLinked());
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return !passwordForServiceAccount(DBSession::credentialsService(), DBSession::credentialsAccount()).has_value(); },
        60000));
    setDebugLevel(0);
}

TEST_F(DropboxLoginTest, ReturnsNotOfThePendingLoginSendNothing)
{
    struct Case
    {
        const char *name;
        bool startLogin;
        QString returned;
    };
    const QList<Case> cases{
        {"no login pending", false, kRequestToken},
        {"another token", true, QStringLiteral("forgedToken")},
        {"empty token", true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DBSession session(kDropboxConsumerKey, kDropboxConsumerSecret);
        LoginDelegate delegate;
        if (c.startLogin) {
            ASSERT_TRUE(startLogin(session, &delegate));
        }
        server->clearRequests();
        LogCapture log;
        returnFromBrowser(c.returned);
        EXPECT_TRUE(nothingSent(300));
        // Without a login started nobody observes the return; with one, it is ignored in one line.
        EXPECT_EQ(log.count(QStringLiteral("is ignored")), c.startLogin ? 1 : 0);
        EXPECT_FALSE(session.isLinked());
        EXPECT_EQ(delegate.logins, 0);
    }
}

TEST_F(DropboxLoginTest, OnlyTheLastDelegateIsToldAndAReplayedReturnIsIgnored)
{
    DBSession session(kDropboxConsumerKey, kDropboxConsumerSecret);
    LoginDelegate first, second;
    ASSERT_TRUE(startLogin(session, &first));
    ASSERT_TRUE(startLogin(session, &second));
    EXPECT_EQ(session.delegate(), &second);
    QSignalSpy completed(&session, &DBSession::loginCompleted);
    returnFromBrowser(kRequestToken);
    ASSERT_TRUE(completed.wait(60000));
    // One observation however often a login was started: one access-token request.
    EXPECT_EQ(recorded("POST", "/1/oauth/access_token").size(), 1);
    EXPECT_EQ(first.logins, 0);
    EXPECT_EQ(second.logins, 1);

    server->clearRequests();
    returnFromBrowser(kRequestToken);
    EXPECT_TRUE(nothingSent(300));
    EXPECT_EQ(second.logins, 1);
}

TEST_F(DropboxLoginTest, FailedLegsLeaveTheSessionUnlinked)
{
    LogCapture log;
    DBSession session(kDropboxConsumerKey, kDropboxConsumerSecret);
    LoginDelegate delegate;
    QSignalSpy failed(&session, &DBSession::loginLegFailed);

    // The service refuses the request token: nothing is opened.
    ScriptedReply refused;
    refused.status = 500;
    refused.body = "server trouble";
    server->script("POST", "/1/oauth/request_token", refused);
    session.getRequestToken(&delegate);
    ASSERT_TRUE(failed.wait(60000));
    EXPECT_TRUE(log.contains(QStringLiteral("requestTokenTicket failed")));
    EXPECT_TRUE(opened.isEmpty());

    // The service refuses the access token: the request token is kept, the session stays unlinked.
    ScriptedReply served;
    served.body = QString(QStringLiteral("oauth_token=") + kRequestToken + QStringLiteral("&oauth_token_secret=") + kRequestSecret).toUtf8();
    server->script("POST", "/1/oauth/request_token", served);
    ScriptedReply forbidden;
    forbidden.status = 403;
    forbidden.body = "{\"error\":\"denied\"}";
    server->script("POST", "/1/oauth/access_token", forbidden);
    ASSERT_TRUE(startLogin(session, &delegate));
    returnFromBrowser(kRequestToken);
    ASSERT_TRUE(failed.wait(60000));
    EXPECT_TRUE(log.contains(QStringLiteral("accessTokenTicket failed")));
    EXPECT_FALSE(session.isLinked());
    EXPECT_EQ(session.heldToken().key, kRequestToken);
    EXPECT_EQ(delegate.logins, 0);

    // No answer at all to the access-token request: unlinked, with the reason logged.
    const QString host = server->hostPort();
    server.reset();
    PreferenceStore::application().setValue(DropboxSettings::apiHostKey(), host);
    returnFromBrowser(kRequestToken);
    ASSERT_TRUE(failed.wait(60000));
    EXPECT_TRUE(log.contains(QStringLiteral("Getting access token failed: ")));
    EXPECT_FALSE(session.isLinked());
    EXPECT_EQ(delegate.logins, 0);
}

TEST_F(DropboxLoginTest, ARecordInThePreferencesMovesToTheKeychain)
{
    PreferenceStore &store = PreferenceStore::application();
    store.setValue(DBSession::legacyCredentialsKey(),
                   QVariantMap{{QStringLiteral("consumerKey"), kDropboxConsumerKey},
                               {QStringLiteral("accessToken"), kAccessToken},
                               {QStringLiteral("accessTokenSecret"), kAccessSecret}});
    ASSERT_TRUE(store.synchronize());
    DBSession session(kDropboxConsumerKey, kDropboxConsumerSecret);
    QSignalSpy saved(&session, &DBSession::credentialsSaved);
    EXPECT_TRUE(session.isLinked());
    EXPECT_FALSE(store.contains(DBSession::legacyCredentialsKey()));
    EXPECT_FALSE(readFile(store.filePath()).contains(kAccessSecret.toUtf8()));
    ASSERT_TRUE(saved.wait(60000));
    EXPECT_TRUE(store.value(DBSession::linkSavedKey()).toBool());
    DBSession later(kDropboxConsumerKey, kDropboxConsumerSecret);
    EXPECT_TRUE(QTest::qWaitFor([&] { return later.isLinked(); }, 60000));

    // Unlinking forgets the record at once for a new start and removes it from the keychain.
    session.unlinkAll();
    EXPECT_FALSE(store.contains(DBSession::linkSavedKey()));
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return !passwordForServiceAccount(DBSession::credentialsService(), DBSession::credentialsAccount()).has_value(); },
        60000));
    DBSession afterUnlink(kDropboxConsumerKey, kDropboxConsumerSecret);
    QTest::qWait(200);
    EXPECT_FALSE(afterUnlink.isLinked());
}

#include "DropboxLoginTest.moc"
