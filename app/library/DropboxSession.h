#pragma once

// The shared Dropbox session of the process: the application's consumer key and secret, whether an
// account is linked, unlinking, and the authorisation-failure callback to its delegate. The
// synchronisation itself (browser login, uploads, deletions) belongs to the online services; until
// they link an account the session stays unlinked.
//
// The consumer key and secret are settings ("DropboxConsumerKey", "DropboxConsumerSecret" in the
// application's preferences) so that no credential is built into the program; they are never
// logged.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace qz::shell {

class DropboxSession : public QObject
{
    Q_OBJECT

public:
    DropboxSession(QString consumerKey, QString consumerSecret, QObject *parent = nullptr);
    ~DropboxSession() override;

    // What makes the session at launch; the online services install the one of their client
    // (a session that can log in and keeps its link between runs). Without one, a plain session.
    using Factory = std::function<std::unique_ptr<DropboxSession>(const QString &consumerKey,
                                                                   const QString &consumerSecret)>;
    static void setFactory(Factory factory);
    static std::unique_ptr<DropboxSession> create(const QString &consumerKey, const QString &consumerSecret);

    // The installed shared session, or null before one was installed.
    static DropboxSession *sharedSession();
    // Installs the shared session (owned by the process from now on); null removes it.
    static void setSharedSession(std::unique_ptr<DropboxSession> session);
    // The consumer key and secret as the application's preferences hold them.
    static QString storedConsumerKey();
    static QString storedConsumerSecret();

    const QString &consumerKey() const { return m_key; }
    const QString &consumerSecret() const { return m_secret; }
    bool hasCredentials() const { return !m_key.isEmpty() && !m_secret.isEmpty(); }
    bool isLinked() const { return m_linked; }
    // Forgets the linked account.
    virtual void unlinkAll();
    // Called by the client when the service refused the stored authorisation: the session is
    // unlinked and authorizationFailed is emitted with the account's user identifier.
    void reportAuthorizationFailure(const QString &userId);

signals:
    void authorizationFailed(const QString &userId);
    void linkChanged(bool linked);

protected:
    void setLinked(bool linked);

private:
    QString m_key;
    QString m_secret;
    bool m_linked = false;
};

} // namespace qz::shell
