/*
 * Keeps the fields of one album and turns album operations into requests to the service. Where a
 * request method checks its session and arguments, a null one ends in refuse and nothing reaches
 * send; otherwise the HTTP method, path, routine name and parameters go to send. The reply arrives
 * apart from the call, under the name from replyNotificationName, and extractalbum can copy one
 * entry of a list into an album object. Type and access codes are kept as texts and become numbers
 * only where a label is made.
 */
#include "app/online/OVKQuoveraAlbums.h"

#include "app/online/OVKUserSession.h"
#include "app/online/QuoveraJson.h"
#include "app/online/QuoveraRedaction.h"

#include <QJsonObject>

namespace qz::online {

namespace {
const QString kNotLoggedUser = QStringLiteral("userID - nil -- not logged");

// Reads a text field without converting other types: a type sent as "2" is kept, but a JSON number
// 2 gives "", as does a missing key. The result is then empty rather than null, which isNull tells
// apart.
QString textOrEmpty(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QStringLiteral("");
}
} // namespace

OVKQuoveraAlbums::OVKQuoveraAlbums(QObject *parent)
    : OVKQuoveraBase(parent)
{
}

QString OVKQuoveraAlbums::replyNotificationName() const
{
    return quoveraNotification::album;
}

// Emits without comparing, so setting the same value again still tells the observers. The other
// setters with this signal work alike.
void OVKQuoveraAlbums::setAlbumID(const QString &id)
{
    m_albumID = id;
    emit albumDetailsStrChanged();
}

void OVKQuoveraAlbums::setType(const QString &type)
{
    m_type = type;
    emit albumDetailsStrChanged();
}

void OVKQuoveraAlbums::setAccess(const QString &access)
{
    m_access = access;
    emit albumDetailsStrChanged();
}

void OVKQuoveraAlbums::setItemcount(const QJsonValue &count)
{
    m_itemcount = count;
    emit albumDetailsStrChanged();
}

void OVKQuoveraAlbums::setDate_created(const QJsonValue &date)
{
    m_dateCreated = date;
    emit albumDetailsStrChanged();
}

QString OVKQuoveraAlbums::albumTypeAsString(qint64 code)
{
    switch (code) {
    case 1: return QStringLiteral("Images");
    case 2: return QStringLiteral("Watermarks");
    case 3: return QStringLiteral("Watermarked Images");
    default: return QString();
    }
}

QString OVKQuoveraAlbums::albumAccessAsString(qint64 code)
{
    switch (code) {
    case 1: return QStringLiteral("Public");
    case 2: return QStringLiteral("Private");
    default: return QString();
    }
}

QString OVKQuoveraAlbums::albumDetailsStr() const
{
    const qint64 access = integerValue(m_access);
    if (access == 0)
        return QStringLiteral("");
    // With count 12, type 2 and access 1 this reads " 12 Watermarks (Access: Public)", leading
    // space included. An unknown type or access code leaves its place blank.
    return QStringLiteral(" %1 %2 (Access: %3)")
        .arg(QString::number(integerValue(m_itemcount)), albumTypeAsString(integerValue(m_type)), albumAccessAsString(access));
}

QStringList OVKQuoveraAlbums::keyPathsForValuesAffectingAlbumDetailsStr()
{
    // These names match the setters that emit albumDetailsStrChanged; a setter that gains or loses
    // the signal needs the same change here.
    return {QStringLiteral("albumID"), QStringLiteral("type"), QStringLiteral("access"), QStringLiteral("itemcount"),
            QStringLiteral("date_created")};
}

QString OVKQuoveraAlbums::description() const
{
    const qint64 access = integerValue(m_access);
    const qint64 type = integerValue(m_type);
    // All nine values go into one arg call, which fills the places in a single pass. With chained
    // calls, an album name holding "%5" would have the access text put into it.
    return QStringLiteral("%1 (x%2)\n\tAlbum Name: '%3' (id: %4), Access: %5 (%6), Type: %7 (%8) date_created: %9")
        .arg(QString::fromLatin1(metaObject()->className()), QString::number(quintptr(this), 16), m_albumName, m_albumID,
             albumAccessAsString(access), QString::number(access), albumTypeAsString(type), QString::number(type),
             jsonText(m_dateCreated));
}

bool OVKQuoveraAlbums::extractalbum(OVKQuoveraAlbums *album, const QJsonArray &list, qint64 index)
{
    // The checks come before the first write, so a refused entry leaves the album as it was. For a
    // list of three, indexes 0 to 2 pass.
    if (!album || index < 0 || index >= list.size())
        return false;
    const QJsonValue entry = list.at(index);
    if (!entry.isObject()) {
        logOnline(QStringLiteral("extractalbum: entry %1 is not an object").arg(index));
        return false;
    }
    const QJsonObject object = entry.toObject();
    // The fields are written directly, not through the setters, so observers get one signal after
    // the last field instead of several with a half-filled album. A key missing from the entry
    // overwrites the old value with "" or undefined, so these eight fields keep nothing of a
    // previous album; m_userID is left alone.
    album->m_albumName = textOrEmpty(object.value(QStringLiteral("name")));
    album->m_albumID = textOrEmpty(object.value(QStringLiteral("id")));
    album->m_type = textOrEmpty(object.value(QStringLiteral("type")));
    album->m_access = textOrEmpty(object.value(QStringLiteral("access")));
    album->m_dateCreated = object.value(QStringLiteral("date_created"));
    album->m_itemcount = object.value(QStringLiteral("itemcount"));
    album->m_urlthumb = textOrEmpty(object.value(QStringLiteral("urlthumb")));
    album->m_owner = textOrEmpty(object.value(QStringLiteral("owner")));
    emit album->albumDetailsStrChanged();
    return true;
}

qint64 OVKQuoveraAlbums::getUserAlbums(const OVKUserSession *session)
{
    // The token itself is never written to the log.
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getUserAlbums (user userId:%1, token: %2)")
                                     .arg(userIdOf(session), tokenOf(session).isNull() ? QStringLiteral("nil")
                                                                                        : QStringLiteral("***")));
    // Both values are parameters of the request, and the refusal text is the same whichever one is
    // null.
    if (userIdOf(session).isNull() || tokenOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    return send({Method::Get, quoveraPath::api, QStringLiteral("getUserAlbums"),
                 {{QStringLiteral("userid"), userIdOf(session)}, {QStringLiteral("access_token"), tokenOf(session)}}},
                200, -1);
}

qint64 OVKQuoveraAlbums::getPublicAlbumIDs(const OVKUserSession *session, const QString &nameContains, qint64 type,
                                           const QString &ownerContains, qint64 maxCount, qint64 startAt)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getPublicAlbumIDs name: %1 type: %2 owner: %3 max: %4 start: %5")
                                     .arg(nameContains, QString::number(type), ownerContains, QString::number(maxCount),
                                          QString::number(startAt)));
    // The request carries no user ID, so only the token is checked.
    if (tokenOf(session).isNull())
        return refuse(-1, QStringLiteral("access_token - nil -- not logged"));
    QuoveraParameters parameters{{QStringLiteral("access_token"), tokenOf(session)}};
    // A null text leaves the filter out, while an empty one that is not null is still sent. With
    // no name or owner, type 2, a maximum of 50 and a start of 0, the request carries
    // access_token, type=2 and maxcount=50.
    if (!nameContains.isNull())
        parameters.append({QStringLiteral("albumname"), nameContains});
    if (!ownerContains.isNull())
        parameters.append({QStringLiteral("ownername"), ownerContains});
    // Only -1 leaves the type out; other values, 0 included, are sent.
    if (type != -1)
        parameters.append({QStringLiteral("type"), QString::number(type)});
    // Zero and negative numbers leave the parameter out, here and for the start.
    if (maxCount > 0)
        parameters.append({QStringLiteral("maxcount"), QString::number(maxCount)});
    if (startAt > 0)
        parameters.append({QStringLiteral("startat"), QString::number(startAt)});
    return send({Method::Get, quoveraPath::api, QStringLiteral("getPublicAlbumIDs"), parameters}, 200, -1);
}

// Access comes before type in the argument list and both are qint64, so swapped arguments compile
// unnoticed.
qint64 OVKQuoveraAlbums::createAlbumForContents(const QString &name, qint64 albumAccess, qint64 albumType,
                                                const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> createAlbumForContents %1 (access %2, type %3)")
                                     .arg(name, QString::number(albumAccess), QString::number(albumType)));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (name.isNull())
        return refuse(-1, QStringLiteral("albumName - nil -- required albumName"));
    return send({Method::Post, quoveraPath::api, QStringLiteral("createAlbumForContents"),
                 {{QStringLiteral("name"), name},
                  {QStringLiteral("type"), QString::number(albumType)},
                  {QStringLiteral("access"), QString::number(albumAccess)},
                  {QStringLiteral("userid"), userIdOf(session)},
                  {QStringLiteral("access_token"), tokenOf(session)},
                  {QStringLiteral("platform"), QStringLiteral("3")}}},
                0, -1);
}

qint64 OVKQuoveraAlbums::deleteAlbum(const QString &albumId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> deleteAlbum %1").arg(albumId));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (albumId.isNull())
        return refuse(-1, QStringLiteral("albumid - nil -- required albumid"));
    // The call is built once and used for both the log line and the send, so the two cannot drift
    // apart.
    const Call call{Method::Post, quoveraPath::api, QStringLiteral("deleteAlbum"),
                    {{QStringLiteral("albumid"), albumId},
                     {QStringLiteral("userid"), userIdOf(session)},
                     {QStringLiteral("access_token"), tokenOf(session)}}};
    logOnlineIf(debugLog() != 0, QStringLiteral("--> URL %1\nParam: %2 ")
                                     .arg(requestFor(call).url.toString(QUrl::FullyEncoded), parameterDump(call.parameters)));
    return send(call, 0, -1);
}

qint64 OVKQuoveraAlbums::renameAlbum(const QString &albumId, const QString &newAlbumName, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> renameAlbum %1 newname: %2").arg(albumId, newAlbumName));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (albumId.isNull())
        return refuse(-1, QStringLiteral("albumID - nil -- required albumID"));
    // Only a null name stops here; an empty one is sent as it is.
    if (newAlbumName.isNull())
        return refuse(-1, QStringLiteral("name - nil -- required name"));
    return send({Method::Post, quoveraPath::api, QStringLiteral("renameAlbum"),
                 {{QStringLiteral("albumid"), albumId},
                  {QStringLiteral("name"), newAlbumName},
                  {QStringLiteral("userid"), userIdOf(session)},
                  {QStringLiteral("access_token"), tokenOf(session)}}},
                0, -1);
}

qint64 OVKQuoveraAlbums::setAlbumAccess(const QString &albumId, qint64 access, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> setAlbumAccess %1 access: %2").arg(albumId, QString::number(access)));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (albumId.isNull())
        return refuse(-1, QStringLiteral("albumid - nil -- required albumid"));
    // The access code goes out as decimal text, just as given; it is not compared with the codes
    // that albumAccessAsString knows.
    return send({Method::Post, quoveraPath::api, QStringLiteral("setAlbumAccess"),
                 {{QStringLiteral("albumid"), albumId},
                  {QStringLiteral("access"), QString::number(access)},
                  {QStringLiteral("userid"), userIdOf(session)},
                  {QStringLiteral("access_token"), tokenOf(session)}}},
                0, -1);
}

// The result of send is dropped, so a caller learns the outcome from the posted reply.
void OVKQuoveraAlbums::getAllFilesInAlbum(const QString &albumId, const OVKUserSession *session)
{
    send({Method::Get, quoveraPath::api, QStringLiteral("getAllFilesInAlbum"),
          {{QStringLiteral("albumid"), albumId}, {QStringLiteral("access_token"), tokenOf(session)}}},
         0, -1);
}

// The second argument alone picks this overload: getUserAlbums(session) can send a request,
// getUserAlbums(session, 2) is refused.
qint64 OVKQuoveraAlbums::getUserAlbums(const OVKUserSession *session, qint64 type)
{
    Q_UNUSED(session)
    Q_UNUSED(type)
    return refuse(-1, QStringLiteral("getUserAlbums by type is not offered by the service"), false);
}

} // namespace qz::online
