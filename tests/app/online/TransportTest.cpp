// The notarisation transport against the loopback server: the wire format of requests, the
// evaluation of replies into returnCode and rawResponseJSON, transport failures, and the logging
// helpers (body cut, redaction, MD5).

#include "OnlineTestSupport.h"

#include "app/online/OVKQuoveraBase.h"
#include "app/online/OnlineNetwork.h"
#include "app/online/QuoveraMD5.h"
#include "app/online/QuoveraRedaction.h"
#include "app/online/QuoveraSettings.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTest>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

// Drives a client over HTTPS against an in-process server and compares both ends: what the server
// recorded, and what the client held once its notification came. A test scripts its reply first,
// then creates the client and the recorder, then sends. roundTrip makes a step out of the
// asynchronous send by waiting for one notification more than before, so several calls can share a
// recorder and their requests are recorded in call order. Tests that move the client to another
// host write the preference before they build the next request. The logging, redaction and MD5
// tests at the end call plain functions and need no server.
class TransportTest : public OnlineTest
{
protected:
    // Sends one request through a plain client and waits for its notification.
    void roundTrip(OVKQuoveraBase &client, const QuoveraRequest &request, NotificationRecorder &recorder,
                   bool data = false)
    {
        // Taken before sending, because the recorder may already hold notifications of earlier
        // calls. With one already seen, the wait below is for two; a fixed wait for one would
        // return at once, before the reply.
        const int before = static_cast<int>(recorder.seen().size());
        // The label "probe" given here, and not the route in the request, comes back as "method"
        // in the notification: the raw reply test fetches /files/w.qzk4 and is still told "probe".
        if (data)
            client.sendADataRequest(request, QStringLiteral("probe"));
        else
            client.sendARequest(request, QStringLiteral("probe"));
        // A fatal assertion ends this helper but not the test that called it, so a missing
        // notification shows as this failure followed by the failures of the caller's own checks.
        ASSERT_TRUE(recorder.waitFor(before + 1));
    }
};

struct EncodingCase : NamedCase
{
    // UTF-8 bytes, decoded with fromUtf8 before they are handed to the request.
    const char *value;
    // The escaped value alone; the test puts the escaped key "k%20y=" in front of it.
    const char *wire;
};

class PairEncodingTest : public TransportTest, public ::testing::WithParamInterface<EncodingCase>
{
};

TEST_P(PairEncodingTest, QueryAndFormBodyCarryTheExactEscapes)
{
    const EncodingCase &c = GetParam();
    OVKQuoveraBase client;
    NotificationRecorder recorder;
    const QString value = QString::fromUtf8(c.value);
    // The GET goes first because the checks below read its query from entry 0 and the POST body
    // from entry 1. The key has a space of its own, so key escaping is tested along with the
    // value.
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("probe"), {{QStringLiteral("k y"), value}}), recorder);
    roundTrip(client, quoveraPost(quoveraPath::api, QStringLiteral("probe"), {{QStringLiteral("k y"), value}}), recorder);
    ASSERT_EQ(server->requests().size(), 2);
    const QByteArray expected = QByteArray("k%20y=") + c.wire;
    EXPECT_EQ(server->requests()[0].query, expected);
    EXPECT_EQ(server->requests()[1].body, expected);
    // The way back: the recorded body, split and unescaped, must give the text that was sent, so
    // an escape that matches the table but decodes to something else would fail here.
    EXPECT_EQ(server->requests()[1].parameters().value(QStringLiteral("k y")), value);
}

// Escaping works on UTF-8 bytes: the umlaut is the two bytes C3 A4 and becomes %C3%A4. A space
// becomes %20 and not a plus, and a real plus becomes %2B, because form decoders read a bare plus
// as a space. The characters - . _ ~ and letters and digits pass unchanged.
INSTANTIATE_TEST_SUITE_P(Values, PairEncodingTest,
                         ::testing::Values(EncodingCase{{"space_and_ampersand"}, "a b&c", "a%20b%26c"},
                                           EncodingCase{{"umlaut"}, "\xc3\xa4", "%C3%A4"},
                                           EncodingCase{{"unreserved"}, "-._~", "-._~"},
                                           EncodingCase{{"plus_equals_slash"}, "x+y=z/?#", "x%2By%3Dz%2F%3F%23"},
                                           EncodingCase{{"letters_digits"}, "Az09", "Az09"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TransportTest, GetWithoutParametersHasNoQuestionMarkAndPostHasNoQuery)
{
    OVKQuoveraBase client;
    NotificationRecorder recorder;
    // An empty parameter list must leave the address bare, without a trailing question mark.
    roundTrip(client, quoveraGet(quoveraPath::token, QStringLiteral("verifyToken"), {}), recorder);
    roundTrip(client, quoveraPost(quoveraPath::api, QStringLiteral("renameAlbum"), {{QStringLiteral("name"), QStringLiteral("Ä b")}}),
              recorder);
    ASSERT_EQ(server->requests().size(), 2);
    const RecordedRequest &get = server->requests()[0];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/oauthapi/oauthapi/verifyToken");
    EXPECT_FALSE(get.hasQuestionMark);

    const RecordedRequest &post = server->requests()[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/qv/quovera/API/renameAlbum");
    // The parameters of a POST travel in the body alone; nothing of them may show up in the
    // address.
    EXPECT_FALSE(post.hasQuestionMark);
    EXPECT_EQ(post.header("Content-Transfer-Encoding"), "8bit");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    // The length counts bytes: "Ä" is two of them.
    EXPECT_EQ(post.body, "name=%C3%84%20b");
    // The three characters "Ä b" become "%C3%84%20b", so with "name=" in front the body and its
    // Content-Length are 15 bytes.
    EXPECT_EQ(post.header("Content-Length"), QByteArray::number(post.body.size()));
}

TEST_F(TransportTest, EveryRequestAsksForGzipAndOnlyNoCacheRequestsCarryTheNoCacheSet)
{
    OVKQuoveraBase client;
    NotificationRecorder recorder;
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("plain"), {}), recorder);
    // The last argument asks for the no-cache set; the other two requests leave it out and so show
    // the default for GET and for POST.
    roundTrip(client, quoveraGet(quoveraPath::token, QStringLiteral("fresh"), {}, true), recorder);
    roundTrip(client, quoveraPost(quoveraPath::api, QStringLiteral("plainPost"), {{QStringLiteral("a"), QStringLiteral("b")}}),
              recorder);
    ASSERT_EQ(server->requests().size(), 3);
    // Once a request sets this header itself, Qt hands the body over still packed, so inflating
    // becomes the transport's own job; the gzip tests below cover that side.
    for (const RecordedRequest &r : server->requests())
        EXPECT_EQ(r.header("Accept-Encoding"), "gzip") << r.path.constData();
    const RecordedRequest &plain = server->requests()[0];
    EXPECT_TRUE(plain.header("Pragma").isEmpty());
    EXPECT_TRUE(plain.header("Expires").isEmpty());
    // Rules out just the must-revalidate part, so a plain Cache-Control value put there by the
    // network layer would not fail the test.
    EXPECT_FALSE(plain.header("Cache-Control").contains("must-revalidate"));
    const RecordedRequest &fresh = server->requests()[1];
    EXPECT_EQ(fresh.header("Pragma"), "no-cache");
    EXPECT_EQ(fresh.header("Cache-Control"), "no-cache, must-revalidate");
    EXPECT_EQ(fresh.header("Expires"), "Sat, 26 Jul 1997 05:00:00 GMT");
    EXPECT_TRUE(server->requests()[2].header("Pragma").isEmpty());
}

struct ReplyCase : NamedCase
{
    // The status of the HTTP reply line, which the body's own status may override.
    int httpStatus;
    const char *body;
    bool gzip;
    // Expected returnCode(): the "status" of a JSON object if it is a number or a string of
    // digits, otherwise the HTTP status. HTTP 404 with status 410 gives 410, while status "2x"
    // under HTTP 200 leaves 200.
    qint64 returnCode;
    // What rawResponseJSON() must hold afterwards; None stands for undefined, as after an HTML
    // page or JSON that breaks off.
    enum Json { None, Object, Array } json;
    // True for the array case alone: it parses and is kept, but has no keys to look up a status
    // in. Bodies that do not parse at all leave no exception line.
    bool logsException;
};

class ReplyEvaluationTest : public TransportTest, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P(ReplyEvaluationTest, StatusReplacesTheHttpCodeAndTheBodyIsParsed)
{
    const ReplyCase &c = GetParam();
    ScriptedReply reply;
    reply.status = c.httpStatus;
    reply.body = c.body;
    reply.gzip = c.gzip;
    server->script("GET", "/qv/quovera/API/probe", reply);

    OVKQuoveraBase client;
    NotificationRecorder recorder;
    LogCapture log;
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("probe"), {}), recorder);

    EXPECT_EQ(client.returnCode(), c.returnCode);
    // An HTTP error is still an answer: the 404 and 500 cases must leave error() empty, which is
    // kept for failures of the transport itself.
    EXPECT_FALSE(client.error().has_value());
    EXPECT_EQ(client.rawResponseJSON().isUndefined(), c.json == ReplyCase::None);
    EXPECT_EQ(client.rawResponseJSON().isObject(), c.json == ReplyCase::Object);
    EXPECT_EQ(client.rawResponseJSON().isArray(), c.json == ReplyCase::Array);
    EXPECT_EQ(log.contains(QStringLiteral("probe: exception:")), c.logsException);
    // Fatal, because the lines below index entry 0; it also rules out a second notification for
    // the same reply.
    ASSERT_EQ(recorder.seen().size(), 1);
    EXPECT_EQ(recorder.seen()[0].name, QStringLiteral("QuoveraCommentNotification"));
    EXPECT_EQ(recorder.seen()[0].sender, &client);
    EXPECT_EQ(recorder.seen()[0].userInfo, (QVariantMap{{QStringLiteral("method"), QStringLiteral("probe")}}));
}

// The HTTP codes differ from the body's status wherever the status should win, so a pass cannot
// come from the HTTP code: 201 with the text "200" must give 200. Where no status can be used, the
// HTTP code must survive, as 202 does in no_status and 200 does in truncated_json.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyEvaluationTest,
    ::testing::Values(ReplyCase{{"status_number_replaces_200"}, 200, "{\"status\":204}", false, 204, ReplyCase::Object, false},
                      ReplyCase{{"status_text_replaces_201"}, 201, "{\"status\":\"200\"}", false, 200, ReplyCase::Object, false},
                      ReplyCase{{"html_error_page"}, 500, "<html><body>oops</body></html>", false, 500, ReplyCase::None, false},
                      ReplyCase{{"gzip_body"}, 200, "{\"status\":207,\"msg\":\"zipped\"}", true, 207, ReplyCase::Object, false},
                      ReplyCase{{"json_array"}, 200, "[1,2]", false, 200, ReplyCase::Array, true},
                      ReplyCase{{"status_not_digits"}, 200, "{\"status\":\"2x\"}", false, 200, ReplyCase::Object, false},
                      ReplyCase{{"error_with_json"}, 404, "{\"status\":410,\"msg\":\"gone\"}", false, 410, ReplyCase::Object, false},
                      ReplyCase{{"no_status"}, 202, "{\"msg\":\"later\"}", false, 202, ReplyCase::Object, false},
                      ReplyCase{{"truncated_json"}, 200, "{\"status\":20", false, 200, ReplyCase::None, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TransportTest, GzipReplyIsInflatedBeforeParsing)
{
    ScriptedReply reply;
    reply.body = "{\"status\":200,\"msg\":\"" + QByteArray(5000, 'z') + "\"}";
    // Leaves the packing to the server. The next test packs by hand instead, because it has to cut
    // the packed bytes.
    reply.gzip = true;
    server->script("GET", "/qv/quovera/API/zip", reply);
    OVKQuoveraBase client;
    NotificationRecorder recorder;
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("zip"), {}), recorder);
    // A run of 5000 equal characters packs down to a small fraction, so finding all of them shows
    // that the body was inflated to its end before parsing.
    EXPECT_EQ(client.rawResponseJSON().toObject().value(QStringLiteral("msg")).toString().size(), 5000);
}

TEST_F(TransportTest, DamagedGzipBodyIsAFailureNotAReply)
{
    // A gzip stream cut in the middle.
    const QByteArray packed = gzipBytes("{\"status\":200,\"msg\":\"" + QByteArray(4000, 'q') + "\"}");
    ScriptedReply reply;
    // The first half keeps the gzip magic, so the body is recognised as gzip and inflating starts,
    // but the stream ends before its final block and checksum.
    reply.body = packed.left(packed.size() / 2);
    // Set by hand with the gzip flag left alone, so that the server sends the cut bytes as they
    // are and does not pack them again.
    reply.headers = {{"Content-Encoding", "gzip"}};
    server->script("GET", "/qv/quovera/API/bad", reply);
    OVKQuoveraBase client;
    NotificationRecorder recorder;
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("bad"), {}), recorder);
    ASSERT_TRUE(client.error().has_value());
    EXPECT_TRUE(client.rawResponseJSON().isUndefined());
}

TEST_F(TransportTest, BodyMarkedGzipWithoutTheMagicIsTakenAsItIs)
{
    ScriptedReply reply;
    // Starts with an opening brace instead of the gzip magic 1F 8B. The bytes decide here and not
    // the header, so the text goes to the parser unchanged and its status 203 is found.
    reply.body = "{\"status\":203}";
    reply.headers = {{"Content-Encoding", "gzip"}};
    server->script("GET", "/qv/quovera/API/plain", reply);
    OVKQuoveraBase client;
    NotificationRecorder recorder;
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("plain"), {}), recorder);
    EXPECT_FALSE(client.error().has_value());
    EXPECT_EQ(client.returnCode(), 203);
}

TEST_F(TransportTest, TransportFailureKeepsTheEarlierJsonAndStillPosts)
{
    server->script("GET", "/qv/quovera/API/probe", ScriptedReply{200, "{\"status\":200,\"msg\":\"first\"}", {}, false, false});
    OVKQuoveraBase client;
    NotificationRecorder recorder;
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("probe"), {}), recorder);
    ASSERT_EQ(client.returnCode(), 200);

    // A port that nobody listens on any more.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the listener again leaves a number on which
    // connections are refused, so the failure comes at once and not through a time-out.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    // Has to come before the next quoveraGet, which builds its address from the preference; the
    // client object stays the same, so it still holds the first reply.
    PreferenceStore::application().setValue(QuoveraSettings::serviceHostKey(), QStringLiteral("127.0.0.1:%1").arg(port));

    LogCapture log;
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("probe"), {}), recorder);
    ASSERT_TRUE(client.error().has_value());
    // The 200 of the first call must not linger: a transport failure sets the code to 0.
    EXPECT_EQ(client.returnCode(), 0);
    // The JSON is not cleared along with the code, so after a failure it belongs to an earlier
    // request; callers must look at error() before they read it.
    EXPECT_EQ(client.rawResponseJSON().toObject().value(QStringLiteral("msg")).toString(), QStringLiteral("first"));
    EXPECT_TRUE(log.contains(QStringLiteral("probe (RC: 0) error")));
    EXPECT_EQ(recorder.methods(), (QStringList{QStringLiteral("probe"), QStringLiteral("probe")}));
}

TEST_F(TransportTest, ServerWithoutATrustedCertificateGetsNoRequest)
{
    LoopbackHttpsServer rogue(LoopbackHttpsServer::Trust::Untrusted);
    ASSERT_TRUE(rogue.start());
    PreferenceStore::application().setValue(QuoveraSettings::serviceHostKey(), rogue.hostPort());
    OVKQuoveraBase client;
    NotificationRecorder recorder;
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("probe"), {{QStringLiteral("access_token"), QStringLiteral("t")}}),
              recorder);
    ASSERT_TRUE(client.error().has_value());
    EXPECT_EQ(client.returnCode(), 0);
    // The TLS handshake fails before any HTTP is written, so the access_token in the query never
    // reaches this server.
    EXPECT_TRUE(rogue.requests().isEmpty());
}

TEST_F(TransportTest, ServerThatNeverAnswersTimesOut)
{
    ScriptedReply reply;
    reply.hang = true;
    server->script("GET", "/qv/quovera/API/slow", reply);
    // Lowered before the request is sent, so that the scripted silence ends the call soon instead
    // of after the usual limit.
    OnlineNetwork::instance().setSilenceLimit(300);
    OVKQuoveraBase client;
    NotificationRecorder recorder;
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("slow"), {}), recorder);
    EXPECT_TRUE(client.error().has_value());
    EXPECT_EQ(client.returnCode(), 0);
    // The request did arrive, so the error comes from the silence afterwards and not from a failed
    // connection.
    EXPECT_EQ(server->requests().size(), 1);
}

TEST_F(TransportTest, RawReplyKeepsTheBytesAndPostsTheAddress)
{
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end: 2 control bytes, 14 of JSON text and the final FF make 17.
    const QByteArray bytes("\x00\x01{\"status\":500}\xff", 17);
    server->script("GET", "/files/w.qzk4", ScriptedReply{200, bytes, {}, false, false});
    OVKQuoveraBase client;
    // Seeded so the test can tell that a raw download leaves the JSON of an earlier call alone.
    client.setRawResponseJSON(QJsonObject{{QStringLiteral("kept"), true}});
    NotificationRecorder recorder;
    const QUrl address(QStringLiteral("https://%1/files/w.qzk4").arg(server->hostPort()));
    roundTrip(client, quoveraGetAddress(address), recorder, true);
    ASSERT_TRUE(client.rawData().has_value());
    EXPECT_EQ(*client.rawData(), bytes);
    // Stays at the HTTP status although the bytes contain "status":500; raw data is not searched
    // for a status.
    EXPECT_EQ(client.returnCode(), 200);
    EXPECT_TRUE(client.rawResponseJSON().toObject().value(QStringLiteral("kept")).toBool());
    EXPECT_EQ(recorder.seen()[0].userInfo,
              (QVariantMap{{QStringLiteral("method"), QStringLiteral("probe")}, {QStringLiteral("URL"), address.toString()}}));
}

TEST_F(TransportTest, EachObserverReadsTheReplyItIsToldAbout)
{
    server->script("GET", "/qv/quovera/API/first", ScriptedReply{200, "{\"status\":201,\"msg\":\"one\"}", {}, false, false});
    server->script("GET", "/qv/quovera/API/second", ScriptedReply{200, "{\"status\":202,\"msg\":\"two\"}", {}, false, false});
    OVKQuoveraBase client;
    QStringList seen;
    QObject context;
    // Reads the client's state inside the callback, at the moment of the announcement. If the
    // second reply were stored before the first was announced, the first entry would show the
    // second one's code or message.
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("QuoveraCommentNotification"), &context,
                                                    [&](const Notification &n) {
                                                        seen << n.userInfo.value(QStringLiteral("method")).toString() + QLatin1Char('=')
                                                                    + QString::number(client.returnCode()) + QLatin1Char('/')
                                                                    + client.rawResponseJSON()[QStringLiteral("msg")].toString();
                                                    });
    // Both requests go out on one client without waiting in between, so they are under way
    // together.
    client.sendARequest(quoveraGet(quoveraPath::api, QStringLiteral("first"), {}), QStringLiteral("first"));
    client.sendARequest(quoveraGet(quoveraPath::api, QStringLiteral("second"), {}), QStringLiteral("second"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 60000));
    // The replies may arrive in either order, and sorting makes the comparison independent of it.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("first=201/one"), QStringLiteral("second=202/two")}));
}

TEST_F(TransportTest, RequestsToTheSecondHostAreLoggedWithoutTheDebugFlag)
{
    OVKQuoveraBase client;
    NotificationRecorder recorder;
    {
        // Scoped so that this capture ends before the second one starts and the lines of the two
        // requests stay apart.
        LogCapture quiet;
        roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("probe"), {}), recorder);
        EXPECT_FALSE(quiet.contains(QStringLiteral("DEBUG: host url")));
    }
    // Naming the same server as second host changes nothing about where the request goes, only
    // whether it is logged.
    PreferenceStore::application().setValue(QuoveraSettings::secondHostKey(), server->hostPort());
    LogCapture log;
    roundTrip(client, quoveraGet(quoveraPath::api, QStringLiteral("probe"), {{QStringLiteral("access_token"), QStringLiteral("tk")}}),
              recorder);
    EXPECT_TRUE(log.contains(QStringLiteral("DEBUG: host url 127.0.0.1 = ") + server->hostPort()));
    EXPECT_TRUE(log.contains(QStringLiteral("--> probe: Method: GET:")));
    EXPECT_TRUE(log.contains(QStringLiteral("access_token=***")));
    // Searches for "=tk" rather than "tk", since two bare letters could turn up elsewhere in the
    // log.
    EXPECT_FALSE(log.contains(QStringLiteral("=tk")));
}

TEST_F(TransportTest, EmptyHostPreferenceFallsBackToTheBundleDefault)
{
    // A single space rather than an empty string: a blank host must count as none.
    PreferenceStore::application().setValue(QuoveraSettings::serviceHostKey(), QStringLiteral(" "));
    EXPECT_EQ(QuoveraSettings::serviceHost(), QStringLiteral("quovera.corvanta.com"));
    EXPECT_EQ(quoveraAddress(quoveraPath::api, QStringLiteral("getUserID")).toString(),
              QStringLiteral("https://quovera.corvanta.com/qv/quovera/API/getUserID"));
}

TEST_F(TransportTest, AnAddedAuthorityKeepsTheSystemStore)
{
    const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    ASSERT_FALSE(system.isEmpty()) << "no system certificates: install the Debian package ca-certificates";
    const QList<QSslCertificate> trusted = OnlineNetwork::instance().sslConfiguration().caCertificates();
    EXPECT_TRUE(trusted.contains(LoopbackHttpsServer::testAuthority()));
    // The first and last system certificates stand for the whole list; had the added authority
    // replaced the list, both would be gone.
    EXPECT_TRUE(trusted.contains(system.first()));
    EXPECT_TRUE(trusted.contains(system.last()));
}

TEST_F(TransportTest, ReplyOfADestroyedClientIsDroppedUnannounced)
{
    NotificationRecorder recorder;
    {
        OVKQuoveraBase client;
        // The client is destroyed at the closing brace while its request is still under way.
        client.sendARequest(quoveraGet(quoveraPath::api, QStringLiteral("gone"), {}), QStringLiteral("gone"));
    }
    // Waits until the server has seen the request; without that, an empty recorder could simply
    // mean that nothing was sent.
    ASSERT_TRUE(waitForRequests(1));
    // Leaves time for the reply to come back, as a notification sent by mistake would arrive only
    // now.
    QTest::qWait(200);
    EXPECT_TRUE(recorder.seen().isEmpty());
}

TEST(QuoveraLogging, LongBodiesAreCutAfterRedaction)
{
    LogCapture log;
    // Exactly 1024 characters is the longest body that is returned whole.
    const QByteArray exact(1024, 'x');
    EXPECT_EQ(OVKQuoveraBase::dumpNData(exact, QStringLiteral("label")), QString::fromLatin1(exact));

    // 18 + 1964 + 18 characters, with a secret at either end so that both kept pieces contain one.
    // Redacted, 1985 remain, which is still above the limit.
    QByteArray long2000 = "token=SECRETVALUE&" + QByteArray(1964, 'm') + "&secret=TAILSECRET";
    ASSERT_EQ(long2000.size(), 2000);
    const QString text = OVKQuoveraBase::dumpNData(long2000, QStringLiteral("label"), 200);
    // The first and last 256 characters with the five of "\n...\n" between them, 517 in all.
    // Redaction has to come before the cut, because a cut between a key and its value would leave
    // a value that can no longer be recognised.
    EXPECT_EQ(text.size(), 256 + 5 + 256);
    EXPECT_TRUE(text.startsWith(QStringLiteral("token=***&mmm")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("mmm&secret=***")));
    EXPECT_EQ(text.mid(256, 5), QStringLiteral("\n...\n"));
    EXPECT_TRUE(log.contains(QStringLiteral("<-- label (RC:200 - OK)")));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("SECRET"))) << line.toStdString();
}

struct RedactionCase : NamedCase
{
    const char *in;
    const char *out;
};

class RedactionTest : public ::testing::TestWithParam<RedactionCase>
{
};

TEST_P(RedactionTest, SecretValuesBecomeStars)
{
    EXPECT_EQ(redactSecrets(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().out));
}

// Keys match in any case, and the form of the value is respected: a JSON string keeps its quotes,
// the number 77 becomes bare stars, and an escaped quote does not end the value. Cookie and
// Authorization headers lose their whole value, attributes included. Text that is already starred
// stays as it is, so a second pass does no harm. A word such as "getToken:" in a log line is not a
// key, and email addresses are left readable.
INSTANTIATE_TEST_SUITE_P(
    Lines, RedactionTest,
    ::testing::Values(
        RedactionCase{{"query"}, "URL:https://h/x?email=a%40b.c&access_token=abc123&secret=9f&n=1",
                      "URL:https://h/x?email=a%40b.c&access_token=***&secret=***&n=1"},
        RedactionCase{{"form"}, "displayname=Ann&password=hunter2&newpass=p%20w", "displayname=Ann&password=***&newpass=***"},
        RedactionCase{{"json"}, "{\"status\":200,\"token\":\"t-1\",\"Access_Token\": 77,\"msg\":\"ok\"}",
                      "{\"status\":200,\"token\":\"***\",\"Access_Token\": ***,\"msg\":\"ok\"}"},
        RedactionCase{{"json_escaped_quote"}, "{\"oldtoken\":\"a\\\"b\",\"x\":1}", "{\"oldtoken\":\"***\",\"x\":1}"},
        RedactionCase{{"headers"}, "\n\tAuthorization: Bearer xyz\n\tSet-Cookie: sid=42; Path=/\n\tCookie: a=b\n\tContent-Type: text/html",
                      "\n\tAuthorization: ***\n\tSet-Cookie: ***\n\tCookie: ***\n\tContent-Type: text/html"},
        RedactionCase{{"oauth_code_and_verifier"}, "code=abc&oauth_verifier=v1&state=s", "code=***&oauth_verifier=***&state=s"},
        RedactionCase{{"parameter_dump"}, "{email = a@b; secret = ***}", "{email = a@b; secret = ***}"},
        RedactionCase{{"route_line_is_no_header"}, "getToken: the reply holds no token", "getToken: the reply holds no token"},
        RedactionCase{{"nothing_secret"}, "--> getUserAlbums userid=u1", "--> getUserAlbums userid=u1"}),
    [](const auto &info) { return std::string(info.param.name); });

struct Md5Case : NamedCase
{
    const char *text;
    const char *digest;
};

class Md5Test : public ::testing::TestWithParam<Md5Case>
{
};

TEST_P(Md5Test, TextAndBytesFollowRfc1321)
{
    const Md5Case &c = GetParam();
    EXPECT_EQ(md5(QString::fromLatin1(c.text)), QString::fromLatin1(c.digest));
    // This constructor reads up to the terminating zero, so the table can hold no text with a zero
    // inside; that case has its own test below.
    EXPECT_EQ(md5(QByteArray(c.text)), QString::fromLatin1(c.digest));
}

// The lengths cover the padding: 62 characters fit one 64-byte block but leave no room for the
// padding byte and the 8-byte length, so a second block is needed, and 80 characters fill more
// than one block by themselves.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5Test,
    ::testing::Values(Md5Case{{"empty"}, "", "d41d8cd98f00b204e9800998ecf8427e"},
                      Md5Case{{"a"}, "a", "0cc175b9c0f1b6a831c399e269772661"},
                      Md5Case{{"abc"}, "abc", "900150983cd24fb0d6963f7d28e17f72"},
                      Md5Case{{"message_digest"}, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      Md5Case{{"alphabet"}, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      Md5Case{{"alphanumeric"}, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                              "d174ab98d277d9f5a5611c2c9f419d9f"},
                      Md5Case{{"digits80"},
                              "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                              "57edf4a22be3c955ac49da2e2107b67a"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(QuoveraMd5, TextStopsAtItsFirstZeroWhileBytesGoOn)
{
    // Five characters with the zero third. The text overload hashes just "ab", while toUtf8 keeps
    // all five bytes and the byte overload hashes them all.
    const QString withZero = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    EXPECT_EQ(md5(withZero), md5(QByteArray("ab")));
    EXPECT_NE(md5(withZero.toUtf8()), md5(QByteArray("ab")));
    // Text is hashed as UTF-8: the umlaut counts as C3 A4 and not as the single Latin-1 byte E4.
    EXPECT_EQ(md5(QStringLiteral("ä")), md5(QByteArray("\xc3\xa4")));
}

} // namespace
