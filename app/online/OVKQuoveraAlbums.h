#pragma once

// An album of the notarisation service and the client of the album routines. The object holds the
// fields of one album (filled by extractalbum from an entry of a list reply's "albums") and sends
// the album requests; replies are posted as "QuoveraAlbumNotification".

#include "app/online/OVKQuoveraBase.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

namespace qz::online {

class OVKQuoveraAlbums : public OVKQuoveraBase
{
    Q_OBJECT

public:
    explicit OVKQuoveraAlbums(QObject *parent = nullptr);

    QString albumID() const { return m_albumID; }
    void setAlbumID(const QString &id);
    QString albumName() const { return m_albumName; }
    void setAlbumName(const QString &name) { m_albumName = name; }
    QString type() const { return m_type; }
    void setType(const QString &type);
    QString access() const { return m_access; }
    void setAccess(const QString &access);
    // The item count as received (normally a number); undefined when none.
    QJsonValue itemcount() const { return m_itemcount; }
    void setItemcount(const QJsonValue &count);
    // The creation date as the service wrote it; not parsed.
    QJsonValue date_created() const { return m_dateCreated; }
    void setDate_created(const QJsonValue &date);
    QString urlthumb() const { return m_urlthumb; }
    void setUrlthumb(const QString &url) { m_urlthumb = url; }
    QString owner() const { return m_owner; }
    void setOwner(const QString &owner) { m_owner = owner; }
    // Not filled by extraction; the album sheet compares it with the session's user.
    QString userID() const { return m_userID; }
    void setUserID(const QString &id) { m_userID = id; }

    QString replyNotificationName() const override;

    // 1 "Images", 2 "Watermarks", 3 "Watermarked Images"; and 1 "Public", 2 "Private". Other codes
    // give a null string.
    static QString albumTypeAsString(qint64 code);
    static QString albumAccessAsString(qint64 code);
    // " <count> <type text> (Access: <access text>)", or empty when the access code is 0.
    QString albumDetailsStr() const;
    // The fields whose change changes albumDetailsStr (each setter of them emits albumDetailsStrChanged).
    static QStringList keyPathsForValuesAffectingAlbumDetailsStr();
    QString description() const;

    // Fills the album from the entry at the index. An index outside the list, or an entry that is
    // not an object, changes nothing and answers false.
    static bool extractalbum(OVKQuoveraAlbums *album, const QJsonArray &list, qint64 index);

    qint64 getUserAlbums(const OVKUserSession *session);
    qint64 getPublicAlbumIDs(const OVKUserSession *session, const QString &nameContains, qint64 type,
                             const QString &ownerContains, qint64 maxCount, qint64 startAt);
    qint64 createAlbumForContents(const QString &name, qint64 albumAccess, qint64 albumType, const OVKUserSession *session);
    qint64 deleteAlbum(const QString &albumId, const OVKUserSession *session);
    qint64 renameAlbum(const QString &albumId, const QString &newAlbumName, const OVKUserSession *session);
    qint64 setAlbumAccess(const QString &albumId, qint64 access, const OVKUserSession *session);
    void getAllFilesInAlbum(const QString &albumId, const OVKUserSession *session);
    // Offered by no service routine: sends nothing and answers -1.
    qint64 getUserAlbums(const OVKUserSession *session, qint64 type);

signals:
    void albumDetailsStrChanged();

private:
    QString m_albumID;
    QString m_albumName;
    QString m_type;
    QString m_access;
    QJsonValue m_itemcount = QJsonValue(QJsonValue::Undefined);
    QJsonValue m_dateCreated = QJsonValue(QJsonValue::Undefined);
    QString m_urlthumb;
    QString m_owner;
    QString m_userID;
};

} // namespace qz::online
