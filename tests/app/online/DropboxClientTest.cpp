// The Dropbox REST client against the loopback server standing in for the API and content hosts:
// every request as it goes on the wire with a signature that oauthlib accepts, the answers as
// signals, and the failures with the service's status and message.

#include "tests/app/online/DropboxTestSupport.h"

#include "app/online/DBRestClient.h"
#include "app/online/DropboxSettings.h"
#include "app/online/OnlineNetwork.h"
#include "engine/settings/SettingsSyncPaths.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/TestFiles.h"

#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

// The wire path of the preferences copy: "/1/files/dropbox" followed by the path that
// corvantaSettingsPath(QuazelPrefsFile) gives. The tests script this literal but call loadFile
// with the computed path, so a change in either shows up as a request that is not found.
const QByteArray kPrefsCopyPath = "/1/files/dropbox/Apps/Quazel/com.corvanta.quazelpro.plist";

// Builds a scripted answer in one expression, so the tests can write status, body and optional
// headers directly in the script call.
ScriptedReply reply(int status, const QByteArray &body, QList<std::pair<QByteArray, QByteArray>> headers = {})
{
    ScriptedReply scripted;
    scripted.status = status;
    scripted.body = body;
    scripted.headers = std::move(headers);
    return scripted;
}

} // namespace

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class DropboxClientTest : public DropboxTest
{
};

// Scripts the answers, starts seven requests at once, waits for all of them, then checks both
// ends: what the server recorded and what the signals carried.
TEST_F(DropboxClientTest, EveryRequestIsSignedAndAnswered)
{
    QTemporaryDir folder;
    // The space is deliberate: the name must go out as "up%20load.plist" in the URL, while the
    // signals carry it with a plain space.
    const QString source = folder.filePath(QStringLiteral("up load.plist"));
    // The two control bytes show that the body is sent as raw bytes and not as text. The '<' after
    // \x02 is no hex digit, so it ends the escape.
    ASSERT_TRUE(writeFile(source, QByteArray("<plist>bytes \x01\x02</plist>")));
    const QString downloaded = folder.filePath(QStringLiteral("down.plist"));

    // The listing answers with hash "h2" although "h1" is sent, so the check below can tell the
    // served hash from the one passed in.
    server->script("GET", "/1/metadata/dropbox/Apps/Quazel",
                   reply(200, R"({"hash":"h2","path":"/Apps/Quazel","is_dir":true,"contents":[)"
                              R"({"path":"/Apps/Quazel/Watermarks"},{"path":"/Apps/Quazel/com.corvanta.quazelpro.plist"}]})"));
    server->script("PUT", "/1/files_put/dropbox/Apps/Quazel/up%20load.plist",
                   reply(200, R"({"path":"/Apps/Quazel/up load.plist"})"));
    server->script("GET", kPrefsCopyPath,
                   reply(200, "copy bytes", {{"Content-Type", "application/x-plist"},
                                             {"x-dropbox-metadata", R"({"mime_type":"application/x-plist"})"}}));
    server->script("POST", "/1/shares", reply(200, R"({"url":"https://db.example/s/abc"})"));
    server->script("POST", "/1/search", reply(200, R"([{"path":"/Apps/Quazel/Watermarks/A.qzk4"}])"));

    const auto session = linkedSession();
    // The client gets a plain pointer to the session. The session is declared first and therefore
    // destroyed last, so it outlives the client.
    DBRestClient client(session.get());
    // The spies are connected before the first call, so no answer can be missed.
    QSignalSpy listed(&client, &DBRestClient::loadedMetadata);
    QSignalSpy uploaded(&client, &DBRestClient::uploadedFile);
    QSignalSpy loaded(&client, &DBRestClient::loadedFile);
    QSignalSpy deleted(&client, &DBRestClient::deletedPath);
    QSignalSpy created(&client, &DBRestClient::createdFolder);
    QSignalSpy searched(&client, &DBRestClient::searchPath);
    QSignalSpy shared(&client, &DBRestClient::sharedPath);

    client.loadMetadata(CorvantaSettings, QStringLiteral("h1"));
    client.uploadFile(QStringLiteral("up load.plist"), CorvantaSettings, source);
    client.loadFile(qz::settings::corvantaSettingsPath(QuazelPrefsFile), downloaded);
    // This path holds a space and a plus sign. In a form body a bare '+' decodes to a space, so
    // the plus has to be escaped for the decoded parameter below to match.
    client.deletePath(QStringLiteral("/Apps/Quazel/XMP+IPTC Sets"));
    client.createFolder(QStringLiteral("/Apps/Quazel/Watermarks"));
    client.searchFor(QStringLiteral("/Apps/Quazel/Watermarks"), QStringLiteral(".qzk4"));
    client.sharePath(QStringLiteral("/Apps/Quazel/Watermarks"));
    // All seven count as running here because no event loop has run since the calls; once every
    // answer has been delivered the count must be back at 0.
    EXPECT_EQ(client.runningRequestCount(), 7);
    ASSERT_TRUE(waitForRequests(7));
    // QSignalSpy::wait only sees emissions that come after it is called. The count is checked
    // first, or an answer that arrived during waitForRequests would lead to a full timeout and a
    // false failure.
    ASSERT_TRUE(shared.count() == 1 || shared.wait(60000));
    for (QSignalSpy *spy : {&listed, &uploaded, &loaded, &deleted, &created, &searched})
        EXPECT_TRUE(spy->count() == 1 || spy->wait(60000));
    EXPECT_EQ(client.runningRequestCount(), 0);

    // One row for each request. The query is compared as the raw text on the wire, the form as
    // decoded name and value pairs, so the order and escaping of form fields do not matter.
    struct Expected
    {
        QByteArray method, path, query;
        QMap<QString, QString> form;
    };
    const auto form = [](std::initializer_list<std::pair<const char *, const char *>> pairs) {
        QMap<QString, QString> map;
        for (const auto &[k, v] : pairs)
            map.insert(QString::fromUtf8(k), QString::fromUtf8(v));
        return map;
    };
    // The metadata and file requests carry the root "dropbox" inside the URL path; the POST
    // requests send it as a form field, with the path beside it.
    const QList<Expected> expected{
        {"GET", "/1/metadata/dropbox/Apps/Quazel", "list=true&hash=h1", {}},
        {"PUT", "/1/files_put/dropbox/Apps/Quazel/up%20load.plist", "overwrite=true", {}},
        {"GET", kPrefsCopyPath, "", {}},
        {"POST", "/1/fileops/delete", "", form({{"root", "dropbox"}, {"path", "/Apps/Quazel/XMP+IPTC Sets"}})},
        {"POST", "/1/fileops/create_folder", "", form({{"root", "dropbox"}, {"path", "/Apps/Quazel/Watermarks"}})},
        {"POST", "/1/search", "", form({{"root", "dropbox"}, {"path", "/Apps/Quazel/Watermarks"}, {"query", ".qzk4"}})},
        {"POST", "/1/shares", "", form({{"root", "dropbox"}, {"path", "/Apps/Quazel/Watermarks"}})},
    };
    // Requests are looked up by method and path, not by position, since seven parallel requests
    // may reach the server in any order.
    for (const Expected &e : expected) {
        SCOPED_TRACE(QByteArray(e.method + ' ' + e.path).constData());
        const QList<RecordedRequest> found = recorded(e.method, e.path);
        // Exactly one match shows that nothing was sent twice, and the assertion keeps found[0]
        // from being read on an empty list.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].query, e.query);
        // Only the POST requests have a form. The body of the PUT is the file itself and is
        // compared after the loop.
        if (e.method == "POST") {
            EXPECT_EQ(found[0].parameters(), e.form);
        }
        // signatureValid also fills in the OAuth parameters it read from the request, so token and
        // consumer key are checked on the same request whose signature was verified.
        QMap<QString, QString> oauth;
        EXPECT_TRUE(signatureValid(found[0], QStringLiteral("acc-secret"), &oauth));
        EXPECT_EQ(oauth.value(QStringLiteral("oauth_token")), QStringLiteral("acc-token"));
        EXPECT_EQ(oauth.value(QStringLiteral("oauth_consumer_key")), kDropboxConsumerKey);
    }
    EXPECT_EQ(recorded("PUT", "/1/files_put/dropbox/Apps/Quazel/up%20load.plist")[0].body,
              QByteArray("<plist>bytes \x01\x02</plist>"));

    // The first index of a spy picks the emission, the second the argument of the signal.
    const DBMetadata metadata = listed[0][0].value<DBMetadata>();
    EXPECT_EQ(metadata.path, CorvantaSettings);
    EXPECT_EQ(metadata.hash, QStringLiteral("h2"));
    EXPECT_EQ(metadata.entryPaths, (QStringList{QStringLiteral("/Apps/Quazel/Watermarks"),
                                                QStringLiteral("/Apps/Quazel/com.corvanta.quazelpro.plist")}));
    // The first argument is the destination named in the service's answer, the second the local
    // source, so a listener can match the answer to its upload.
    EXPECT_EQ(uploaded[0][0].toString(), QStringLiteral("/Apps/Quazel/up load.plist"));
    EXPECT_EQ(uploaded[0][1].toString(), source);
    EXPECT_EQ(loaded[0][0].toString(), downloaded);
    EXPECT_EQ(loaded[0][1].toString(), QStringLiteral("application/x-plist"));
    EXPECT_EQ(readFile(downloaded), QByteArray("copy bytes"));
    EXPECT_EQ(deleted[0][0].toString(), QStringLiteral("/Apps/Quazel/XMP+IPTC Sets"));
    EXPECT_EQ(created[0][0].toString(), QStringLiteral("/Apps/Quazel/Watermarks"));
    EXPECT_EQ(searched[0][0].toList().size(), 1);
    EXPECT_EQ(shared[0][0].toString(), QStringLiteral("https://db.example/s/abc"));
}

// Covers answers that are no failure but bring nothing new: a 304 for the listing, an empty search
// result and a share without a link.
TEST_F(DropboxClientTest, UnchangedListingAndSearchAnswersOnlyTheFirstListener)
{
    // A 304 to the hash "h1" must arrive as metadataUnchanged with the path, and loadedMetadata
    // must stay silent.
    server->script("GET", "/1/metadata/dropbox/Apps/Quazel", reply(304, ""));
    server->script("POST", "/1/search", reply(200, "[]"));
    server->script("POST", "/1/shares", reply(200, R"({"other":1})"));
    const auto session = linkedSession();
    DBRestClient client(session.get());
    QSignalSpy unchanged(&client, &DBRestClient::metadataUnchanged);
    QSignalSpy listed(&client, &DBRestClient::loadedMetadata);
    QSignalSpy searchPath(&client, &DBRestClient::searchPath);
    QSignalSpy shared(&client, &DBRestClient::sharedPath);
    QList<DBRequestResult> requests;
    // With searchRequest connected the answer is expected there and searchPath stays silent. The
    // test above leaves searchRequest unconnected and gets its result through searchPath.
    QObject::connect(&client, &DBRestClient::searchRequest, &client, [&](const DBRequestResult &r) { requests << r; });

    client.loadMetadata(CorvantaSettings, QStringLiteral("h1"));
    client.searchFor(QStringLiteral("/Apps/Quazel/Watermarks"), QStringLiteral(".qzk4"));
    client.sharePath(QStringLiteral("/Apps/Quazel/Watermarks"));
    // No event loop has run since the calls, so this signal can still be waited for directly. The
    // share may arrive during that wait, so the next line looks at its count first.
    ASSERT_TRUE(unchanged.wait(60000) || unchanged.count() == 1);
    ASSERT_TRUE(shared.count() == 1 || shared.wait(60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 1; }, 60000));
    EXPECT_EQ(unchanged[0][0].toString(), CorvantaSettings);
    EXPECT_EQ(listed.count(), 0);
    EXPECT_EQ(searchPath.count(), 0);
    // The result carries the query of its request, which lets one listener tell several searches
    // apart.
    EXPECT_EQ(requests[0].userInfo.value(QStringLiteral("query")).toString(), QStringLiteral(".qzk4"));
    // A share answer without "url" hands on none.
    EXPECT_TRUE(shared[0][0].toString().isEmpty());
}

TEST_F(DropboxClientTest, FailuresCarryTheStatusAndTheServiceMessage)
{
    server->script("POST", "/1/fileops/create_folder", reply(403, R"({"error":"a folder already exists"})"));
    server->script("POST", "/1/fileops/delete", reply(404, R"({"error":"Path not found"})"));
    // A body that is not JSON must not hide the status: the failure still has code 500.
    server->script("GET", kPrefsCopyPath, reply(500, "not json"));
    const auto session = linkedSession();
    DBRestClient client(session.get());
    QSignalSpy createFailed(&client, &DBRestClient::createFolderFailed);
    QSignalSpy deleteFailed(&client, &DBRestClient::deletePathFailed);
    QSignalSpy loadFailed(&client, &DBRestClient::loadFileFailed);
    QSignalSpy uploadFailed(&client, &DBRestClient::uploadFileFailed);
    client.createFolder(CorvantaSettings);
    client.deletePath(QStringLiteral("/Apps/Quazel/missing"));
    // The target folder does not exist either, but the expected code is 500, so the server's
    // refusal is what gets reported.
    client.loadFile(qz::settings::corvantaSettingsPath(QuazelPrefsFile), QStringLiteral("/nonexistent/x"));
    client.uploadFile(QStringLiteral("x"), CorvantaSettings, QStringLiteral("/nonexistent/source"));
    // The four failures come in no fixed order, so their sum is awaited instead of one signal
    // after another.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return createFailed.count() + deleteFailed.count() + loadFailed.count() + uploadFailed.count() == 4;
    }, 60000));

    const DBError created = createFailed[0][0].value<DBError>();
    EXPECT_EQ(created.code, 403);
    EXPECT_EQ(created.serviceMessage(), QStringLiteral("a folder already exists"));
    const DBError deleted = deleteFailed[0][0].value<DBError>();
    EXPECT_EQ(deleted.code, 404);
    EXPECT_EQ(deleted.serviceMessage(), QStringLiteral("Path not found"));
    EXPECT_EQ(loadFailed[0][0].value<DBError>().code, 500);
    // A source that cannot be read fails before sending, naming the source.
    const DBError upload = uploadFailed[0][0].value<DBError>();
    EXPECT_EQ(upload.userInfo.value(QStringLiteral("sourcePath")).toString(), QStringLiteral("/nonexistent/source"));
    EXPECT_TRUE(recorded("PUT", "/1/files_put/dropbox/Apps/Quazel/x").isEmpty());
    // The statuses 403, 404 and 500 fail only their own request. The link is dropped on a 401, as
    // the next test shows.
    EXPECT_TRUE(session->isLinked());
}

TEST_F(DropboxClientTest, RefusedAuthorisationUnlinksAndNoServerIsNoConnection)
{
    server->script("POST", "/1/shares", reply(401, R"({"error":"token is disabled"})"));
    const auto session = linkedSession();
    DBRestClient client(session.get());
    QSignalSpy failed(&client, &DBRestClient::sharePathFailed);
    // One refusal is reported twice: by the client for the request and by the session for the lost
    // authorisation.
    QSignalSpy refused(session.get(), &shell::DropboxSession::authorizationFailed);
    client.sharePath(QStringLiteral("/Apps/Quazel/Watermarks"));
    ASSERT_TRUE(failed.wait(60000));
    EXPECT_EQ(failed[0][0].value<DBError>().code, 401);
    // Checked without a further wait, so the session must have reported the refusal by the time
    // the client's failure has been seen.
    EXPECT_EQ(refused.count(), 1);
    EXPECT_FALSE(session->isLinked());
    EXPECT_FALSE(session->accessToken().isValid());

    // Nobody listens on the API host any more: a network code, not an HTTP status.
    const QString host = server->hostPort();
    server.reset();
    PreferenceStore::application().setValue(DropboxSettings::apiHostKey(), host);
    // The session is already unlinked here, and the call must still end in sharePathFailed instead
    // of going unanswered.
    client.sharePath(QStringLiteral("/Apps/Quazel/Watermarks"));
    ASSERT_TRUE(failed.wait(60000));
    // Index 1 because the spy still holds the 401 from before at index 0.
    EXPECT_EQ(failed[1][0].value<DBError>().code, -1009);
}
