/*
 * Turns each account action into one request to the service. The methods share a pattern: they
 * check their input and the stored token or user id, refuse with a negative code before anything
 * is sent, store what the caller gave, then hand a Call to the base class's send(). Sign-in is the
 * exception, as login() dispatches its own request and completeLogin() takes the token from the
 * reply and goes on to getUserID(). The email, name, user id and token fields link the calls, so a
 * value stored by one method becomes a parameter of a later one.
 */
#include "app/online/OVKUserSession.h"

#include "app/online/OnlineNetwork.h"
#include "app/online/QuoveraJson.h"
#include "app/online/QuoveraMD5.h"
#include "app/online/QuoveraRedaction.h"

#include <QJsonObject>
#include <QNetworkCookie>
#include <QNetworkReply>

namespace qz::online {

namespace {
const QString kAccessToken = QStringLiteral("access_token");
// Goes with the checks that refuse a null token only, while kLoginFirst goes with those that
// refuse an empty one too.
const QString kNotLoggedToken = QStringLiteral("access_token - nil -- not logged");
const QString kLoginFirst = QStringLiteral("access_token missing, please login");
const QString kNotLoggedUser = QStringLiteral("userID - nil -- not logged");

// Keeps a missing image apart from image data: null bytes give a null string, other bytes give
// Base64 text. That text is about a third longer, so 3 bytes become 4 characters and 4 bytes
// become 8.
QString base64OrNull(const QByteArray &bytes)
{
    return bytes.isNull() ? QString() : QString::fromLatin1(bytes.toBase64());
}
} // namespace

OVKUserSession::OVKUserSession(QObject *parent)
    : OVKQuoveraBase(parent)
{
}

// The same name is returned for every route, so an observer has to tell a getToken reply from a
// getUserID one by something other than this name.
QString OVKUserSession::replyNotificationName() const
{
    return quoveraNotification::gotToken;
}

// A result of 0 means that the request was started, not that the user is signed in; the outcome is
// known once completeLogin() has run. -1 stands for a missing email and -2 for a missing password,
// and neither touches the cookies or the stored email.
qint64 OVKUserSession::login(const QString &email, const QString &password)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> login: %1").arg(email));
    if (email.isEmpty())
        return refuse(-1, QStringLiteral("email missing"), false);
    if (password.isEmpty())
        return refuse(-2, QStringLiteral("password missing"), false);
    // Stored before the reply because completeLogin() calls getUserID() without an argument, which
    // then sends this address. It stays stored when the sign-in fails.
    m_userEmail = email;

    // Built ahead of the cookie removal because the request's address selects which cookies are
    // removed.
    const QuoveraRequest request = quoveraGet(quoveraPath::token, QStringLiteral("getToken"),
                                              {{QStringLiteral("email"), email}, {QStringLiteral("secret"), md5(password)}},
                                              true);
    // A sign-in starts clean: no cookie of an earlier session goes with it. Only names are logged.
    OnlineCookieJar &jar = OnlineNetwork::instance().cookieJar();
    // The jar returns a list of its own, so deleting from the jar inside the loop does not disturb
    // the iteration.
    const QList<QNetworkCookie> cookies = jar.cookiesForUrl(request.url);
    for (const QNetworkCookie &cookie : cookies) {
        logOnline(QStringLiteral("HTTP cookie removed: %1").arg(QString::fromLatin1(cookie.name())));
        jar.deleteCookie(cookie);
    }

    // Qt attaches the jar's cookies when a request starts, so the removal above has to be finished
    // by now.
    QNetworkReply *reply = dispatch(request, QStringLiteral("getToken"));
    // The connection below has the reply as its context, so it outlives this session. The guarded
    // pointer turns null when the session is destroyed, and the handler then logs the late reply
    // and does not touch a dead object.
    const QPointer<OVKUserSession> self(this);
    connect(reply, &QNetworkReply::finished, reply, [self, reply] {
        if (!self) {
            logOnline(QStringLiteral("getToken: the reply arrived after its session was gone"));
            return;
        }
        self->completeLogin(readReply(reply));
    });
    return 0;
}

// Handles the token reply in order: transport error, status in the body, then the token itself.
// Each failure posts the getToken reply and returns before m_accessToken is assigned, so a token
// from an earlier sign-in stays as it was.
void OVKUserSession::completeLogin(const Reply &reply)
{
    const QString route = QStringLiteral("getToken");
    setReturnCode(reply.status);
    setError(reply.error);
    if (debugLog() != 0)
        dumpNData(reply.body, QStringLiteral("getToken login"), reply.status);
    if (reply.error) {
        logOnline(QStringLiteral("getToken error %1, response  %2").arg(reply.error->description, reply.description));
        postReply(route);
        return;
    }
    // Has to run before rawResponseJSON() is read. A body that is not a JSON object gives an empty
    // object below, which has neither a status nor a token.
    evaluateJsonBody(route, reply.body);
    const QJsonObject object = rawResponseJSON().toObject();
    const std::optional<qint64> status = replyStatus(object.value(QStringLiteral("status")));
    // The body's status replaces the transport's from here on. A reply that arrived with 200 but
    // whose body says 401 leaves 401 as the return code and ends as a failed sign-in.
    setReturnCode(status.value_or(0));
    if (returnCode() != 200) {
        postReply(route);
        return;
    }
    const QString token = textValue(object.value(QStringLiteral("token")));
    if (token.isEmpty()) {
        // Without a token the chain cannot go on; the sign-in is reported as failed.
        logOnline(QStringLiteral("getToken: the reply holds no token"));
        // The return code is still 200 at this point, so without the reset observers would take
        // the failure for a success.
        setReturnCode(0);
        postReply(route);
        return;
    }
    // The token must be in place first, as getUserID() refuses an empty one. Nothing is posted for
    // getToken on this path.
    m_accessToken = token;
    getUserID();
}

// Second step of the sign-in, and also callable alone once a token is stored. The token is checked
// first, so a refused call leaves the stored email unchanged.
qint64 OVKUserSession::getUserID(const QString &email)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getUserID: %1").arg(email));
    if (m_accessToken.isEmpty())
        return refuse(-1, kLoginFirst, false);
    // Null, the default argument, means keep the stored address. An empty string that is not null
    // does replace it.
    if (!email.isNull())
        m_userEmail = email;
    return send({Method::Get, quoveraPath::api, QStringLiteral("getUserID"),
                 {{QStringLiteral("email"), m_userEmail}, {kAccessToken, m_accessToken}}, QString(), true},
                200, -1);
}

// Refuses a null token only, so a token set to an empty string is still sent, whereas getUserID()
// would refuse it.
qint64 OVKUserSession::verifyToken()
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> verifyToken"));
    if (m_accessToken.isNull())
        return refuse(-1, kNotLoggedToken);
    return send({Method::Get, quoveraPath::token, QStringLiteral("verifyToken"), {{kAccessToken, m_accessToken}},
                 QString(), true},
                200, -1);
}

// Sends the stored email with the token. The method itself leaves the token, email and user id as
// they are, so code that tests them sees no change from this call alone.
qint64 OVKUserSession::logout()
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> logout: %1").arg(m_userEmail));
    if (m_accessToken.isNull())
        return refuse(-1, kNotLoggedToken);
    return send({Method::Get, quoveraPath::token, QStringLiteral("logout"),
                 {{QStringLiteral("email"), m_userEmail}, {kAccessToken, m_accessToken}}, QString(), true},
                200, -1);
}

// Needs both a token and the email it belongs to, as the service gets them together with the
// password's digest. Both refusals come back as plain false; their codes and messages go to
// refuse() only.
bool OVKUserSession::refreshToken(const QString &password)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> refreshToken: %1").arg(m_userEmail));
    if (m_accessToken.isNull()) {
        refuse(-1, kNotLoggedToken);
        return false;
    }
    if (m_userEmail.isNull()) {
        refuse(-2, QStringLiteral("userEmail - nil -- bad"));
        return false;
    }
    // send() is given 1 and -1 as its last two arguments, and only a result of 1 becomes true. A
    // null password skips md5(), so "secret" is then a null string and not a digest.
    return send({Method::Get, quoveraPath::token, QStringLiteral("refreshToken"),
                 {{QStringLiteral("oldtoken"), m_accessToken},
                  {QStringLiteral("email"), m_userEmail},
                  {QStringLiteral("secret"), password.isNull() ? QString() : md5(password)}}},
                1, -1)
           == 1;
}

// Asks for the stored user's own account; with no user id stored, the overload below refuses the
// call.
qint64 OVKUserSession::getUserAccountDetails()
{
    return getUserAccountDetails(m_userId);
}

// The user id is checked before the token and both refusals give -1, so only the message tells
// which one was missing.
qint64 OVKUserSession::getUserAccountDetails(const QString &userId)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getUserAccountDetails: %1").arg(userId));
    if (userId.isNull())
        return refuse(-1, kNotLoggedUser);
    if (m_accessToken.isEmpty())
        return refuse(-1, kLoginFirst, false);
    return send({Method::Get, quoveraPath::api, QStringLiteral("getUserAccountDetails"),
                 {{QStringLiteral("userid"), userId}, {kAccessToken, m_accessToken}},
                 QStringLiteral("getUserAccountDetail")},
                200, -1);
}

qint64 OVKUserSession::updateUserName(const QString &displayName)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> updateUserName: %1").arg(displayName));
    if (m_userId.isNull())
        return refuse(-1, kNotLoggedUser);
    // The name changes before the service has answered, and nothing here restores it when the call
    // fails. fbRegisterUser() later sends this same field as the display name.
    m_userName = displayName;
    return send({Method::Post, quoveraPath::api, QStringLiteral("updateUserName"),
                 {{QStringLiteral("displayname"), displayName}, {QStringLiteral("userid"), m_userId},
                  {kAccessToken, m_accessToken}}},
                0, -1);
}

// Only the byte count of the image is logged. A null image is not refused: it goes out as a null
// "displayimage" value through base64OrNull().
qint64 OVKUserSession::updateUserProfileImage(const QByteArray &image, const QString &mimeType)
{
    logOnlineIf(debugLog() != 0,
                QStringLiteral("--> %1: %2").arg(QStringLiteral("updateUserProfileImage"), QString::number(image.size())));
    if (m_userId.isNull())
        return refuse(-1, kNotLoggedUser);
    return send({Method::Post, quoveraPath::api, QStringLiteral("updateUserProfileImage"),
                 {{QStringLiteral("userid"), m_userId},
                  {kAccessToken, m_accessToken},
                  {QStringLiteral("displayimage"), base64OrNull(image)},
                  {QStringLiteral("mimetype"), mimeType}},
                 QStringLiteral("updateUserDisplayImage")},
                0, -1);
}

// Makes no checks of its own and drops the result of send(), so the caller learns nothing directly
// from this call.
void OVKUserSession::getUserDisplayImage(const QString &userName)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getUserDisplayImage: %1").arg(userName));
    send({Method::Get, quoveraPath::api, QStringLiteral("getUserDisplayImage"),
          {{QStringLiteral("username"), userName}, {kAccessToken, m_accessToken}}},
         0, -1);
}

void OVKUserSession::getServerStats(OVKServerStats *stats)
{
    Q_UNUSED(stats) // the service's reply does not fill the record
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getStatistics: %1").arg(m_userId));
    // Without a user id the question goes to the registration address with no parameters; with one
    // it goes to the API address and carries the id and the token.
    if (m_userId.isNull()) {
        send({Method::Get, quoveraPath::registration, QStringLiteral("getStatistics"), {}}, 0, -1);
        return;
    }
    send({Method::Get, quoveraPath::api, QStringLiteral("getStatistics"),
          {{QStringLiteral("userid"), m_userId}, {kAccessToken, m_accessToken}}},
         0, -1);
}

// Needs no token, since it serves a user who cannot sign in. The address is stored as the
// session's email once it is known not to be empty.
qint64 OVKUserSession::forgotPassword(const QString &email)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> forgotPassword: %1").arg(email));
    if (email.isEmpty())
        return refuse(-1, QStringLiteral("email missing"), false);
    m_userEmail = email;
    return send({Method::Get, quoveraPath::accountRegisterApi, QStringLiteral("forgotPassword"),
                 {{QStringLiteral("email"), email}}, QStringLiteral("createTemporaryPassword"), true},
                200, -1);
}

// The token check comes first, so a refused call does not change the stored email. As in
// getUserID(), a null email means the stored one.
qint64 OVKUserSession::updateUserPassword(const QString &email, const QString &newPassword)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> updateUserPassword: %1").arg(email));
    if (m_accessToken.isEmpty())
        return refuse(-1, kLoginFirst, false);
    if (!email.isNull())
        m_userEmail = email;
    return send({Method::Post, quoveraPath::accountUpdate, QStringLiteral("updateUserPassword"),
                 {{QStringLiteral("email"), m_userEmail}, {QStringLiteral("newpass"), newPassword},
                  {kAccessToken, m_accessToken}},
                 QString(), true},
                200, -1);
}

// Checks run in order and the first that fails decides the code: -1 for the name, -2 for the
// email, -3 for the password. The minimum of 4 characters is this method's own: "abcd" passes
// here, while registerNewUser() asks for 8 and would refuse it with -4.
qint64 OVKUserSession::registeruser(const QString &displayName, const QString &email, const QString &password,
                                    const QByteArray &profileImage, const QString &mimeType)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> registeruser: %1").arg(email));
    if (displayName.isEmpty())
        return refuse(-1, QStringLiteral("Display Name missing"), false);
    if (email.isEmpty() || !email.contains(QLatin1Char('@')))
        return refuse(-2, QStringLiteral("Email missing or not valid"), false);
    if (password.isNull() || password.size() < 4)
        return refuse(-3, QStringLiteral("Password too short..."), false);
    m_userEmail = email;
    QuoveraParameters parameters{{QStringLiteral("email"), email},
                                 {QStringLiteral("password"), password},
                                 {QStringLiteral("displayname"), displayName}};
    // Image and type go together or not at all, so an image given without its type is left out and
    // the registration is still sent.
    if (!profileImage.isEmpty() && !mimeType.isEmpty()) {
        parameters.append({QStringLiteral("image"), QString::fromLatin1(profileImage.toBase64())});
        parameters.append({QStringLiteral("mimtype"), mimeType});
    }
    return send({Method::Post, quoveraPath::accountRegister, QStringLiteral("registeruser"), parameters, QString(), true},
                200, -1);
}

qint64 OVKUserSession::registerNewUser(const QString &email, const QString &password, const QString &displayName,
                                       const QByteArray &profileImage)
{
    Q_UNUSED(profileImage) // the service's registration takes no image here
    if (!m_userId.isNull())
        return refuse(-1, QStringLiteral("userID != nil: logged in. Please logout to register new account."));
    if (email.isNull() || email.size() < 5)
        return refuse(-2, QStringLiteral("email not valid, must be in format user@domain"));
    if (displayName.isNull() || displayName.size() < 2)
        return refuse(-3, QStringLiteral("displayName not valid, must be at least 2 characters."));
    if (password.isNull() || password.size() < 8)
        return refuse(-4, QStringLiteral("password not valid, must be at least 8 characters."));
    // Held in a variable so that the logged address and parameters come from the very call that is
    // sent.
    const Call call{Method::Post, quoveraPath::accountRegister, QStringLiteral("registeruser"),
                    {{QStringLiteral("displayname"), displayName},
                     {QStringLiteral("email"), email},
                     {QStringLiteral("password"), password}}};
    logOnlineIf(debugLog() != 0, QStringLiteral("--> %1  %2: %3\nparms: %4")
                                     .arg(QStringLiteral("POST"), call.route,
                                          requestFor(call).url.toString(QUrl::FullyEncoded), parameterDump(call.parameters)));
    return send(call, 0, -1);
}

// m_userName has to be set beforehand, through setUserName() or updateUserName(), because there is
// no parameter for it.
void OVKUserSession::fbRegisterUser(const QString &email, const QString &fuid)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> fbregisteruser: %1").arg(email));
    // The request names the account by the stored display name; without one it cannot be made.
    if (m_userName.isEmpty()) {
        refuse(-1, QStringLiteral("userName - nil -- required displayname"));
        return;
    }
    if (email.isEmpty() || fuid.isEmpty()) {
        refuse(-1, QStringLiteral("email or fuid - nil -- required"));
        return;
    }
    // Both fields are set before the service answers. From then on the session has a user id, so
    // registerNewUser() refuses with -1 until the id is set back to null.
    m_userEmail = email;
    m_userId = fuid;
    send({Method::Post, quoveraPath::accountRegister, QStringLiteral("fbregisteruser"),
          {{QStringLiteral("email"), email}, {QStringLiteral("fuid"), fuid}, {QStringLiteral("displayname"), m_userName}}},
         0, -1);
}

} // namespace qz::online
