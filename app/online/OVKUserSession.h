#pragma once

// The signed-in user of the notarisation service and the client of its account routines. The
// session counts as signed in while access_token is present (not null); the other clients also need
// userId. Nothing of it is written to disk: the token lives in memory only, for this run.
//
// Sign-in: login() clears the cookies stored for the token address, asks "getToken" with the
// password's MD5 as "secret" and, when the reply's "status" is 200, keeps its "token" and asks
// "getUserID" at once; observers then see the "getUserID" reply only. A failed sign-in posts
// "getToken" with returnCode set to the reply's status (0 without one).

#include "app/online/OVKQuoveraBase.h"

#include <QUrl>

namespace qz::online {

// The statistics record getServerStats takes; the service's reply does not fill it.
struct OVKServerStats
{
    qint32 values[11] = {};
};

class OVKUserSession : public OVKQuoveraBase
{
    Q_OBJECT

public:
    explicit OVKUserSession(QObject *parent = nullptr);

    QString userEmail() const { return m_userEmail; }
    void setUserEmail(const QString &email) { m_userEmail = email; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }
    QString userId() const { return m_userId; }
    void setUserId(const QString &id) { m_userId = id; }
    QString access_token() const { return m_accessToken; }
    void setAccess_token(const QString &token) { m_accessToken = token; }
    QUrl avatarImageURL() const { return m_avatarImageURL; }
    void setAvatarImageURL(const QUrl &url) { m_avatarImageURL = url; }

    QString replyNotificationName() const override;

    qint64 login(const QString &email, const QString &password);
    qint64 getUserID(const QString &email = QString());
    qint64 verifyToken();
    qint64 logout();
    bool refreshToken(const QString &password);
    qint64 getUserAccountDetails();
    qint64 getUserAccountDetails(const QString &userId);
    qint64 updateUserName(const QString &displayName);
    qint64 updateUserProfileImage(const QByteArray &image, const QString &mimeType);
    void getUserDisplayImage(const QString &userName);
    void getServerStats(OVKServerStats *stats);
    qint64 forgotPassword(const QString &email);
    qint64 updateUserPassword(const QString &email, const QString &newPassword);
    qint64 registeruser(const QString &displayName, const QString &email, const QString &password,
                        const QByteArray &profileImage = QByteArray(), const QString &mimeType = QString());
    qint64 registerNewUser(const QString &email, const QString &password, const QString &displayName,
                           const QByteArray &profileImage = QByteArray());
    void fbRegisterUser(const QString &email, const QString &fuid);

private:
    void completeLogin(const Reply &reply);

    QString m_userEmail;
    QString m_userName;
    QString m_userId;
    QString m_accessToken;
    QUrl m_avatarImageURL;
};

} // namespace qz::online
