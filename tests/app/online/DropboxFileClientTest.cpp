// The watermark library's Dropbox file client as the online services register it: made only over
// their shared session, its requests answered later through the library's delegate, and the
// library's login starting the session's browser login.

#include "tests/app/online/DropboxTestSupport.h"

#include "app/online/DropboxServices.h"
#include "app/library/DropboxFileClient.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

// The library's side: every answer written down as a line.
class RecordingDelegate : public shell::DropboxFileClientDelegate
{
public:
    // Lines in order of arrival; a test that has several requests running sorts them before
    // comparing.
    QStringList events;

    void uploadedFile(const QString &destination, const QString &source) override
    {
        // Only the file name of the source is kept, because the temporary folder has a different
        // path on each run. The two-argument form of arg fills both places at once, so a percent
        // sign in the destination is not taken for a place marker.
        events << QStringLiteral("uploaded %1 from %2").arg(destination, QFileInfo(source).fileName());
    }
    void uploadFileFailed(const shell::DropboxError &error) override { events << failure("upload", error); }
    void deletedPath(const QString &path) override { events << QStringLiteral("deleted ") + path; }
    void deletePathFailed(const shell::DropboxError &error) override { events << failure("delete", error); }
    void searchFailed(const shell::DropboxError &error) override { events << failure("search", error); }

private:
    // Puts operation, code and service message on one line: a 404 on delete with the error "not
    // found" gives "delete failed 404 not found".
    static QString failure(const char *what, const shell::DropboxError &error)
    {
        return QStringLiteral("%1 failed %2 %3").arg(QLatin1String(what)).arg(error.code).arg(error.userInfo.value(QStringLiteral("error")).toString());
    }
};

} // namespace

class DropboxFileClientTest : public DropboxTest
{
protected:
    // Everything here is set through static functions and would reach into the next test. The
    // browser opener matters most: the login test's lambda refers to a local list that no longer
    // exists once the test body has ended.
    void TearDown() override
    {
        shell::DropboxSession::setSharedSession(nullptr);
        shell::DropboxSession::setFactory({});
        shell::DropboxFileClient::setMaker({});
        shell::DropboxFileClient::setLoginStarter({});
        DBSession::setBrowserOpener({});
        DropboxTest::TearDown();
    }

    // The shared session as the main window controller makes it at launch.
    DBSession *makeSharedSession()
    {
        shell::DropboxSession::setSharedSession(shell::DropboxSession::create(kDropboxConsumerKey, kDropboxConsumerSecret));
        return DBSession::shared();
    }

    // Clients get a plain pointer to this. As a member of the fixture it outlives the clients made
    // inside a test body.
    RecordingDelegate delegate;
};

// Goes through the conditions one at a time, each call lacking one more thing than the one that
// succeeds: the registration, the session, the right kind of session, and last the delegate.
TEST_F(DropboxFileClientTest, MadeOnlyOverTheOnlineServicesSession)
{
    EXPECT_EQ(shell::DropboxFileClient::make(nullptr, &delegate), nullptr);   // nothing registered
    registerDropboxServices();
    EXPECT_EQ(shell::DropboxFileClient::make(nullptr, &delegate), nullptr);   // no session yet
    // A plain session of the shell (made before the services were registered) cannot sign requests.
    shell::DropboxSession plain(kDropboxConsumerKey, kDropboxConsumerSecret);
    EXPECT_EQ(shell::DropboxFileClient::make(&plain, &delegate), nullptr);

    DBSession *session = makeSharedSession();
    ASSERT_NE(session, nullptr) << "the registered factory makes the online services' session";
    EXPECT_NE(shell::DropboxFileClient::make(session, &delegate), nullptr);
    // Without a delegate there would be nobody to answer, so no client is made even over a valid
    // session.
    EXPECT_EQ(shell::DropboxFileClient::make(session, nullptr), nullptr);
}

TEST_F(DropboxFileClientTest, RequestsAreSignedAndAnsweredLaterThroughTheDelegate)
{
    registerDropboxServices();
    DBSession *session = makeSharedSession();
    ASSERT_NE(session, nullptr);
    // Links the session directly, without the browser login; the signature check below uses the
    // same token secret.
    session->setAccessToken(QStringLiteral("acc-token"), QStringLiteral("acc-secret"));

    ScriptedReply uploaded;
    uploaded.body = R"({"path":"/Apps/Quazel/Watermarks/Logo.qzk4"})";
    server->script("PUT", "/1/files_put/dropbox/Apps/Quazel/Watermarks/Logo.qzk4", uploaded);
    ScriptedReply missing;
    missing.status = 404;
    missing.body = R"({"error":"not found"})";
    server->script("POST", "/1/fileops/delete", missing);
    // The search is refused with 403 so that the run covers one success and two different
    // failures.
    ScriptedReply refused;
    refused.status = 403;
    refused.body = R"({"error":"no search here"})";
    server->script("POST", "/1/search", refused);

    const auto client = shell::DropboxFileClient::make(session, &delegate);
    ASSERT_NE(client, nullptr);
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Logo.qzk4"));
    ASSERT_TRUE(writeFile(source, "<plist/>"));
    client->uploadFile(QStringLiteral("Logo.qzk4"), QStringLiteral("/Apps/Quazel/Watermarks"), source);
    client->deletePath(QStringLiteral("/Apps/Quazel/Watermarks/Gone.qzk4"));
    client->searchPath(QStringLiteral("/Apps/Quazel/Watermarks"), QStringLiteral(".qzk4"));
    EXPECT_TRUE(delegate.events.isEmpty());   // answers come later, never inside the call
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.events.size() == 3; }, 60000)) << delegate.events.join(u'|').toStdString();
    // The answers may arrive in any order; after sorting, "delete" comes before "search" and
    // "search" before "uploaded".
    delegate.events.sort();
    EXPECT_EQ(delegate.events, (QStringList{QStringLiteral("delete failed 404 not found"),
                                            QStringLiteral("search failed 403 no search here"),
                                            QStringLiteral("uploaded /Apps/Quazel/Watermarks/Logo.qzk4 from Logo.qzk4")}));
    const QList<RecordedRequest> searches = recorded("POST", "/1/search");
    ASSERT_EQ(searches.size(), 1);
    EXPECT_EQ(searches.first().parameters().value(QStringLiteral("query")), QStringLiteral(".qzk4"));
    // The signature has to verify with the token secret set on the session, which shows that the
    // client signs through the session it was made over.
    EXPECT_TRUE(signatureValid(searches.first(), QStringLiteral("acc-secret")));
    session->unlinkAll();
    EXPECT_FALSE(session->isLinked());
}

TEST_F(DropboxFileClientTest, TheLibrarysLoginStartsTheBrowserLoginOfTheSharedSession)
{
    // Without the online services the library's login only logs.
    shell::DropboxFileClient::startLogin();
    EXPECT_TRUE(server->requests().isEmpty());

    registerDropboxServices();
    ASSERT_NE(makeSharedSession(), nullptr);
    ScriptedReply requestToken;
    // The secret stands before the token here, so the answer has to be read by field name and not
    // by position.
    requestToken.body = "oauth_token_secret=reqSec&oauth_token=reqTok";
    server->script("POST", "/1/oauth/request_token", requestToken);
    QList<QUrl> opened;
    // Takes the place of the real browser: the URL is kept for the checks, and true reports it as
    // opened.
    DBSession::setBrowserOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    shell::DropboxFileClient::startLogin();
    // The authorize page needs the served token, so the opener is reached only after the
    // request-token answer has come in through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 60000));
    // "reqTok" is the token scripted above, so finding it in the URL shows that the page was built
    // from the service's answer.
    EXPECT_TRUE(opened.first().toString().contains(QStringLiteral("oauth_token=reqTok&oauth_callback=Quazel:")))
        << opened.first().toString().toStdString();
    ASSERT_EQ(recorded("POST", "/1/oauth/request_token").size(), 1);
    // No token has been granted yet at this step, so the signature is checked without a token
    // secret.
    EXPECT_TRUE(signatureValid(recorded("POST", "/1/oauth/request_token").first(), QString()));
}
