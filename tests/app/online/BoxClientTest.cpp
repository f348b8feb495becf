// The Box client against the loopback server standing in for its three hosts: the browser login
// with its state check, the token routes, the REST calls with their replies, the multipart upload
// as sent, and time-outs.

#include "OnlineTestSupport.h"

#include "app/online/BoxClientRequests.h"
#include "app/online/BoxClientSession.h"
#include "app/online/BoxClientSettings.h"
#include "app/online/OnlineNetwork.h"
#include "platform/core/DebugLog.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include <functional>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

// SetUp hands both values to pointBoxAt, and the token tests spell them out again inside the form
// bodies they expect, so a change here has to be made there as well.
const QString kClientId = QStringLiteral("cid0123abc");
const QString kClientSecret = QStringLiteral("SeCrEt456xyz");
// Posting under this name plays the part of the browser coming back from the login page, with the
// state and the code in the info map.
const QString kBoxNotification = QStringLiteral("boxNotification");

// Records what the client tells its delegate, and whether it was told on the main thread.
struct RecordingDelegate : QZLKBoxSessionDelegate
{
    // One word per callback in the order they arrive. signIn empties the list, so a test that
    // signs in compares only what its own calls caused.
    QStringList events;
    QList<QVariantMap> tokens;
    // Written by both the result and the upload callbacks, and left empty when the reply gave no
    // map. It keeps its last value through an error, so read it together with events.
    std::optional<QVariantMap> json;
    QUrl url;
    QByteArray data;
    QString mimeType;
    // Stays "none" for a failure that is only an HTTP status; a transport error or an unreadable
    // successful reply fills it.
    QZLKBoxError error;
    QString uploadText;
    // Sticky: one callback on another thread turns it false and later ones cannot turn it back.
    bool allOnMainThread = true;

    // Each callback goes through here first, so the order of events and the thread check cover all
    // of them.
    void note(const QString &event)
    {
        events << event;
        allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void boxTokenResults(const QVariantMap &t) override
    {
        note(QStringLiteral("tokens"));
        tokens << t;
    }
    void boxEngineErrors(QZLKBoxSession *, const QZLKBoxError &e) override
    {
        note(QStringLiteral("errors"));
        error = e;
    }
    void boxResults(const QUrl &u, const std::optional<QVariantMap> &j) override
    {
        note(QStringLiteral("results"));
        url = u;
        json = j;
    }
    void boxData(const QUrl &u, const QByteArray &d, const QString &m) override
    {
        note(QStringLiteral("data"));
        url = u;
        data = d;
        mimeType = m;
    }
    void boxEngineDidUploadFileWithResponse(QZLKBoxSession *, const std::optional<QVariantMap> &j) override
    {
        note(QStringLiteral("uploaded"));
        json = j;
    }
    // The text is the body of the refusing reply as it came, and empty when no reply arrived at
    // all.
    void boxEngineFailedUploadFileWithResponse(QZLKBoxSession *, const QString &text) override
    {
        note(QStringLiteral("upload failed"));
        uploadText = text;
    }
};

// The decoded pairs of the request's query, whatever its method.
QMap<QString, QString> queryOf(const RecordedRequest &request)
{
    // parameters() chooses where to read by the method, so a copy is relabelled as GET to make it
    // read the address. That lets a DELETE show its recursive=true, while a folder creation, whose
    // JSON sits in the body, yields an empty map.
    RecordedRequest get = request;
    get.method = "GET";
    return get.parameters();
}

// The type says JSON even for bodies that are not, such as "<html>oops", so the reply tests depend
// on the status and the body alone.
ScriptedReply jsonReply(int status, const QByteArray &body)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers = {{"Content-Type", "application/json"}};
    return reply;
}

// Gives each test its own client, pointed at the loopback server, and a delegate that records. The
// client is not the shared one until a test makes it so, because only the shared one takes part in
// the notification tests.
class BoxClientTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so this one has to stop by
        // itself before it uses server.
        if (HasFatalFailure())
            return;
        pointBoxAt(server->hostPort(), kClientId, kClientSecret);
        session = std::make_unique<QZLKBoxSession>();
        delegate = std::make_shared<RecordingDelegate>();
        session->setDelegate(delegate);
        // Keeps the login page from reaching a real browser and stores its address instead. The
        // opener is static and captures this fixture, which is why TearDown has to replace it.
        QZLKBoxSession::setBrowserOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    void TearDown() override
    {
        // The shared pointer is raw and the fixture owns the client, so it is withdrawn while the
        // client still lives. The client then goes before the base class takes down what it talks
        // to.
        QZLKBoxSession::setSharedSession(nullptr);
        QZLKBoxSession::setBrowserOpener({});
        session.reset();
        OnlineTest::TearDown();
    }

    // Runs the event loop until the client has handled every request it was given.
    bool settle(int milliseconds = 60000)
    {
        // isBusy() also covers requests still waiting in the queue, so one call is enough after
        // several requests. The result is false when the time runs out, and callers assert on it,
        // since what follows reads the recorded outcome.
        return QTest::qWaitFor([&] { return !session->isBusy(); }, milliseconds);
    }

    // Starts a login and answers the state the authorize page carried.
    QString startLogin()
    {
        // Returns an empty string when no page was opened. The last address is the one read,
        // because a test may start more than one login and each has its own state.
        session->startLoginInBrowser();
        if (opened.isEmpty())
            return QString();
        return QUrlQuery(opened.last()).queryItemValue(QStringLiteral("state"));
    }

    // Signs in through the shared client with the tokens given.
    void signIn(const QByteArray &tokenReply = R"({"access_token":"AT-1","refresh_token":"RT-1","expires_in":3600})")
    {
        // The reply is scripted before the login returns, since the return is what sends the token
        // request. The assertion further down leaves only this function, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        server->script("POST", "/api/oauth2/token", jsonReply(200, tokenReply));
        QZLKBoxSession::setSharedSession(session.get());
        // The result is dropped on purpose: asking for the shared client is what makes it heed the
        // notification. The case shared_client_never_asked_for shows a correct return being
        // ignored without this call.
        QZLKBoxSession::sharedSession();
        const QString state = startLogin();
        NotificationCenter::defaultCenter().postObject(kBoxNotification, QStringLiteral("C0DE"),
                                                       {{QStringLiteral("state"), state},
                                                        {QStringLiteral("code"), QStringLiteral("C0DE")}});
        ASSERT_TRUE(settle());
        // Forgets the token exchange, so that requests()[0] and the first event in a test belong
        // to the test's own call.
        server->clearRequests();
        delegate->events.clear();
    }

    std::unique_ptr<QZLKBoxSession> session;
    std::shared_ptr<RecordingDelegate> delegate;
    // The addresses handed to the browser opener, oldest first.
    QList<QUrl> opened;
};

// ---------------------------------------------------------------------------------------------
// Login

TEST_F(BoxClientTest, AuthorizePageCarriesTheClientIdAndAFreshStatePerLogin)
{
    const QString first = startLogin();
    ASSERT_EQ(opened.size(), 1);
    const QUrl page = opened[0];
    EXPECT_EQ(page.scheme(), QStringLiteral("https"));
    // The page has to lie on the configured host, port included, and not on a built-in one.
    EXPECT_EQ(QStringLiteral("%1:%2").arg(page.host()).arg(page.port()), server->hostPort());
    EXPECT_EQ(page.path(), QStringLiteral("/api/oauth2/authorize"));
    const QUrlQuery query(page);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("client_id")), kClientId);
    // The state is 32 lowercase hex digits, and the checks after it rule out a constant: it
    // differs from a fixed word and from the state of a second login.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, QStringLiteral("authenticated"));
    EXPECT_NE(startLogin(), first);
    // Opening the page is the browser's work, so the client itself must not have contacted the
    // server yet.
    EXPECT_TRUE(nothingSent());
}

TEST_F(BoxClientTest, MatchingReturnSendsOneCodeGrantAndKeepsTheTokens)
{
    server->script("POST", "/api/oauth2/token", jsonReply(200, R"({"access_token":"AT-1","refresh_token":"RT-1"})"));
    QZLKBoxSession::setSharedSession(session.get());
    // Asking repeatedly must not make the client listen repeatedly. If each call added a listener,
    // the single return below would send three grants instead of one.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(QZLKBoxSession::sharedSession(), session.get());
    const QString state = startLogin();
    // The code holds a space and an ampersand so that missing escaping shows: it must leave as
    // C0DE%201%26x, since a bare & would end the field and begin another called x.
    NotificationCenter::defaultCenter().postObject(
        kBoxNotification, QStringLiteral("C0DE 1&x"),
        {{QStringLiteral("state"), state}, {QStringLiteral("code"), QStringLiteral("C0DE 1&x")}});
    ASSERT_TRUE(settle());
    ASSERT_EQ(server->requests().size(), 1);
    const RecordedRequest &r = server->requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/oauth2/token");
    // Compared byte for byte, so the order of the fields counts too.
    EXPECT_EQ(r.body, "grant_type=authorization_code&code=C0DE%201%26x&client_id=cid0123abc&client_secret=SeCrEt456xyz");
    // The client's credentials travel in the form body, and a token request carries no bearer
    // header.
    EXPECT_TRUE(r.header("Authorization").isEmpty());
    EXPECT_EQ(delegate->events, QStringList{QStringLiteral("tokens")});
    EXPECT_EQ(session->loginTokens().value(QStringLiteral("access_token")).toString(), QStringLiteral("AT-1"));
    EXPECT_FALSE(session->isLoginPending());

    // The same return again (a replayed address) finds no pending login.
    NotificationCenter::defaultCenter().postObject(kBoxNotification, QStringLiteral("C0DE"),
                                                   {{QStringLiteral("state"), state}});
    // Succeeds only by waiting the full 300 ms without a second request showing up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->requests().size() > 1; }, 300) == false);
}

// One login return that must be ignored, with the circumstances that make it wrong.
struct RefusedReturnCase : NamedCase
{
    bool loginRunning;
    // Whether sharedSession() is called before the login returns; setting the shared client
    // happens in all cases.
    bool sharedCalled;
    const char *state;     // nullptr: the login's own state; "" none at all
};

class BoxRefusedReturnTest : public BoxClientTest, public ::testing::WithParamInterface<RefusedReturnCase>
{
};

TEST_P(BoxRefusedReturnTest, SendsNothing)
{
    const RefusedReturnCase &c = GetParam();
    QZLKBoxSession::setSharedSession(session.get());
    if (c.sharedCalled)
        QZLKBoxSession::sharedSession();
    const QString loginState = c.loginRunning ? startLogin() : QString();
    // The info map always has a code, so a refusal can only come from the state, from the missing
    // login or from the client not listening.
    QVariantMap info{{QStringLiteral("code"), QStringLiteral("C0DE")}};
    const QString state = c.state ? QString::fromUtf8(c.state) : loginState;
    // The null test has to come first, as it guards the dereference. A null state sends the
    // login's own, an empty one leaves the key out altogether, and other text is sent as it
    // stands.
    if (c.state == nullptr || *c.state)
        info.insert(QStringLiteral("state"), state);
    NotificationCenter::defaultCenter().postObject(kBoxNotification, QStringLiteral("C0DE"), info);
    EXPECT_TRUE(nothingSent(300));
    EXPECT_TRUE(delegate->events.isEmpty());
}

// The last case has a running login and the right state, so the only thing left to stop it is that
// sharedSession() was never called. In no_login_running the state cannot match because no login
// made one.
INSTANTIATE_TEST_SUITE_P(
    Login, BoxRefusedReturnTest,
    ::testing::Values(RefusedReturnCase{{"wrong_state"}, true, true, "authenticated"},
                      RefusedReturnCase{{"no_state"}, true, true, ""},
                      RefusedReturnCase{{"no_login_running"}, false, true, "authenticated"},
                      RefusedReturnCase{{"shared_client_never_asked_for"}, true, false, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BoxClientTest, NoSharedClientBeforeOneIsSet)
{
    // The getter reports null here and does not create a client of its own.
    QZLKBoxSession::setSharedSession(nullptr);
    EXPECT_EQ(QZLKBoxSession::sharedSession(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Tokens

TEST_F(BoxClientTest, RefreshAndRevocationSendTheKeptTokens)
{
    // Follows one chain of tokens: sign-in leaves AT-1 and RT-1, the refresh sends RT-1 and
    // receives AT-2, and the revocation must send AT-2. AT-1 in the last body would mean the
    // refresh had not replaced the kept tokens.
    ASSERT_NO_FATAL_FAILURE(signIn());
    server->script("POST", "/api/oauth2/token", jsonReply(200, R"({"access_token":"AT-2","refresh_token":"RT-2"})"));
    session->refreshToken();
    // The refresh is allowed to finish first, so that AT-2 is already kept when the revocation is
    // asked for.
    ASSERT_TRUE(settle());
    server->script("POST", "/api/oauth2/revoke", jsonReply(200, R"({})"));
    session->revokeBoxToken();
    ASSERT_TRUE(settle());
    ASSERT_EQ(server->requests().size(), 2);
    EXPECT_EQ(server->requests()[0].body,
              "grant_type=refresh_token&refresh_token=RT-1&client_id=cid0123abc&client_secret=SeCrEt456xyz");
    EXPECT_EQ(server->requests()[1].path, "/api/oauth2/revoke");
    EXPECT_EQ(server->requests()[1].body, "client_id=cid0123abc&client_secret=SeCrEt456xyz&token=AT-2");
    // A revocation's reply replaces the tokens.
    EXPECT_TRUE(session->loginTokens().isEmpty());
    // The revocation reports through the same callback as the refresh, hence the same word twice.
    EXPECT_EQ(delegate->events, (QStringList{QStringLiteral("tokens"), QStringLiteral("tokens")}));
}

TEST_F(BoxClientTest, FailedRefreshClearsTheTokensAndLaterRequestsStillGoOut)
{
    // A refused refresh leaves the client signed out but still working: the tokens are gone, and
    // the next request is sent all the same.
    ASSERT_NO_FATAL_FAILURE(signIn());
    server->script("POST", "/api/oauth2/token", jsonReply(400, R"({"error":"invalid_grant"})"));
    session->refreshToken();
    ASSERT_TRUE(settle());
    EXPECT_EQ(session->statusCode(), 400);
    EXPECT_TRUE(session->loginTokens().isEmpty());
    EXPECT_EQ(delegate->events, QStringList{QStringLiteral("errors")});
    // The server did answer, so the failure is told by statusCode() and the error itself stays
    // empty.
    EXPECT_TRUE(delegate->error.isNone());

    session->getUserInfo();
    ASSERT_TRUE(settle());
    ASSERT_EQ(server->requests().size(), 2);
    // With no token only the scheme is left. Trimming makes the comparison independent of a space
    // kept after it.
    EXPECT_EQ(server->requests()[1].header("Authorization").trimmed(), "Bearer");
}

// ---------------------------------------------------------------------------------------------
// REST calls

struct RestCase : NamedCase
{
    // Holding the call as a function lets one test body run them all against a signed-in client.
    std::function<void(QZLKBoxSession &)> call;
    const char *method;
    const char *path;
    QMap<QString, QString> query;
    QByteArray body;
};

class BoxRestTest : public BoxClientTest, public ::testing::WithParamInterface<RestCase>
{
};

// No reply is scripted for these routes, so the expected "results" event rests on the server's
// default answer being a success.
TEST_P(BoxRestTest, SendsItsAuthorizedRequest)
{
    const RestCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(signIn());
    c.call(*session);
    ASSERT_TRUE(settle());
    ASSERT_EQ(server->requests().size(), 1);
    const RecordedRequest &r = server->requests()[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(queryOf(r), c.query);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.header("Authorization"), "Bearer AT-1");
    EXPECT_EQ(delegate->events, QStringList{QStringLiteral("results")});
}

using Pairs = QMap<QString, QString>;

Pairs pairs(std::initializer_list<std::pair<const char *, const char *>> list)
{
    // A repeated key would keep only its last value, as in the map that queryOf returns.
    Pairs out;
    for (const auto &[key, value] : list)
        out.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return out;
}

// The ids are picked to expose narrowing: 3000000000 exceeds a signed 32-bit integer, 4294967296
// is 2^32 and would shrink to 0, and 9007199254740993 is 2^53+1, which a double would round to
// ...992. In the search, the arguments 20 and 10 are the offset and the limit in that order, and
// "a&b c=d" must survive as one value. The folder body is compared byte for byte, including its
// space after the comma.
INSTANTIATE_TEST_SUITE_P(
    Rest, BoxRestTest,
    ::testing::Values(
        RestCase{{"search_query_is_one_value"},
                 [](QZLKBoxSession &s) { s.searchUserFor(QStringLiteral("a&b c=d"), 20, 10); },
                 "GET", "/2.0/search",
                 pairs({{"query", "a&b c=d"}, {"limit", "10"}, {"offset", "20"}}), {}},
        RestCase{{"current_user"}, [](QZLKBoxSession &s) { s.getUserInfo(); }, "GET", "/2.0/users/me", {}, {}},
        RestCase{{"folder_with_64_bit_id"}, [](QZLKBoxSession &s) { s.getFolder(3000000000LL); },
                 "GET", "/api/2.0/folders/3000000000", {}, {}},
        RestCase{{"delete_folder_recursively"}, [](QZLKBoxSession &s) { s.deleteFolder(9007199254740993LL); },
                 "DELETE", "/api/2.0/folders/9007199254740993", pairs({{"recursive", "true"}}), {}},
        RestCase{{"file_information"}, [](QZLKBoxSession &s) { s.getFileInfo(4294967296LL); },
                 "GET", "/api/2.0/files/4294967296", {}, {}},
        RestCase{{"delete_file_with_64_bit_id"}, [](QZLKBoxSession &s) { s.deleteFile(3000000001LL); },
                 "DELETE", "/api/2.0/files/3000000001", {}, {}},
        RestCase{{"create_folder_plain_name_keeps_the_layout"},
                 [](QZLKBoxSession &s) { s.createFolder(3000000000LL, QStringLiteral("Logos")); },
                 "POST", "/api/2.0/folders", {}, R"({"name":"Logos", "parent": {"id": "3000000000"}})"}),
    [](const auto &info) { return std::string(info.param.name); });

// Names that would break the JSON text unescaped read back whole through Python's json module.
TEST_F(BoxClientTest, CreateFolderBodyReadsBackWithAwkwardNames)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        FAIL() << "python3 is missing: install the Debian package python3";
    // Each name holds something JSON treats specially or that lies outside ASCII: a quote, a
    // backslash, a line break, and accented, Chinese and emoji characters.
    const QStringList names{QStringLiteral("a\"b"), QStringLiteral("back\\slash"), QStringLiteral("line\nbreak"),
                            QStringLiteral("Café 写真 😀")};
    for (const QString &name : names) {
        const QByteArray body = boxCreateFolderBody(42, name);
        QProcess python;
        // Python decodes the bytes strictly as UTF-8 and answers with json.dumps, which escapes
        // non-ASCII characters, so the locale of the machine cannot change the names on the way
        // back.
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import json,sys; d=json.loads(sys.stdin.buffer.read().decode('utf-8'));"
                                     "sys.stdout.buffer.write(json.dumps([d['name'],d['parent']['id']]).encode())")});
        python.write(body);
        // The script reads its input to the end, so without closing the channel it would wait
        // until the time limit.
        python.closeWriteChannel();
        ASSERT_TRUE(python.waitForFinished(30000));
        // Text that is not valid JSON raises an exception in the script and gives a non-zero exit,
        // and its traceback is printed with the body.
        ASSERT_EQ(python.exitCode(), 0) << body.toStdString() << python.readAllStandardError().toStdString();
        const QVariantList read = QJsonDocument::fromJson(python.readAllStandardOutput()).toVariant().toList();
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(read[0].toString(), name);
        EXPECT_EQ(read[1].toString(), QStringLiteral("42"));
    }
}

// ---------------------------------------------------------------------------------------------
// Replies

struct ReplyCase : NamedCase
{
    ScriptedReply reply;
    const char *event;
    // Whether the client should hold a parsed map afterwards, which can be true for an error
    // status as well.
    bool hasJson;
    qint64 status;
};

class BoxJsonReplyTest : public BoxClientTest, public ::testing::WithParamInterface<ReplyCase>
{
};

// The outcome depends on status and body together. A success with an object or no body gives
// results, a success with an unreadable body gives an error that names the cause, and another
// status gives an error without text.
TEST_P(BoxJsonReplyTest, TellsTheDelegateByStatus)
{
    const ReplyCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(signIn());
    server->script("GET", "/2.0/users/me", c.reply);
    session->getUserInfo();
    ASSERT_TRUE(settle());
    EXPECT_EQ(session->statusCode(), c.status);
    EXPECT_EQ(delegate->events, QStringList{QString::fromLatin1(c.event)});
    // The client keeps the map whichever callback was told, so the body of a 404 can still be read
    // from resultJSON().
    EXPECT_EQ(session->resultJSON().has_value(), c.hasJson);
    if (delegate->events == QStringList{QStringLiteral("results")})
        EXPECT_EQ(delegate->json.has_value(), c.hasJson);
    else if (c.status < 300)
        EXPECT_TRUE(delegate->error.text.contains(QStringLiteral("is not valid JSON"))) << delegate->error.text.toStdString();
    else
        EXPECT_TRUE(delegate->error.isNone()) << "an HTTP status is no transport error";
    // A response is present for each of these cases because the server answered; the time-out test
    // expects none.
    ASSERT_TRUE(session->urlResponse().has_value());
    EXPECT_EQ(session->urlResponse()->statusCode, c.status);
}

// An empty body with 204 is a success without a map, whereas "[1,2]" is valid JSON but no object
// and so counts as a failure. The 404 case fails yet keeps its map.
INSTANTIATE_TEST_SUITE_P(
    Replies, BoxJsonReplyTest,
    ::testing::Values(ReplyCase{{"ok_object"}, jsonReply(200, R"({"id":"7","name":"Ann"})"), "results", true, 200},
                      ReplyCase{{"no_content_empty_body"}, jsonReply(204, ""), "results", false, 204},
                      // A whole reply that does not parse is a failure by name, never a result without its map.
                      ReplyCase{{"malformed_json"}, jsonReply(200, R"({"id": "7",)"), "errors", false, 200},
                      ReplyCase{{"json_array_is_no_object"}, jsonReply(200, "[1,2]"), "errors", false, 200},
                      ReplyCase{{"not_found_with_json"}, jsonReply(404, R"({"type":"error","status":404})"), "errors", true, 404},
                      ReplyCase{{"server_error_malformed"}, jsonReply(500, "<html>oops"), "errors", false, 500}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BoxClientTest, FileContentGivesTheRawBytesAndTheirType)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    // The length is given because the data contains a zero byte: measured as a C string it would
    // end after 8 of the 20 bytes. The tail resembles JSON, to show that a download is not parsed.
    const QByteArray bytes("\x89PNG\r\n\x1a\n\0{\"not\":json", 20);
    ScriptedReply reply;
    reply.body = bytes;
    // The parameter after the semicolon must not appear in the type the delegate receives.
    reply.headers = {{"Content-Type", "image/png; charset=binary"}};
    server->script("GET", "/api/2.0/files/3000000000/content", reply);
    LogCapture log;
    session->downloadFile(3000000000LL);
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate->events, QStringList{QStringLiteral("data")});
    EXPECT_EQ(delegate->data, bytes);
    EXPECT_EQ(delegate->mimeType, QStringLiteral("image/png"));
    EXPECT_EQ(delegate->url.path(), QStringLiteral("/api/2.0/files/3000000000/content"));
    EXPECT_FALSE(session->resultJSON().has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("downloadFile: https://%1/api/2.0/files/3000000000/content").arg(server->hostPort())));
}

TEST_F(BoxClientTest, RequestsGoOutOneAtATimeInOrder)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    server->script("GET", "/api/2.0/folders/1", jsonReply(200, R"({"id":"1"})"));
    server->script("GET", "/api/2.0/folders/2", jsonReply(404, R"({"id":"2"})"));
    QList<qint64> statuses;
    // The status is read at each signal because the next request overwrites it. The lambda refers
    // to the local list, so all requests have to be finished before the test returns, which
    // settle() ensures.
    QObject::connect(session.get(), &QZLKBoxSession::requestFinished, session.get(),
                     [&] { statuses << session->statusCode(); });
    session->getFolder(1);
    // The 404 in the middle shows that a failed request does not hold up the one queued behind it.
    session->getFolder(2);
    session->getUserInfo();
    ASSERT_TRUE(settle());
    ASSERT_EQ(server->requests().size(), 3);
    EXPECT_EQ(server->requests()[0].path, "/api/2.0/folders/1");
    EXPECT_EQ(server->requests()[1].path, "/api/2.0/folders/2");
    EXPECT_EQ(statuses, (QList<qint64>{200, 404, 200}));
    EXPECT_EQ(delegate->events, (QStringList{QStringLiteral("results"), QStringLiteral("errors"), QStringLiteral("results")}));
}

// ---------------------------------------------------------------------------------------------
// Finding items in the last reply

const QByteArray kFolderReply = R"({"id":"0","item_collection":{"entries":[
    {"type":"file","id":"11","name":"Logo.qzk4"},
    {"type":"folder","id":"12","name":"Logo"},
    {"type":"folder","id":"13","name":"Logos"},
    {"type":"file","id":"14","name":"Logo"}]}, "entries":[{"type":"file","id":"99","name":"Logo"}]})";
// Here the entries sit at the top level. The folder reply has them inside item_collection and also
// a top-level decoy with id 99, which no case may find.
const QByteArray kSearchReply = R"({"total_count":2,"entries":[
    {"type":"folder","id":"21","name":"Watermarks"},
    {"type":"file","id":"22","name":"Watermarks"}]})";

// One lookup in a given reply and the id it should find.
struct FindCase : NamedCase
{
    QByteArray reply;
    // Chooses findItemStartWithName when true and findItemByName when false.
    bool prefix;
    const char *itemName;
    const char *type;    // nullptr: any type
    const char *foundId; // nullptr: none
};

class BoxFindTest : public BoxClientTest, public ::testing::WithParamInterface<FindCase>
{
};

TEST_P(BoxFindTest, FindsTheFirstMatchInReplyOrder)
{
    const FindCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(signIn());
    // The search reply is served for a folder request as well, so the lookup has to go by the
    // shape of the last reply and not by the call that fetched it.
    server->script("GET", "/api/2.0/folders/5", jsonReply(200, c.reply));
    session->getFolder(5);
    ASSERT_TRUE(settle());
    const QString name = QString::fromUtf8(c.itemName);
    // A null string stands for any type.
    const QString type = c.type ? QString::fromLatin1(c.type) : QString();
    const std::optional<QVariantMap> found = c.prefix ? session->findItemStartWithName(name, type)
                                                      : session->findItemByName(name, type);
    if (!c.foundId) {
        EXPECT_FALSE(found.has_value());
        return;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->value(QStringLiteral("id")).toString(), QString::fromLatin1(c.foundId));
}

// Looking for exactly "Logo" passes over "Logo.qzk4" (11) and stops at folder 12, ahead of file
// 14; asking for a file moves on to 14. As a prefix, "Logo" already matches 11. "Log" finds
// nothing in the exact search, because part of a name is not enough.
INSTANTIATE_TEST_SUITE_P(
    Find, BoxFindTest,
    ::testing::Values(FindCase{{"folder_exact_any_type"}, kFolderReply, false, "Logo", nullptr, "12"},
                      FindCase{{"folder_exact_typed"}, kFolderReply, false, "Logo", "file", "14"},
                      FindCase{{"folder_prefix_any_type"}, kFolderReply, true, "Logo", nullptr, "11"},
                      FindCase{{"folder_prefix_typed"}, kFolderReply, true, "Logos", "folder", "13"},
                      FindCase{{"folder_exact_none"}, kFolderReply, false, "Log", nullptr, nullptr},
                      FindCase{{"folder_wrong_type"}, kFolderReply, false, "Logos", "file", nullptr},
                      FindCase{{"search_exact_any_type"}, kSearchReply, false, "Watermarks", nullptr, "21"},
                      FindCase{{"search_prefix_typed"}, kSearchReply, true, "Water", "file", "22"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BoxClientTest, ConflictsComeFromTheContextInfo)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    server->script("POST", "/api/2.0/folders",
                   jsonReply(409, R"({"type":"error","context_info":{"conflicts":[{"type":"folder","id":"77"}]}})"));
    session->createFolder(0, QStringLiteral("Logos"));
    ASSERT_TRUE(settle());
    // The conflicts are read from the kept map of a failed request, so a 409 must not discard its
    // body. That reply has no entries, and the item list is then empty rather than left over from
    // before.
    const QVariantList conflicts = session->getConflicts().toList();
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_EQ(conflicts[0].toMap().value(QStringLiteral("id")).toString(), QStringLiteral("77"));
    EXPECT_TRUE(session->getItemsEntries().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Upload

// The parts of a multipart body as Python's email parser reads them, given the Content-Type sent:
// name -> {filename, data (hex), sha1 of the data}.
QVariantMap pythonMultipart(const QByteArray &contentType, const QByteArray &body)
{
    // FAIL() cannot be used in a function that returns a value, so the failure is only recorded.
    // The empty map then makes the caller's own checks fail too.
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        ADD_FAILURE() << "python3 is missing: install the Debian package python3";
        return {};
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("body")));
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size()) {
        ADD_FAILURE() << "cannot write the body";
        return {};
    }
    // Closing writes out what is buffered before Python opens the file by name.
    file.close();
    // The sent Content-Type is put in front of the body, because the parser learns the boundary
    // from it. The data comes back as hex, since JSON text cannot carry arbitrary bytes. Parts are
    // keyed by name, so a second part with the same name would replace the first.
    const QString script = QStringLiteral(
        "import sys, json, hashlib, email\n"
        "from email import policy\n"
        "raw = b'Content-Type: ' + sys.argv[1].encode() + b'\\r\\n\\r\\n' + open(sys.argv[2], 'rb').read()\n"
        "msg = email.message_from_bytes(raw, policy=policy.default)\n"
        "out = {}\n"
        "for part in msg.iter_parts():\n"
        "    data = part.get_payload(decode=True)\n"
        "    out[part.get_param('name', header='content-disposition')] = {\n"
        "        'filename': part.get_filename(), 'data': data.hex(), 'sha1': hashlib.sha1(data).hexdigest(),\n"
        "        'type': part.get_content_type()}\n"
        "print(json.dumps(out))\n");
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), script, QString::fromLatin1(contentType), file.fileName()});
    // Also true when Python could not be started, not only when the script failed or took too
    // long.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).toVariant().toMap();
}

// One file to upload and the status the server answers with; 201 counts as created.
struct UploadCase : NamedCase
{
    QByteArray data;
    int status;
    const char *event;
};

class BoxUploadTest : public BoxClientTest, public ::testing::WithParamInterface<UploadCase>
{
};

TEST_P(BoxUploadTest, SendsTheMultipartBodyAndTellsTheDelegateOnTheMainThread)
{
    const UploadCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(signIn());
    server->script("POST", "/api/2.0/files/content",
                   jsonReply(c.status, c.status == 201 ? R"({"total_count":1,"entries":[{"type":"file","id":"5"}]})"
                                                       : R"({"type":"error","code":"item_name_in_use"})"));
    session->uploadFile(3000000000LL, QStringLiteral("logo.qzk4"), c.data, QStringLiteral("application/qzk4"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(server->requests().size(), 1);
    const RecordedRequest &r = server->requests()[0];
    EXPECT_EQ(r.path, "/api/2.0/files/content");
    EXPECT_EQ(r.header("Authorization"), "Bearer AT-1");
    // The boundary is a fixed string, repeated in the checks below and in the file name test, so
    // they have to change together.
    EXPECT_EQ(r.header("Content-Type"), "multipart/form-data; boundary=0xKhTmLbOuNdArY");
    // The line breaks ahead of the first boundary belong to the preamble, which the multipart
    // reader skips.
    EXPECT_TRUE(r.body.startsWith("\r\n\r\n--0xKhTmLbOuNdArY\r\n")) << r.body.left(40).toStdString();
    EXPECT_TRUE(r.body.endsWith("\r\n--0xKhTmLbOuNdArY--\r\n"));

    const QVariantMap parts = pythonMultipart(r.header("Content-Type"), r.body);
    // A map lists its keys sorted, so this proves which parts exist but not their order in the
    // body.
    ASSERT_EQ(parts.keys(), (QStringList{QStringLiteral("media"), QStringLiteral("parent_id")}));
    EXPECT_EQ(QByteArray::fromHex(parts[QStringLiteral("parent_id")].toMap()[QStringLiteral("data")].toByteArray()),
              "3000000000");
    const QVariantMap media = parts[QStringLiteral("media")].toMap();
    EXPECT_EQ(QByteArray::fromHex(media[QStringLiteral("data")].toByteArray()), c.data);
    EXPECT_EQ(media[QStringLiteral("filename")].toString(), QStringLiteral("logo.qzk4"));
    EXPECT_EQ(media[QStringLiteral("type")].toString(), QStringLiteral("application/qzk4"));
    // Despite its name the header carries the SHA-1 of the file data in hex. That is 40 digits,
    // where an MD5 would have 32.
    EXPECT_EQ(r.header("Content-MD5"), media[QStringLiteral("sha1")].toByteArray());
    EXPECT_EQ(r.header("Content-MD5").size(), 40);

    EXPECT_EQ(delegate->events, QStringList{QString::fromLatin1(c.event)});
    EXPECT_TRUE(delegate->allOnMainThread);
    if (c.status == 201) {
        ASSERT_TRUE(delegate->json.has_value());
        EXPECT_EQ(delegate->json->value(QStringLiteral("total_count")).toInt(), 1);
    } else {
        // A refused upload hands over the reply's text unparsed, even though it is JSON here.
        EXPECT_EQ(delegate->uploadText, QStringLiteral(R"({"type":"error","code":"item_name_in_use"})"));
    }
}

// The first file ends in a line break of its own, which must not be merged with the one before the
// next boundary. The last begins with a zero byte and holds the boundary cut short by its final
// three letters, so a reader must not split there. Its length of 21 takes in the zero that ends
// the literal.
INSTANTIATE_TEST_SUITE_P(
    Upload, BoxUploadTest,
    ::testing::Values(UploadCase{{"three_bytes_created"}, QByteArray("a\r\n", 3), 201, "uploaded"},
                      UploadCase{{"empty_file_created"}, QByteArray(), 201, "uploaded"},
                      UploadCase{{"binary_with_boundary_like_bytes_conflict"},
                                 QByteArray("\0\xff\r\n--0xKhTmLbOuNd\r\n", 21), 409, "upload failed"}),
    [](const auto &info) { return std::string(info.param.name); });

// Works on the body builder alone, without server or client.
TEST(BoxUploadBody, FileNamesWithQuotesAndNonAsciiStayInsideTheirField)
{
    struct Case
    {
        QString name;
        QByteArray field;    // the bytes between filename=" and the closing quote
        QString readBack;    // as Python's email parser reads the file name
    };
    // Quotes and backslashes get a backslash in front, and line breaks are dropped, so the name
    // with "\r\nContent-Type: text/html" stays one line and cannot begin a header. Other
    // characters are sent as plain UTF-8.
    const QList<Case> cases{
        {QStringLiteral("logo.qzk4"), "logo.qzk4", QStringLiteral("logo.qzk4")},
        {QStringLiteral("say \"hi\".qzk4"), "say \\\"hi\\\".qzk4", QStringLiteral("say \"hi\".qzk4")},
        {QStringLiteral("a\r\nContent-Type: text/html.qzk4"), "aContent-Type: text/html.qzk4",
         QStringLiteral("aContent-Type: text/html.qzk4")},
        {QStringLiteral("back\\slash.qzk4"), "back\\\\slash.qzk4", QStringLiteral("back\\slash.qzk4")},
        {QStringLiteral("Café 写真.qzk4"), QStringLiteral("Café 写真.qzk4").toUtf8(), QStringLiteral("Café 写真.qzk4")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray body = boxUploadBody(7, c.name, "xyz", QStringLiteral("application/qzk4"));
        // The match runs through the closing quote to the next header, so the field must end
        // exactly where expected. Reading the parts back then checks the same name from the
        // receiver's side.
        EXPECT_TRUE(body.contains(QByteArray(QByteArray("; filename=\"") + c.field + "\"\r\nContent-Type: application/qzk4\r\n")))
            << body.toStdString();
        const QVariantMap parts = pythonMultipart("multipart/form-data; boundary=0xKhTmLbOuNdArY", body);
        const QVariantMap media = parts.value(QStringLiteral("media")).toMap();
        EXPECT_EQ(media.value(QStringLiteral("filename")).toString(), c.readBack);
        EXPECT_EQ(QByteArray::fromHex(media.value(QStringLiteral("data")).toByteArray()), "xyz");
    }
}

// ---------------------------------------------------------------------------------------------
// No answer

TEST_F(BoxClientTest, UnansweredRequestsTimeOutWithATransportError)
{
    // Signing in comes first because the token route is made to hang as well.
    ASSERT_NO_FATAL_FAILURE(signIn());
    ScriptedReply hang;
    hang.hang = true;
    server->script("GET", "/2.0/users/me", hang);
    server->script("POST", "/api/2.0/files/content", hang);
    server->script("POST", "/api/oauth2/token", hang);
    // Lowered to 400 ms only after the sign-in, so the three waits stay short.
    OnlineNetwork::instance().setSilenceLimit(400);

    session->getUserInfo();
    ASSERT_TRUE(settle());
    // Status 0 and no response tell a missing answer from a refusal by the server, where both
    // would be set.
    EXPECT_EQ(session->statusCode(), 0);
    EXPECT_FALSE(session->error().isNone());
    EXPECT_FALSE(session->urlResponse().has_value());
    EXPECT_EQ(delegate->events, QStringList{QStringLiteral("errors")});
    EXPECT_FALSE(delegate->error.isNone());

    session->uploadFile(1, QStringLiteral("a.qzk4"), "abc", QStringLiteral("application/qzk4"));
    ASSERT_TRUE(settle());
    // The events of the three requests pile up, so only the last one is looked at.
    EXPECT_EQ(delegate->events.last(), QStringLiteral("upload failed"));
    EXPECT_TRUE(delegate->uploadText.isEmpty());

    session->refreshToken();
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate->events.last(), QStringLiteral("errors"));
    // A refresh that got no answer drops the tokens just as a refused one does.
    EXPECT_TRUE(session->loginTokens().isEmpty());
}

TEST_F(BoxClientTest, ASlowRequestEndsAtItsDeadlineAndTheQueueMovesOn)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    // Leading spaces are legal in JSON, so the padding makes the answer long without spoiling it.
    // Something arrives every 50 ms, so a limit on silence would not end the request; the overall
    // deadline of 1500 ms has to.
    ScriptedReply drip = jsonReply(200, QByteArray(300, ' ') + R"({"id":"13"})");
    drip.dripIntervalMs = 50;
    server->script("GET", "/api/2.0/files/13", drip);
    server->script("GET", "/2.0/users/me", jsonReply(200, R"({"id":"u1"})"));
    OnlineNetwork::instance().setDeadlines(1500, 1500);

    session->getFileInfo(13);
    session->getUserInfo();
    ASSERT_TRUE(settle()) << "the queue is still waiting behind the slow request";
    // The order shows that the slow request was given up before the one behind it was answered.
    EXPECT_EQ(delegate->events, (QStringList{QStringLiteral("errors"), QStringLiteral("results")}));
    EXPECT_TRUE(delegate->error.text.contains(QStringLiteral("did not finish its answer within 1.5 seconds")))
        << delegate->error.text.toStdString();
    EXPECT_EQ(delegate->json.value_or(QVariantMap()).value(QStringLiteral("id")), QVariant(QStringLiteral("u1")));
}

TEST_F(BoxClientTest, NoConnectionIsATransportError)
{
    // The client already exists at this point, so the test relies on the host being looked up when
    // a request is made. Nothing may be listening on port 1 of the machine that runs it.
    PreferenceStore::application().setValue(BoxClientSettings::apiHostKey(), QStringLiteral("127.0.0.1:1"));
    session->getUserInfo();
    ASSERT_TRUE(settle());
    EXPECT_EQ(session->statusCode(), 0);
    EXPECT_EQ(delegate->events, QStringList{QStringLiteral("errors")});
    EXPECT_EQ(delegate->error.code, QNetworkReply::ConnectionRefusedError);
}

TEST_F(BoxClientTest, ClientEndedWhileARequestRunsTellsNobody)
{
    ScriptedReply hang;
    hang.hang = true;
    server->script("GET", "/2.0/users/me", hang);
    session->getUserInfo();
    session->getFolder(1);
    // Makes sure the first request is under way and the second still queued when the client is
    // destroyed; ending it earlier would test neither.
    ASSERT_TRUE(waitForRequests(1));
    session.reset();
    // Leaves the event loop time to deliver a late callback. The test holds its own share of the
    // delegate, so its record can still be read without the client.
    QTest::qWait(200);
    EXPECT_TRUE(delegate->events.isEmpty());
    EXPECT_EQ(server->requests().size(), 1) << "the queued request must not go out after its client ended";
}

// ---------------------------------------------------------------------------------------------
// Secrets

TEST_F(BoxClientTest, NoTokenCodeOrSecretReachesTheLogWhateverTheDebugBits)
{
    // Debug bits and capture are both in place before the sign-in, so the login's own log lines
    // are examined too.
    setDebugLevel(0xffffffff);
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(signIn(R"({"access_token":"AT-SECRET-9","refresh_token":"RT-SECRET-8"})"));
    // The refusal repeats the refresh token in its body, so logging that body in the error message
    // would be caught.
    server->script("POST", "/api/oauth2/token", jsonReply(401, R"({"error":"bad","refresh_token":"RT-SECRET-8"})"));
    session->refreshToken();
    session->downloadFile(12);
    session->getFileInfo(13);
    ASSERT_TRUE(settle());
    setDebugLevel(0);
    // These three lines prove that the log was really captured; on an empty log the search for
    // secrets would succeed without meaning anything.
    EXPECT_TRUE(log.contains(QStringLiteral("Box Login")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error while requesting token, or no response at all: rc: 401")));
    EXPECT_TRUE(log.contains(QStringLiteral("getFileInfo: rc ")));
    // Looks for both tokens, the login code and the client secret anywhere in the captured lines.
    for (const QString &secret : {QStringLiteral("AT-SECRET-9"), QStringLiteral("RT-SECRET-8"), QStringLiteral("C0DE"),
                                  kClientSecret})
        EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(secret)) << secret.toStdString();
}

} // namespace
