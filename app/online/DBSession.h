#pragma once

// The Dropbox session of the online services: the application's consumer key and secret, the
// access token of the linked account, and the login in the user's web browser by the OAuth 1.0
// three-step exchange.
//
// Login: getRequestToken(delegate) fetches a request token from "/1/oauth/request_token" and opens
// the authorize page with it and the callback "Quazel:". The browser comes back through the URL
// scheme, which posts "oauthTokenNotification" with the returned token; the session then fetches
// the access token from "/1/oauth/access_token" and tells the delegate `restClientDidLogin()`
// (an invokable method or slot; a delegate without it is not told). A return is taken only while
// a login waits for it and only with the request token this session holds; any other return is
// ignored with one log line, so no web page can start the exchange.
//
// The access token and its secret are kept with the consumer key through the keychain functions
// (the desktop's secret service, or a private file), never in the preferences: the preferences
// file is what the synchronisation panel uploads. A record found in the preferences (older
// versions) moves to the keychain; the keychain is asked at start only when the preference
// "DropboxLinkSaved" says a link was saved. Token values are never logged.
//
// The main thread never waits: every request is asynchronous under the network's transfer
// time-out, and the keychain answers later too. A session whose link was saved becomes linked
// (linkChanged) when the keychain has answered, a moment after its creation; saving and removing
// the link run in the order asked while the session already acts on the change.

#include "app/online/OAuth1Signer.h"
#include "app/library/DropboxSession.h"

#include "platform/notify/NotificationCenter.h"

#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkReply;

namespace qz::online {

class DBSession : public shell::DropboxSession
{
    Q_OBJECT

public:
    // Reads the saved link: taken only when its consumer key is this session's, else removed.
    DBSession(QString consumerKey, QString consumerSecret, QObject *parent = nullptr);
    ~DBSession() override;

    // Installs the factory of the shell's shared session (at launch, before the session is made).
    static void registerAsSharedSessionFactory();
    // The shared session when it is one of ours.
    static DBSession *shared();

    // How the authorize page reaches the browser (QDesktopServices::openUrl unless set).
    using BrowserOpener = std::function<bool(const QUrl &)>;
    static void setBrowserOpener(BrowserOpener opener);

    // The keychain entry of the saved link, and the preference older versions kept it under.
    static const QString &credentialsService();
    static const QString &credentialsAccount();
    static const QString &legacyCredentialsKey();
    // A preference (no secret) saying a link was saved, so that the keychain is asked only then.
    static const QString &linkSavedKey();

    OAuth1Token accessToken() const { return m_accessToken; }
    QString userId() const { return m_userId; }
    // Links the session with the token and saves the link.
    void setAccessToken(const QString &token, const QString &secret, const QString &userId = QString());
    void unlinkAll() override;

    // ---- the browser login ----
    void getRequestToken(QObject *delegate);
    void getAccessToken(const Notification &notification);
    QObject *delegate() const { return m_delegate; }
    const OAuth1Token &heldToken() const { return m_heldToken; }
    bool isWaitingForBrowser() const { return m_state == LoginState::WaitingForBrowser; }

signals:
    // A login completed (after the delegate was told).
    void loginCompleted();
    // A leg of the login ended without linking (for tests and status lines).
    void loginLegFailed();
    // The keychain answered the saving of the current link.
    void credentialsSaved(bool stored);

private:
    enum class LoginState { Idle, WaitingForRequestToken, WaitingForBrowser, WaitingForAccessToken };

    QNetworkReply *sendTokenRequest(const QString &route, const OAuth1Credentials &credentials);
    void requestTokenFinished(QNetworkReply *reply);
    void accessTokenFinished(QNetworkReply *reply);
    void loadSavedCredentials();
    // Takes a saved record of this consumer key (linked); any other is forgotten (false).
    bool takeSavedRecord(const QVariantMap &record);
    // Saves the link through the keychain and marks it saved; a refused store removes the mark.
    void saveCredentials();
    void forgetSavedCredentials();
    static bool linkSavedMarked();
    static void markLinkSaved(bool saved);
    void tellDelegate(const char *method, const QString &argument = QString());

    OAuth1Token m_accessToken;
    QString m_userId;
    OAuth1Token m_heldToken;
    LoginState m_state = LoginState::Idle;
    QPointer<QObject> m_delegate;
    int m_tokenObserver = -1;
    QPointer<QNetworkReply> m_reply;
};

} // namespace qz::online
