/*
 * Runs the OAuth 1.0 login in three legs and keeps the resulting access token across launches.
 * getRequestToken asks for a temporary token, requestTokenFinished opens the authorize page in the
 * browser, and the browser's return reaches getAccessToken as a notification, which trades the
 * temporary token for the access token that accessTokenFinished stores. m_state says which leg is
 * awaited and m_heldToken carries the token between legs. The saved record lives in the keychain,
 * while a mark in the preferences says whether asking for it is worthwhile. Keychain calls answer
 * later, so the load and save callbacks first check whether the link has changed meanwhile.
 */
#include "app/online/DBSession.h"

#include "app/online/DropboxSettings.h"
#include "app/online/OnlineNetwork.h"
#include "app/online/QuoveraRequest.h"
#include "app/online/QuoveraRedaction.h"
#include "app/desktop/BeginAlertSheet.h"
#include "app/desktop/URLHandlerCommand.h"

#include "platform/core/DebugLog.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/ui/Notice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QNetworkReply>

namespace qz::online {

namespace {

// One opener serves all sessions. While it is empty, requestTokenFinished falls back to
// QDesktopServices.
DBSession::BrowserOpener &browserOpener()
{
    static DBSession::BrowserOpener opener;
    return opener;
}

// The application's main window, for the login error's sheet; none in a headless run.
QWidget *applicationMainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The first match wins. A missing name and an empty value both come back as an empty string, which
// accessTokenFinished treats alike.
QString formValue(const OAuth1Parameters &pairs, const QString &name)
{
    for (const auto &[key, value] : pairs) {
        if (key == name)
            return value;
    }
    return QString();
}

// Field names of the saved record, in the keychain's JSON and in the older preferences entry
// alike. If one of the first three is renamed, takeSavedRecord finds the field empty in records
// already saved, refuses them and removes them.
const QString kEntryConsumerKey = QStringLiteral("consumerKey");
const QString kEntryToken = QStringLiteral("accessToken");
const QString kEntrySecret = QStringLiteral("accessTokenSecret");
const QString kEntryUserId = QStringLiteral("userId");

} // namespace

// Together with credentialsAccount this names the keychain entry. Changing either one leaves links
// saved earlier out of reach.
const QString &DBSession::credentialsService()
{
    static const QString service = QStringLiteral("com.corvanta.quazelpro.dropbox");
    return service;
}

const QString &DBSession::credentialsAccount()
{
    static const QString account = QStringLiteral("savedCredentials");
    return account;
}

// The preference is either true or absent: markLinkSaved removes it instead of storing false.
const QString &DBSession::linkSavedKey()
{
    static const QString key = QStringLiteral("DropboxLinkSaved");
    return key;
}

const QString &DBSession::legacyCredentialsKey()
{
    static const QString key = QStringLiteral("DropboxSavedCredentials");
    return key;
}

DBSession::DBSession(QString consumerKey, QString consumerSecret, QObject *parent)
    : shell::DropboxSession(std::move(consumerKey), std::move(consumerSecret), parent)
{
    // Authorisation failures reach the login's delegate when it answers them.
    connect(this, &DropboxSession::authorizationFailed, this, [this](const QString &userId) {
        // The refused token is forgotten with its saved record.
        unlinkAll();
        // Told after the unlinking, so that a delegate which starts a new login from this call
        // does not have its result wiped by the old failure.
        tellDelegate("sessionDidReceiveAuthorizationFailure", userId);
    });
    loadSavedCredentials();
}

DBSession::~DBSession()
{
    // A negative value means that no observer was registered, which is the case until the first
    // login starts.
    if (m_tokenObserver >= 0)
        NotificationCenter::defaultCenter().removeObserver(m_tokenObserver);
    // Disconnected before the abort, because abort emits finished and the login handlers would
    // take it for a failed leg; a leg without an answer unlinks the session and removes the saved
    // record.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

// Makes the shared session an object of this class. With a session of another class the cast in
// shared() gives null, so callers of shared() depend on this registration.
void DBSession::registerAsSharedSessionFactory()
{
    DropboxSession::setFactory([](const QString &key, const QString &secret) -> std::unique_ptr<DropboxSession> {
        return std::make_unique<DBSession>(key, secret);
    });
}

DBSession *DBSession::shared()
{
    return qobject_cast<DBSession *>(DropboxSession::sharedSession());
}

void DBSession::setBrowserOpener(BrowserOpener opener)
{
    browserOpener() = std::move(opener);
}

// Restores the link of an earlier run from one of two places. A record in the preferences is used
// first and ends the search, whether it is accepted or not; otherwise the keychain is asked,
// provided the preferences carry the mark. The keychain path leaves the session unlinked until its
// callback runs.
void DBSession::loadSavedCredentials()
{
    // An older version kept the record in the preferences: it moves to the keychain.
    PreferenceStore &preferences = PreferenceStore::application();
    const QVariant legacy = preferences.value(legacyCredentialsKey());
    if (legacy.isValid()) {
        // Removed before it is examined, so that a record refused by takeSavedRecord leaves the
        // preferences as well.
        preferences.remove(legacyCredentialsKey());
        QString error;
        if (!preferences.synchronize(&error))
            logOnline(QStringLiteral("Dropbox: the old link record could not leave the preferences: %1").arg(error));
        if (takeSavedRecord(legacy.toMap()))
            saveCredentials();
        return;
    }
    // Never linked (or unlinked): the keychain is not asked.
    if (!preferences.value(linkSavedKey()).toBool())
        return;
    // The keychain answers later (it may have to be unlocked first): the launch goes on meanwhile.
    readPasswordForServiceAccountLater(credentialsService(), credentialsAccount(), this,
                                       [this](bool answered, const std::optional<QString> &saved) {
                                           // A login or unlink since the start has the last word.
                                           if (isLinked() || m_state != LoginState::Idle || !linkSavedMarked())
                                               return;
                                           // Three outcomes: a record is taken over, an answer
                                           // without a record clears the mark, and no answer at
                                           // all leaves the mark in place so that the next launch
                                           // asks again.
                                           if (saved)
                                               takeSavedRecord(QJsonDocument::fromJson(saved->toUtf8()).object().toVariantMap());
                                           else if (answered)
                                               markLinkSaved(false);   // the keychain holds no link any more
                                       });
}

// Accepts a record made for this consumer key that holds both token and secret; anything else is
// removed and gives false. The key is compared because OAuth 1.0 ties an access token to the
// consumer it was issued to. The members are set directly, since setAccessToken would write the
// record just read back to the keychain.
bool DBSession::takeSavedRecord(const QVariantMap &record)
{
    const QString token = record.value(kEntryToken).toString();
    const QString secret = record.value(kEntrySecret).toString();
    if (record.value(kEntryConsumerKey).toString() != consumerKey() || token.isEmpty() || secret.isEmpty()) {
        logOnline(QStringLiteral("Dropbox: the saved link belongs to another application key and is removed"));
        forgetSavedCredentials();
        return false;
    }
    // Token and user id are in place before setLinked, so whatever reacts to the link finds both.
    m_accessToken = {token, secret, QString()};
    m_userId = record.value(kEntryUserId).toString();
    setLinked(true);
    return true;
}

bool DBSession::linkSavedMarked()
{
    return PreferenceStore::application().value(linkSavedKey()).toBool();
}

void DBSession::markLinkSaved(bool saved)
{
    if (linkSavedMarked() == saved)
        return;   // every unlink lands here: write the preferences only on a change
    PreferenceStore &preferences = PreferenceStore::application();
    if (saved)
        preferences.setValue(linkSavedKey(), true);
    else
        preferences.remove(linkSavedKey());
    // Written out right away, because the next launch relies on this mark to decide whether it
    // asks the keychain.
    QString error;
    if (!preferences.synchronize(&error))
        logOnline(QStringLiteral("Dropbox: the preferences could not be written: %1").arg(error));
}

void DBSession::saveCredentials()
{
    const QJsonObject record{{kEntryConsumerKey, consumerKey()},
                             {kEntryToken, m_accessToken.key},
                             {kEntrySecret, m_accessToken.secret},
                             {kEntryUserId, m_userId}};
    // Copied for the callback. If the session is unlinked or linked with another token before the
    // keychain answers, the comparison fails and the late result is dropped, credentialsSaved
    // included.
    const QString token = m_accessToken.key;
    // Marked at once, so that the preferences written next already say so; a refused store
    // takes the mark back.
    markLinkSaved(true);
    setPasswordForServiceAccountLater(credentialsService(), credentialsAccount(),
                                      QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)), this,
                                      [this, token](bool stored) {
                                          // Only the record of the current link marks the link saved.
                                          if (token != m_accessToken.key)
                                              return;
                                          // A refused store leaves the session linked; just the
                                          // mark goes, so the next launch starts unlinked without
                                          // asking the keychain.
                                          if (!stored) {
                                              logOnline(QStringLiteral("Dropbox: the link could not be saved; it lasts until the application quits"));
                                              markLinkSaved(false);
                                          }
                                          emit credentialsSaved(stored);
                                      });
}

// The mark goes first, without waiting for the keychain. Should the deletion fail, the record left
// behind is still not loaded at the next launch, because loadSavedCredentials stops at the missing
// mark.
void DBSession::forgetSavedCredentials()
{
    markLinkSaved(false);
    deletePasswordForServiceAccountLater(credentialsService(), credentialsAccount(), this, [](bool deleted) {
        if (!deleted)
            logOnline(QStringLiteral("Dropbox: the saved link could not be removed"));
    });
}

// An empty token means unlinking. Otherwise the members are set first, because saveCredentials
// builds its record from them.
void DBSession::setAccessToken(const QString &token, const QString &secret, const QString &userId)
{
    if (token.isEmpty()) {
        unlinkAll();
        return;
    }
    m_accessToken = {token, secret, QString()};
    m_userId = userId;
    saveCredentials();
    setLinked(true);
}

// Clears the token and the saved record before the base class does its own part. A login under way
// is not touched: m_state and m_heldToken belong to the login handlers, which reset them where
// needed.
void DBSession::unlinkAll()
{
    m_accessToken = OAuth1Token();
    m_userId.clear();
    forgetSavedCredentials();
    DropboxSession::unlinkAll();
}

// The delegate is optional and may implement just some of the methods, so its meta object is
// searched first; invoking a missing method would make Qt print a warning. A null argument looks
// for the form without parameters, any other for the one taking a QString. The direct connection
// means that the delegate has finished when this returns.
void DBSession::tellDelegate(const char *method, const QString &argument)
{
    QObject *delegate = m_delegate;
    if (!delegate)
        return;
    const QMetaObject *meta = delegate->metaObject();
    if (argument.isNull()) {
        if (meta->indexOfMethod(QMetaObject::normalizedSignature(QByteArray(QByteArray(method) + "()").constData()).constData()) >= 0)
            QMetaObject::invokeMethod(delegate, method, Qt::DirectConnection);
    } else if (meta->indexOfMethod(QMetaObject::normalizedSignature(QByteArray(QByteArray(method) + "(QString)").constData()).constData()) >= 0) {
        QMetaObject::invokeMethod(delegate, method, Qt::DirectConnection, Q_ARG(QString, argument));
    }
}

// Sends one leg of the login as a POST without a body; the OAuth values travel in the
// Authorization header. The caller sets m_state beforehand and connects its own handler to the
// returned reply.
QNetworkReply *DBSession::sendTokenRequest(const QString &route, const OAuth1Credentials &credentials)
{
    QuoveraRequest request;
    request.method = "POST";
    request.url = DropboxSettings::address(DropboxSettings::apiHost(), QStringLiteral("/1/oauth/") + route);
    request.headers.append({QByteArrayLiteral("Authorization"), OAuth1Signer::authorizationHeader("POST", request.url, {}, credentials)});
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
    request.noCache = true;
    // Without the disconnect, the abort would run the old leg's handler, which would report a
    // failed login and overwrite the state already set for the new leg.
    if (m_reply) {
        // A new leg replaces the one still running.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    m_reply = OnlineNetwork::instance().send(request);
    return m_reply;
}

void DBSession::getRequestToken(QObject *delegate)
{
    m_delegate = delegate;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // A repeated login replaces the observer, so that one browser return leads to one call of
    // getAccessToken.
    if (m_tokenObserver >= 0)
        center.removeObserver(m_tokenObserver);
    m_tokenObserver = center.addObserver(shell::kOauthTokenNotification, this,
                                         [this](const Notification &notification) { getAccessToken(notification); });
    OAuth1Credentials credentials{consumerKey(), consumerSecret()};
    // In OAuth 1.0a "oob" says that this request names no callback address; the address is given
    // to the authorize page instead.
    credentials.callback = QStringLiteral("oob");
    m_state = LoginState::WaitingForRequestToken;
    QNetworkReply *reply = sendTokenRequest(QStringLiteral("request_token"), credentials);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { requestTokenFinished(reply); });
}

void DBSession::requestTokenFinished(QNetworkReply *reply)
{
    QString failure;
    const std::optional<QByteArray> bounded = shell::readBoundedReply(reply, &failure);
    // A body that did not arrive whole counts as status 0, so a reply that began with 200 and was
    // then cut off is handled as a network failure.
    const int status = bounded ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    const QByteArray body = bounded.value_or(QByteArray());
    if (status == 0) {
        m_state = LoginState::Idle;
        const QString description = bounded ? reply->errorString() : failure;
        logOnline(QStringLiteral("Dropbox login error: %1").arg(description));
        if (QWidget *window = applicationMainWindow()) {
            shell::BeginAlertSheetWithHandler(tr("Dropbox login error!"), tr("OK"), QString(), QString(), window,
                                              [](int) {}, description);
        } else {
            ui::showNotice(ui::AlertStyle::Warning, tr("Dropbox login error!"), description, tr("OK"));
        }
        // A login that got no answer also ends an earlier link, whereas a refusal by the service,
        // handled below, leaves that link alone.
        unlinkAll();
        emit loginLegFailed();
        return;
    }
    if (status >= 400) {
        if (!body.isEmpty())
            logOnline(QStringLiteral("Failed with responseBody %1").arg(bodyForLog(body)));
        logOnline(QStringLiteral("requestTokenTicket failed"));
        // With a token still held the wait for the browser resumes; without one the login is over.
        if (m_state == LoginState::WaitingForRequestToken)
            m_state = m_heldToken.isValid() ? LoginState::WaitingForBrowser : LoginState::Idle;
        emit loginLegFailed();
        return;
    }
    const OAuth1Parameters reply1 = OAuth1Signer::parseForm(body);
    OAuth1Token token{formValue(reply1, QStringLiteral("oauth_token")), formValue(reply1, QStringLiteral("oauth_token_secret")),
                      QString()};
    // A status below 400 is not enough: a redirect or an HTML page also gets this far, and its
    // body yields no token.
    if (!token.isValid()) {
        logOnline(QStringLiteral("requestTokenTicket failed: the answer holds no token"));
        m_state = LoginState::Idle;
        emit loginLegFailed();
        return;
    }
    // Token and state are set before the browser opens, because getAccessToken ignores a return
    // unless both are in place.
    m_heldToken = token;
    m_state = LoginState::WaitingForBrowser;
    // The token is percent-encoded because it is placed into the query text by hand. The callback
    // is a bare URL scheme, through which the browser hands control back to the application.
    const QUrl authorize = DropboxSettings::address(
        DropboxSettings::webHost(), QStringLiteral("/1/oauth/authorize"),
        "oauth_token=" + OAuth1Signer::percentEncode(token.key) + "&oauth_callback=Quazel:");
    const bool opened = browserOpener() ? browserOpener()(authorize) : QDesktopServices::openUrl(authorize);
    if (!opened)
        logOnline(QStringLiteral("Dropbox: the authorize page could not be opened in the browser"));
}

// Takes the token text that came back from the browser and starts the last leg. A second return
// while that leg is running is ignored too, since the state has already moved on.
void DBSession::getAccessToken(const Notification &notification)
{
    const QString returned = notification.object.toString();
    // Only the return of this session's own pending login is taken.
    if (m_state != LoginState::WaitingForBrowser || !m_heldToken.isValid()) {
        logOnline(QStringLiteral("Dropbox: a browser return arrived with no login waiting for it and is ignored"));
        return;
    }
    if (returned != m_heldToken.key) {
        logOnline(QStringLiteral("Dropbox: a browser return carried another token than the pending login's and is ignored"));
        return;
    }
    // The returned text, just found equal to the held key, is sent as the verifier as well.
    m_heldToken.verifier = returned;
    OAuth1Credentials credentials{consumerKey(), consumerSecret()};
    credentials.token = m_heldToken;
    logOnlineIf(debugOn(DebugGeneral), QStringLiteral("Dropbox: the browser returned the request token; asking for the access token"));
    m_state = LoginState::WaitingForAccessToken;
    QNetworkReply *reply = sendTokenRequest(QStringLiteral("access_token"), credentials);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { accessTokenFinished(reply); });
}

// Ends the login or prepares another try. Without a whole answer the request token is dropped and
// the session unlinked; after a refusal or an answer without a token, the state returns to
// WaitingForBrowser with the request token still held, so a further browser return can repeat this
// leg.
void DBSession::accessTokenFinished(QNetworkReply *reply)
{
    QString failure;
    const std::optional<QByteArray> bounded = shell::readBoundedReply(reply, &failure);
    const int status = bounded ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    const QByteArray body = bounded.value_or(QByteArray());
    if (status == 0) {
        m_state = LoginState::Idle;
        m_heldToken = OAuth1Token();
        unlinkAll();
        logOnline(QStringLiteral("Getting access token failed: %1").arg(bounded ? reply->errorString() : failure));
        emit loginLegFailed();
        return;
    }
    if (status >= 400) {
        if (!body.isEmpty())
            logOnline(QStringLiteral("Failed with responseBody %1").arg(bodyForLog(body)));
        logOnline(QStringLiteral("accessTokenTicket failed"));
        // The request token is kept: the same return may be tried again.
        m_state = LoginState::WaitingForBrowser;
        emit loginLegFailed();
        return;
    }
    const OAuth1Parameters pairs = OAuth1Signer::parseForm(body);
    const QString token = formValue(pairs, QStringLiteral("oauth_token"));
    const QString secret = formValue(pairs, QStringLiteral("oauth_token_secret"));
    if (token.isEmpty() || secret.isEmpty()) {
        logOnline(QStringLiteral("accessTokenTicket failed: the answer holds no token"));
        m_state = LoginState::WaitingForBrowser;
        emit loginLegFailed();
        return;
    }
    m_heldToken = {token, secret, QString()};
    // Idle is set before the link is announced, so that a new login started from one of the
    // following calls keeps its own state.
    m_state = LoginState::Idle;
    setAccessToken(token, secret, formValue(pairs, QStringLiteral("uid")));
    logOnline(QStringLiteral("Dropbox: the access token arrived; the session is linked"));
    // The delegate and the signal come last, when the token is set and its saving has been
    // requested; the keychain's result follows separately through credentialsSaved.
    tellDelegate("restClientDidLogin");
    emit loginCompleted();
}

} // namespace qz::online
