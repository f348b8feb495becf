// The notarisation user session against the loopback server: every account routine's request and
// result, the guards that refuse without sending, and the sign-in chain (getToken, then getUserID).

#include "OnlineTestSupport.h"

#include "app/online/OVKUserSession.h"
#include "app/online/OnlineNetwork.h"
#include "app/online/QuoveraMD5.h"
#include "app/online/QuoveraSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"

#include <QNetworkCookie>
#include <QTcpServer>
#include <QTest>

#include <functional>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

using Params = QMap<QString, QString>;

// Puts a session into the signed-in state by setting its four fields directly, without any
// request. Two tables build on this: one calls a routine and compares the request, the return
// value and the notification; the other takes a field away or passes a bad argument and expects a
// refusal that sends nothing. Their setup runs after this function, so that it can remove what was
// set here. The sign-in tests at the end start from an empty session instead and let login fill it
// through the server's replies.
void signIn(OVKUserSession &s)
{
    s.setUserEmail(QStringLiteral("ann@example.org"));
    s.setUserId(QStringLiteral("u42"));
    s.setAccess_token(QStringLiteral("tok-123"));
    s.setUserName(QStringLiteral("Ann"));
}

struct SessionCase : NamedCase
{
    // Optional; null when the signed-in state is used as it is.
    std::function<void(OVKUserSession &)> setup;
    std::function<qint64(OVKUserSession &)> call;
    const char *method;
    const char *path;
    // Compared after unescaping and as a whole map, so an extra or absent parameter fails, while
    // the order on the wire does not matter.
    Params parameters;
    bool noCache;
    // What the routine itself returns, compared before the test waits for the notification. It
    // differs between routines: several return 200, others 0, and refreshToken's true becomes 1.
    qint64 result;
    // The name the notification carries, which need not be the last part of the path:
    // getUserAccountDetails asks for getUserAccountDetail, and updateUserProfileImage for
    // updateUserDisplayImage.
    const char *notified;
};

class SessionRoutineTest : public OnlineTest, public ::testing::WithParamInterface<SessionCase>
{
};

TEST_P(SessionRoutineTest, SendsItsRequestAndPostsItsRouteName)
{
    const SessionCase &c = GetParam();
    OVKUserSession session;
    signIn(session);
    // Calling an empty std::function throws, hence the check. The order matters as well: before
    // signIn, a field cleared by the setup would be filled in again.
    if (c.setup)
        c.setup(session);
    NotificationRecorder recorder(QStringLiteral("QuoveraGotTokenNotification"));
    EXPECT_EQ(c.call(session), c.result);
    ASSERT_TRUE(recorder.waitFor(1));
    // Exactly one request: a routine that chained a second one or repeated itself would fail here.
    ASSERT_EQ(server->requests().size(), 1);
    const RecordedRequest &r = server->requests()[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.parameters(), c.parameters);
    EXPECT_EQ(r.header("Pragma") == "no-cache", c.noCache);
    EXPECT_EQ(r.header("Expires").isEmpty(), !c.noCache);
    EXPECT_EQ(recorder.methods(), QStringList{QString::fromLatin1(c.notified)});
    EXPECT_EQ(recorder.seen()[0].sender, &session);
}

// The same token that signIn stores; change the two together, or the expected parameters no longer
// match.
const QString kToken = QStringLiteral("tok-123");

// An empty token is still sent by verifyToken; the guard table shows that a null one is refused. A
// null email given to updateUserPassword is replaced by the session's own. Image bytes travel as
// Base64: the four bytes "PNG\x01" become "UE5HAQ==". For refreshToken the password "pw" does not
// appear in the parameters; "secret" holds a 32-digit hex string instead. Keys are compared letter
// by letter, so "mimetype" in one routine and "mimtype" in another are both part of the wire
// format.
INSTANTIATE_TEST_SUITE_P(
    Routines, SessionRoutineTest,
    ::testing::Values(
        SessionCase{{"getUserID_with_email"}, nullptr, [](OVKUserSession &s) { return s.getUserID(QStringLiteral("new@ex.org")); },
                    "GET", "/qv/quovera/API/getUserID",
                    Params{{QStringLiteral("email"), QStringLiteral("new@ex.org")}, {QStringLiteral("access_token"), kToken}},
                    true, 200, "getUserID"},
        SessionCase{{"verifyToken"}, nullptr, [](OVKUserSession &s) { return s.verifyToken(); }, "GET",
                    "/oauthapi/oauthapi/verifyToken", Params{{QStringLiteral("access_token"), kToken}}, true, 200, "verifyToken"},
        SessionCase{{"verifyToken_empty_token"}, [](OVKUserSession &s) { s.setAccess_token(QStringLiteral("")); },
                    [](OVKUserSession &s) { return s.verifyToken(); }, "GET", "/oauthapi/oauthapi/verifyToken",
                    Params{{QStringLiteral("access_token"), QString()}}, true, 200, "verifyToken"},
        SessionCase{{"logout"}, nullptr, [](OVKUserSession &s) { return s.logout(); }, "GET", "/oauthapi/oauthapi/logout",
                    Params{{QStringLiteral("email"), QStringLiteral("ann@example.org")}, {QStringLiteral("access_token"), kToken}},
                    true, 200, "logout"},
        SessionCase{{"refreshToken"}, nullptr,
                    [](OVKUserSession &s) { return qint64(s.refreshToken(QStringLiteral("pw"))); }, "GET",
                    "/oauthapi/oauthapi/refreshToken",
                    Params{{QStringLiteral("oldtoken"), kToken},
                           {QStringLiteral("email"), QStringLiteral("ann@example.org")},
                           {QStringLiteral("secret"), QStringLiteral("8f455db12bc0344f63fdd22900915534")}},
                    false, 1, "refreshToken"},
        SessionCase{{"getUserAccountDetails"}, nullptr, [](OVKUserSession &s) { return s.getUserAccountDetails(); }, "GET",
                    "/qv/quovera/API/getUserAccountDetail",
                    Params{{QStringLiteral("userid"), QStringLiteral("u42")}, {QStringLiteral("access_token"), kToken}}, false,
                    200, "getUserAccountDetails"},
        SessionCase{{"updateUserName"}, nullptr, [](OVKUserSession &s) { return s.updateUserName(QStringLiteral("Bea B")); },
                    "POST", "/qv/quovera/API/updateUserName",
                    Params{{QStringLiteral("displayname"), QStringLiteral("Bea B")},
                           {QStringLiteral("userid"), QStringLiteral("u42")},
                           {QStringLiteral("access_token"), kToken}},
                    false, 0, "updateUserName"},
        SessionCase{{"updateUserProfileImage"}, nullptr,
                    [](OVKUserSession &s) { return s.updateUserProfileImage(QByteArray("PNG\x01", 4), QStringLiteral("image/png")); },
                    "POST", "/qv/quovera/API/updateUserDisplayImage",
                    Params{{QStringLiteral("userid"), QStringLiteral("u42")},
                           {QStringLiteral("access_token"), kToken},
                           {QStringLiteral("displayimage"), QStringLiteral("UE5HAQ==")},
                           {QStringLiteral("mimetype"), QStringLiteral("image/png")}},
                    false, 0, "updateUserProfileImage"},
        SessionCase{{"getUserDisplayImage"}, nullptr,
                    [](OVKUserSession &s) {
                        s.getUserDisplayImage(QStringLiteral("Ann"));
                        // The routine returns nothing, so the lambda supplies the value that the
                        // result column expects and the comparison holds.
                        return kNoResult;
                    },
                    "GET", "/qv/quovera/API/getUserDisplayImage",
                    Params{{QStringLiteral("username"), QStringLiteral("Ann")}, {QStringLiteral("access_token"), kToken}}, false,
                    kNoResult, "getUserDisplayImage"},
        SessionCase{{"getServerStats_signed_in"}, nullptr,
                    [](OVKUserSession &s) {
                        // Lives until this lambda returns, while the test waits for the reply
                        // afterwards; the routine may therefore use the pointer during the call
                        // and not later.
                        OVKServerStats stats;
                        s.getServerStats(&stats);
                        return kNoResult;
                    },
                    "GET", "/qv/quovera/API/getStatistics",
                    Params{{QStringLiteral("userid"), QStringLiteral("u42")}, {QStringLiteral("access_token"), kToken}}, false,
                    kNoResult, "getStatistics"},
        SessionCase{{"getServerStats_without_user"}, [](OVKUserSession &s) { s.setUserId(QString()); },
                    [](OVKUserSession &s) {
                        // Without a user id the request goes to another address and carries no
                        // parameters, not even the token that the session still has. A null stats
                        // pointer is accepted.
                        s.getServerStats(nullptr);
                        return kNoResult;
                    },
                    "GET", "/qv/register/register/getStatistics", Params{}, false, kNoResult, "getStatistics"},
        SessionCase{{"forgotPassword"}, nullptr, [](OVKUserSession &s) { return s.forgotPassword(QStringLiteral("x@y.z")); },
                    "GET", "/QuoveraRegisterUser/register/RegisterUserAPI/createTemporaryPassword",
                    Params{{QStringLiteral("email"), QStringLiteral("x@y.z")}}, true, 200, "forgotPassword"},
        SessionCase{{"updateUserPassword"}, nullptr,
                    [](OVKUserSession &s) { return s.updateUserPassword(QString(), QStringLiteral("n3w pass")); }, "POST",
                    "/QuoveraRegisterUser/update/update/updateUserPassword",
                    Params{{QStringLiteral("email"), QStringLiteral("ann@example.org")},
                           {QStringLiteral("newpass"), QStringLiteral("n3w pass")},
                           {QStringLiteral("access_token"), kToken}},
                    true, 200, "updateUserPassword"},
        SessionCase{{"registeruser_four_character_password"}, nullptr,
                    [](OVKUserSession &s) {
                        // Four characters is the shortest password this routine accepts; the guard
                        // table refuses "abc". Although the session is signed in, the registration
                        // goes out, and without its token.
                        return s.registeruser(QStringLiteral("Cy"), QStringLiteral("cy@ex.org"), QStringLiteral("abcd"));
                    },
                    "POST", "/QuoveraRegisterUser/register/registeruser",
                    Params{{QStringLiteral("email"), QStringLiteral("cy@ex.org")},
                           {QStringLiteral("password"), QStringLiteral("abcd")},
                           {QStringLiteral("displayname"), QStringLiteral("Cy")}},
                    true, 200, "registeruser"},
        SessionCase{{"registeruser_with_image"}, nullptr,
                    [](OVKUserSession &s) {
                        // With an image, two parameters are added to those of the case above: the
                        // bytes "img" as the Base64 text "aW1n", and the type under the key
                        // "mimtype".
                        return s.registeruser(QStringLiteral("Cy"), QStringLiteral("cy@ex.org"), QStringLiteral("abcd"),
                                              QByteArray("img"), QStringLiteral("image/jpeg"));
                    },
                    "POST", "/QuoveraRegisterUser/register/registeruser",
                    Params{{QStringLiteral("email"), QStringLiteral("cy@ex.org")},
                           {QStringLiteral("password"), QStringLiteral("abcd")},
                           {QStringLiteral("displayname"), QStringLiteral("Cy")},
                           {QStringLiteral("image"), QStringLiteral("aW1n")},
                           {QStringLiteral("mimtype"), QStringLiteral("image/jpeg")}},
                    true, 200, "registeruser"},
        SessionCase{{"registerNewUser"}, [](OVKUserSession &s) { s.setUserId(QString()); },
                    [](OVKUserSession &s) {
                        // The image bytes are accepted but not sent, as the expected parameters
                        // show. The setup has to clear the user id, because this routine refuses
                        // while someone is signed in. "eight888" has exactly the eight characters
                        // it asks for.
                        return s.registerNewUser(QStringLiteral("dee@ex.org"), QStringLiteral("eight888"), QStringLiteral("Dee"),
                                                 QByteArray("ignored"));
                    },
                    "POST", "/QuoveraRegisterUser/register/registeruser",
                    Params{{QStringLiteral("displayname"), QStringLiteral("Dee")},
                           {QStringLiteral("email"), QStringLiteral("dee@ex.org")},
                           {QStringLiteral("password"), QStringLiteral("eight888")}},
                    false, 0, "registeruser"},
        SessionCase{{"fbRegisterUser"}, nullptr,
                    [](OVKUserSession &s) {
                        // The display name "Ann" is not an argument; it comes from the user name
                        // stored in the session. The access token is not sent along.
                        s.fbRegisterUser(QStringLiteral("e@x.org"), QStringLiteral("fb1"));
                        return kNoResult;
                    },
                    "POST", "/QuoveraRegisterUser/register/fbregisteruser",
                    Params{{QStringLiteral("email"), QStringLiteral("e@x.org")},
                           {QStringLiteral("fuid"), QStringLiteral("fb1")},
                           {QStringLiteral("displayname"), QStringLiteral("Ann")}},
                    false, kNoResult, "fbregisteruser"}),
    [](const auto &info) { return std::string(info.param.name); });

struct SessionGuardCase : NamedCase
{
    std::function<void(OVKUserSession &)> setup;
    std::function<qint64(OVKUserSession &)> call;
    // The code that the call must return; for refreshToken, which answers true or false, the
    // lambda turns false into the stored returnCode() so that this column still applies.
    qint64 code;
    // Whether the refusal also goes into returnCode(). Guards with false here leave the earlier
    // value in place, so a caller has to look at the return value itself.
    bool storesCode;
    // Text that must occur in the log. It tells apart guards that share a code: -1 can mean an
    // absent email, token, user id or image.
    const char *line;
};

class SessionGuardTest : public OnlineTest, public ::testing::WithParamInterface<SessionGuardCase>
{
};

TEST_P(SessionGuardTest, RefusesWithItsCodeAndSendsNothing)
{
    const SessionGuardCase &c = GetParam();
    OVKUserSession session;
    signIn(session);
    if (c.setup)
        c.setup(session);
    // A marker that no guard in the table uses. If it is still there after the call, the guard did
    // not touch the stored code.
    session.setReturnCode(777);
    NotificationRecorder recorder;
    LogCapture log;
    EXPECT_EQ(c.call(session), c.code);
    EXPECT_EQ(session.returnCode(), c.storesCode ? c.code : 777);
    // Prints the whole captured log on failure, so that the line actually written can be seen.
    EXPECT_TRUE(log.contains(QString::fromLatin1(c.line))) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(nothingSent());
    // A refusal posts nothing, so the caller learns of it from the return value; waiting for a
    // notification would never end.
    EXPECT_TRUE(recorder.seen().isEmpty());
}

// Null and not empty, which the routines tell apart: verifyToken refuses a null token but sends an
// empty one, and getUserAccountDetails refuses an empty token without storing the code.
auto clearToken = [](OVKUserSession &s) { s.setAccess_token(QString()); };
// A null user id means signed out: registerNewUser requires it, while the routines for account
// details, user name and profile image refuse because of it.
auto clearUser = [](OVKUserSession &s) { s.setUserId(QString()); };

// The refused values sit next to the accepted ones of the routine table, which fixes the limits:
// registeruser takes four password characters and refuses three, registerNewUser takes eight and
// refuses seven. The codes follow the cause, so registerNewUser answers -1 when signed in, -2 for
// the email, -3 for the name and -4 for the password. A case spoils one thing and keeps the rest
// valid, so that no other guard can answer in its place.
INSTANTIATE_TEST_SUITE_P(
    Guards, SessionGuardTest,
    ::testing::Values(
        SessionGuardCase{{"login_without_email"}, nullptr,
                         [](OVKUserSession &s) { return s.login(QStringLiteral(""), QStringLiteral("pw")); }, -1, false,
                         "email missing"},
        SessionGuardCase{{"login_with_empty_password"}, nullptr,
                         [](OVKUserSession &s) { return s.login(QStringLiteral("a@b.c"), QStringLiteral("")); }, -2, false,
                         "password missing"},
        SessionGuardCase{{"getUserID_with_empty_token"}, [](OVKUserSession &s) { s.setAccess_token(QStringLiteral("")); },
                         [](OVKUserSession &s) { return s.getUserID(); }, -1, false, "access_token missing, please login"},
        SessionGuardCase{{"verifyToken_without_token"}, clearToken, [](OVKUserSession &s) { return s.verifyToken(); }, -1,
                         true, "access_token - nil -- not logged"},
        SessionGuardCase{{"logout_without_token"}, clearToken, [](OVKUserSession &s) { return s.logout(); }, -1, true,
                         "access_token - nil -- not logged"},
        SessionGuardCase{{"logout_without_email"}, [](OVKUserSession &s) { s.setUserEmail(QString()); },
                         [](OVKUserSession &s) { return s.logout(); }, -1, true, "logout: email - nil"},
        SessionGuardCase{{"refreshToken_without_token"}, clearToken,
                         [](OVKUserSession &s) { return s.refreshToken(QStringLiteral("pw")) ? 1 : s.returnCode(); }, -1,
                         true, "access_token - nil -- not logged"},
        SessionGuardCase{{"refreshToken_without_email"}, [](OVKUserSession &s) { s.setUserEmail(QString()); },
                         [](OVKUserSession &s) { return s.refreshToken(QStringLiteral("pw")) ? 1 : s.returnCode(); }, -2,
                         true, "userEmail - nil -- bad"},
        SessionGuardCase{{"accountDetails_without_user"}, clearUser,
                         [](OVKUserSession &s) { return s.getUserAccountDetails(); }, -1, true, "userID - nil -- not logged"},
        SessionGuardCase{{"accountDetails_with_empty_token"}, [](OVKUserSession &s) { s.setAccess_token(QStringLiteral("")); },
                         [](OVKUserSession &s) { return s.getUserAccountDetails(); }, -1, false,
                         "access_token missing, please login"},
        SessionGuardCase{{"updateUserName_without_user"}, clearUser,
                         [](OVKUserSession &s) { return s.updateUserName(QStringLiteral("X")); }, -1, true,
                         "userID - nil -- not logged"},
        SessionGuardCase{{"profileImage_without_user"}, clearUser,
                         [](OVKUserSession &s) { return s.updateUserProfileImage("x", QStringLiteral("image/png")); }, -1,
                         true, "userID - nil -- not logged"},
        SessionGuardCase{{"profileImage_without_image"}, nullptr,
                         [](OVKUserSession &s) { return s.updateUserProfileImage(QByteArray(), QStringLiteral("image/png")); },
                         -1, true, "updateUserProfileImage: displayimage - nil"},
        SessionGuardCase{{"forgotPassword_without_email"}, nullptr,
                         [](OVKUserSession &s) { return s.forgotPassword(QString()); }, -1, false, "email missing"},
        SessionGuardCase{{"updateUserPassword_with_empty_token"},
                         [](OVKUserSession &s) { s.setAccess_token(QStringLiteral("")); },
                         [](OVKUserSession &s) { return s.updateUserPassword(QString(), QStringLiteral("pw")); }, -1, false,
                         "access_token missing, please login"},
        SessionGuardCase{{"registeruser_without_name"}, nullptr,
                         [](OVKUserSession &s) {
                             // A null name with a valid email and password, so that -1 can come
                             // from the name check alone.
                             return s.registeruser(QString(), QStringLiteral("a@b.c"), QStringLiteral("abcd"));
                         },
                         -1, false, "Display Name missing"},
        SessionGuardCase{{"registeruser_email_without_at"}, nullptr,
                         [](OVKUserSession &s) {
                             // Has a dot and a plausible length but no at sign, so it is the at
                             // sign that is asked for.
                             return s.registeruser(QStringLiteral("Cy"), QStringLiteral("cy.example.org"), QStringLiteral("abcd"));
                         },
                         -2, false, "Email missing or not valid"},
        SessionGuardCase{{"registeruser_three_character_password"}, nullptr,
                         [](OVKUserSession &s) {
                             // One character short of the four that the routine accepts.
                             return s.registeruser(QStringLiteral("Cy"), QStringLiteral("cy@ex.org"), QStringLiteral("abc"));
                         },
                         -3, false, "Password too short..."},
        SessionGuardCase{{"registerNewUser_while_signed_in"}, nullptr,
                         [](OVKUserSession &s) {
                             // The other arguments are ones that registerNewUser accepts once
                             // signed out, so the refusal is due to the user id set by signIn.
                             return s.registerNewUser(QStringLiteral("dee@ex.org"), QStringLiteral("eight888"),
                                                      QStringLiteral("Dee"), QByteArray());
                         },
                         -1, true, "userID != nil: logged in. Please logout to register new account."},
        SessionGuardCase{{"registerNewUser_four_character_email"}, clearUser,
                         [](OVKUserSession &s) {
                             // Has an at sign and is refused all the same, so this check asks for
                             // more than the one in registeruser.
                             return s.registerNewUser(QStringLiteral("a@b."), QStringLiteral("eight888"), QStringLiteral("Dee"),
                                                      QByteArray());
                         },
                         -2, true, "email not valid, must be in format user@domain"},
        SessionGuardCase{{"registerNewUser_one_character_name"}, clearUser,
                         [](OVKUserSession &s) {
                             // One character, where the log line asks for at least two; "Dee"
                             // passes in the routine table.
                             return s.registerNewUser(QStringLiteral("dee@ex.org"), QStringLiteral("eight888"),
                                                      QStringLiteral("D"), QByteArray());
                         },
                         -3, true, "displayName not valid, must be at least 2 characters."},
        SessionGuardCase{{"registerNewUser_seven_character_password"}, clearUser,
                         [](OVKUserSession &s) {
                             // Seven characters, one short of the limit, though registeruser would
                             // accept a password of this length.
                             return s.registerNewUser(QStringLiteral("dee@ex.org"), QStringLiteral("seven77"),
                                                      QStringLiteral("Dee"), QByteArray());
                         },
                         -4, true, "password not valid, must be at least 8 characters."}),
    [](const auto &info) { return std::string(info.param.name); });

// Starts without signIn: the tests create an empty session, so a token found afterwards must come
// from a reply.
class SignInTest : public OnlineTest
{
};

TEST_F(SignInTest, TokenReplyChainsToGetUserIdAndOnlyThatIsAnnounced)
{
    // Both replies are scripted before login, because the second request follows from the first
    // reply without any further call by the test.
    server->script("GET", "/oauthapi/oauthapi/getToken",
                   ScriptedReply{200, "{\"status\":200,\"token\":\"tok-new\"}", {}, false, false});
    server->script("GET", "/qv/quovera/API/getUserID",
                   ScriptedReply{200, "{\"status\":200,\"userid\":\"u9\"}", {}, false, false});
    OVKUserSession session;
    NotificationRecorder recorder(QStringLiteral("QuoveraGotTokenNotification"));
    // A non-ASCII letter, a space and an ampersand: the hash has to be taken over the encoded
    // text, and none of the three may upset the query.
    const QString password = QStringLiteral("p\u00e4ss w&rd");
    // 0 means that the request is on its way, not that the sign-in succeeded. The email is stored
    // at once, before any reply, while the token is set by the reply.
    EXPECT_EQ(session.login(QStringLiteral("ann@example.org"), password), 0);
    EXPECT_EQ(session.userEmail(), QStringLiteral("ann@example.org"));
    ASSERT_TRUE(recorder.waitFor(1));
    // Allows time for a surplus notification. Without the pause, a getToken announcement that came
    // late would go unnoticed.
    QTest::qWait(100);
    EXPECT_EQ(recorder.methods(), QStringList{QStringLiteral("getUserID")});
    EXPECT_EQ(session.access_token(), QStringLiteral("tok-new"));
    // The session holds one reply at a time, so after the chain this is the JSON of getUserID and
    // no longer that of getToken.
    EXPECT_EQ(session.rawResponseJSON()[QStringLiteral("userid")].toString(), QStringLiteral("u9"));

    ASSERT_EQ(server->requests().size(), 2);
    const RecordedRequest &token = server->requests()[0];
    EXPECT_EQ(token.path, "/oauthapi/oauthapi/getToken");
    EXPECT_EQ(token.parameters(), (Params{{QStringLiteral("email"), QStringLiteral("ann@example.org")},
                                          {QStringLiteral("secret"), pythonMd5(password)}}));
    EXPECT_EQ(token.header("Pragma"), "no-cache");
    const RecordedRequest &user = server->requests()[1];
    EXPECT_EQ(user.path, "/qv/quovera/API/getUserID");
    // The second request already carries the token from the first reply, so the token must be
    // stored before getUserID is sent.
    EXPECT_EQ(user.parameters(), (Params{{QStringLiteral("email"), QStringLiteral("ann@example.org")},
                                         {QStringLiteral("access_token"), QStringLiteral("tok-new")}}));
}

struct FailedSignInCase : NamedCase
{
    int httpStatus;
    const char *body;
    // Expected returnCode(). Unlike in the plain transport, a reply without a usable status gives
    // 0 here and not the HTTP 200, so a failed sign-in cannot look like a success.
    qint64 returnCode;
};

class FailedSignInTest : public OnlineTest, public ::testing::WithParamInterface<FailedSignInCase>
{
};

TEST_P(FailedSignInTest, PostsGetTokenWithTheReplyStatusAndAsksNoMore)
{
    const FailedSignInCase &c = GetParam();
    server->script("GET", "/oauthapi/oauthapi/getToken", ScriptedReply{c.httpStatus, c.body, {}, false, false});
    OVKUserSession session;
    NotificationRecorder recorder(QStringLiteral("QuoveraGotTokenNotification"));
    // The call answers 0 even though the sign-in will fail; the outcome is known only when the
    // notification arrives.
    EXPECT_EQ(session.login(QStringLiteral("ann@example.org"), QStringLiteral("pw")), 0);
    ASSERT_TRUE(recorder.waitFor(1));
    QTest::qWait(100);
    EXPECT_EQ(recorder.methods(), QStringList{QStringLiteral("getToken")});
    EXPECT_EQ(session.returnCode(), c.returnCode);
    // Holds for the no_status case too, whose body does contain a token: without status 200 the
    // token is not taken over.
    EXPECT_TRUE(session.access_token().isNull());
    // One request in total, so no getUserID follows a failed getToken.
    EXPECT_EQ(server->requests().size(), 1);
}

// Status and token are both needed. Status 200 without a token ends as 0, a token without a status
// does too, and a refusal keeps its own 401 for the caller to show. The array contains the number
// 200, but not under a "status" key.
INSTANTIATE_TEST_SUITE_P(
    Replies, FailedSignInTest,
    ::testing::Values(FailedSignInCase{{"not_json"}, 200, "<html>maintenance</html>", 0},
                      FailedSignInCase{{"no_status"}, 200, "{\"token\":\"t\"}", 0},
                      FailedSignInCase{{"refused"}, 200, "{\"status\":401,\"msg\":\"wrong password\"}", 401},
                      FailedSignInCase{{"status_200_without_token"}, 200, "{\"status\":200}", 0},
                      FailedSignInCase{{"json_array"}, 200, "[200]", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SignInTest, TransportFailurePostsGetTokenWithTheError)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    // The listener served to reserve a free port; once it is closed, the connection to that port
    // is refused.
    closed.close();
    // Set before login, because the address of getToken is built from this preference.
    PreferenceStore::application().setValue(QuoveraSettings::serviceHostKey(), QStringLiteral("127.0.0.1:%1").arg(port));
    OVKUserSession session;
    NotificationRecorder recorder(QStringLiteral("QuoveraGotTokenNotification"));
    EXPECT_EQ(session.login(QStringLiteral("ann@example.org"), QStringLiteral("pw")), 0);
    ASSERT_TRUE(recorder.waitFor(1));
    // The failure is announced under the name of the step that failed, so an observer waiting for
    // the sign-in is told even when no reply came.
    EXPECT_EQ(recorder.methods(), QStringList{QStringLiteral("getToken")});
    EXPECT_TRUE(session.error().has_value());
    EXPECT_EQ(session.returnCode(), 0);
}

TEST_F(SignInTest, CookiesOfTheTokenAddressAreGoneBeforeTheRequestAndOnlyTheirNamesAreLogged)
{
    // The jar belongs to the one network instance and not to a session, so cookies set here are
    // what the session's requests would send.
    OnlineCookieJar &jar = OnlineNetwork::instance().cookieJar();
    QNetworkCookie stale(QByteArrayLiteral("sid"), QByteArrayLiteral("stale-cookie-value"));
    // The root path makes the cookie match the token address as well as the other paths of this
    // host.
    stale.setPath(QStringLiteral("/"));
    const QUrl tokenAddress(QStringLiteral("https://%1/oauthapi/oauthapi/getToken").arg(server->hostPort()));
    ASSERT_TRUE(jar.setCookiesFromUrl({stale}, tokenAddress));
    // Checks the starting point: had the jar rejected the cookie, the checks for its absence below
    // would pass without proving anything.
    ASSERT_FALSE(jar.cookiesForUrl(tokenAddress).isEmpty());

    OVKUserSession session;
    NotificationRecorder recorder;
    LogCapture log;
    session.login(QStringLiteral("ann@example.org"), QStringLiteral("pw"));
    ASSERT_TRUE(recorder.waitFor(1));
    ASSERT_GE(server->requests().size(), 1);
    // The cookies have to be removed before the request is built, not after the reply; a later
    // removal would empty the jar but still send the old cookie.
    EXPECT_TRUE(server->requests()[0].header("Cookie").isEmpty());
    EXPECT_TRUE(jar.cookiesForUrl(tokenAddress).isEmpty());
    // The removal is logged by cookie name, and the value must stay out of the log.
    EXPECT_TRUE(log.contains(QStringLiteral("sid")));
    EXPECT_FALSE(log.contains(QStringLiteral("stale-cookie-value")));
}

TEST_F(SignInTest, DebugLoggingNamesTheRoutesButNoSecret)
{
    const QByteArray cookieValue = "cookie-secret-4711";
    server->script("GET", "/oauthapi/oauthapi/getToken",
                   ScriptedReply{200, "{\"status\":200,\"token\":\"tok-SECRET-1\"}", {{"Set-Cookie", "sid=" + cookieValue + "; Path=/"}},
                                 false, false});
    server->script("GET", "/qv/quovera/API/getUserID",
                   ScriptedReply{200, "{\"status\":200,\"userid\":\"u9\",\"access_token\":\"tok-SECRET-1\"}", {}, false, false});
    // Set before the session is given its flag, because the flag is worked out from this level
    // three lines further down.
    setDebugLevel(DebugNotarisation);
    // The space and the exclamation mark make the escaped form, "Pa55%20w0rd%21", differ from the
    // plain one, so the two searches below are separate checks.
    const QString password = QStringLiteral("Pa55 w0rd!");
    OVKUserSession session;
    session.setDebugLog(debugOn(DebugNotarisation) ? 1 : 0);
    NotificationRecorder recorder(QStringLiteral("QuoveraGotTokenNotification"));
    LogCapture log;
    session.login(QStringLiteral("ann@example.org"), password);
    // login announces just the end of its chain, so one notification means that both getToken and
    // getUserID have been answered and logged.
    ASSERT_TRUE(recorder.waitFor(1));
    session.registeruser(QStringLiteral("Ann"), QStringLiteral("ann@example.org"), password);
    // registerNewUser refuses while a user id is set, and would then send and log no request.
    session.setUserId(QString());
    session.registerNewUser(QStringLiteral("ann@example.org"), password, QStringLiteral("Ann"), QByteArray());
    // One from login and one from either registration, so by now all replies have been logged.
    ASSERT_TRUE(recorder.waitFor(3));

    const QString all = log.lines().join(QLatin1Char('\n'));
    // Proves that the log has content from these routes; on an empty log the search for secrets
    // would succeed without meaning anything.
    for (const char *route : {"getToken", "getUserID", "registeruser"})
        EXPECT_TRUE(all.contains(QLatin1String(route))) << route;
    // The password is looked for in the forms it can take on its way, plain, percent-escaped and
    // as MD5, since the digest is what getToken sends as its secret. The token and the cookie
    // value come from the server's replies, which are logged too.
    const QStringList secrets{password, QString::fromLatin1(QUrl::toPercentEncoding(password)), md5(password),
                              QStringLiteral("tok-SECRET-1"), QString::fromLatin1(cookieValue)};
    for (const QString &secret : secrets)
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString() << "\n" << all.toStdString();
}

} // namespace
