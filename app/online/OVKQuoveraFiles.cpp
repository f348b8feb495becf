/*
 * Sends the file calls (list, upload, download, delete, rename, access, share) and turns one entry
 * of a JSON list into a file record. The calls check their arguments and go through send() or
 * sendTransfer(), whose replies are read as JSON; downloadURL() alone builds its own request and
 * receives raw bytes. extractFile() tests an entry completely before it writes to the record, so a
 * rejected entry leaves the record as it was. The calls do not read the record's fields: ids,
 * names and content come in as arguments.
 */
#include "app/online/OVKQuoveraFiles.h"

#include "app/online/QuoveraDates.h"
#include "app/online/QuoveraJson.h"
#include "app/online/QuoveraMD5.h"
#include "app/online/QuoveraRedaction.h"

#include <QJsonObject>
#include <QTimeZone>

namespace qz::online {

namespace {
const QString kNotLoggedUser = QStringLiteral("userID - nil -- not logged");
const QString kNeedsFileId = QStringLiteral("fileID - nil -- required fileID");
const QString kToken = QStringLiteral("access_token");

// Answers an empty string that is not null for a missing or non-text value, so a name, id or
// keyword list taken from an entry does not read as null.
QString textOrEmpty(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QStringLiteral("");
}

// A rating read as the classic single-precision reader does, then widened.
double ratingValue(const QJsonValue &value)
{
    // Going through float drops the digits that single precision cannot hold: 4.1 becomes about
    // 4.0999999.
    if (value.isDouble())
        return static_cast<double>(static_cast<float>(value.toDouble()));
    if (value.isString()) {
        bool ok = false;
        // toFloat() reads the C notation whatever the user's locale: " 4.5 " gives 4.5 after
        // trimming, while "4,5" fails and gives 0.
        const float number = value.toString().trimmed().toFloat(&ok);
        return ok ? static_cast<double>(number) : 0.0;
    }
    return 0.0;
}

// The start of 2001 in UTC, built on first use and then shared. extractFile() takes an upload date
// at or before it as no date when nothing else dates the entry.
const QDateTime &referenceInstant()
{
    static const QDateTime instant(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return instant;
}
} // namespace

OVKQuoveraFiles::OVKQuoveraFiles(QObject *parent)
    : OVKQuoveraBase(parent)
{
}

QString OVKQuoveraFiles::replyNotificationName() const
{
    return quoveraNotification::file;
}

// Builds the type from the name alone, without a look at the content. The ending is copied, not
// mapped: "Photo.JPG" gives "image/jpg", not "image/jpeg".
QString OVKQuoveraFiles::mimeTypeFromFileNameExt(const QString &fileName)
{
    const QString lower = fileName.toLower();
    if (lower.endsWith(QStringLiteral(".qzk4")))
        return QStringLiteral("application/qzk4");
    // Only the part after the last slash is searched, so the dot in "v1.2/scan" is not taken for
    // the start of an ending.
    const QString last = lower.section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 marks a hidden file, not an ending: ".png" gives "image/" with nothing
    // behind it, the same as a name without a dot.
    return QStringLiteral("image/") + (dot > 0 ? last.mid(dot + 1) : QString());
}

// The codes are those fileTypeAsString() names: 2 for Watermarks, 1 for Images. Code 3 is not told
// from a name and has to come from the caller or the service.
qint64 OVKQuoveraFiles::typeFromFileNameExt(const QString &fileName)
{
    return fileName.toLower().endsWith(QStringLiteral(".qzk4")) ? 2 : 1;
}

// An unknown code gives a null string and no error; description() then shows an empty name beside
// the number.
QString OVKQuoveraFiles::fileAccessAsString(qint64 code)
{
    switch (code) {
    case 1: return QStringLiteral("Public");
    case 2: return QStringLiteral("Private");
    default: return QString();
    }
}

QString OVKQuoveraFiles::fileTypeAsString(qint64 code)
{
    switch (code) {
    case 1: return QStringLiteral("Images");
    case 2: return QStringLiteral("Watermarks");
    case 3: return QStringLiteral("Watermarked Images");
    default: return QString();
    }
}

QString OVKQuoveraFiles::description() const
{
    // The two halves are filled separately and then joined. Chaining a second arg onto the first
    // result would also replace a marker such as "%1" that happens to stand in the file name.
    return QStringLiteral("%1 (x%2)\n\tFile Name: '%3' (id: %4), Access: %5 (%6), Type: %7 (%8), Comment count: %9, ")
               .arg(QString::fromLatin1(metaObject()->className()), QString::number(quintptr(this), 16), m_fileName,
                    m_fileID, fileAccessAsString(m_accessType), QString::number(m_accessType), fileTypeAsString(m_fileType),
                    QString::number(m_fileType), QString::number(m_commentCount))
           + QStringLiteral("\n\tNo Rating %1, Avg Rating %2, Owner_Rating %3, Keywords: %4")
                 .arg(QString::number(m_noVotes), QString::number(static_cast<float>(m_avgRating), 'f', 2),
                      QString::number(m_ownerRating), m_keywords);
}

// Static, so the debug flag consulted is that of the record being filled, not of the client that
// fetched the list. A null record, an empty list or an index outside it answers false without a
// log line; a bad entry is logged with its reason.
bool OVKQuoveraFiles::extractFile(OVKQuoveraFiles *file, const QJsonArray &list, qint64 index)
{
    if (!file || list.isEmpty() || index < 0 || index >= list.size())
        return false;
    const QJsonValue entry = list.at(index);
    logOnlineIf(file->debugLog() != 0, QStringLiteral("extractFile %1").arg(jsonText(entry)));
    auto reject = [index](const QString &why) {
        logOnline(QStringLiteral("extractFile: entry %1 skipped: %2").arg(QString::number(index), why));
        return false;
    };
    if (!entry.isObject())
        return reject(QStringLiteral("not an object"));
    const QJsonObject object = entry.toObject();

    // An entry without a full address is refused; this is the one text field that must be present
    // and not empty.
    const QJsonValue urlFull = object.value(QStringLiteral("urlfull"));
    if (!urlFull.isString() || urlFull.toString().isEmpty())
        return reject(QStringLiteral("no \"urlfull\""));
    // A missing date passes this step and is judged further down. A JSON null is not the same as
    // missing: it is neither undefined nor a text, so it rejects the entry.
    for (const char *key : {"uploadeddate", "lastupdateddate"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isString())
            return reject(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    }
    // Missing keys are accepted here too; only a value of the wrong kind, such as a list under
    // "type", rejects the entry.
    for (const char *key : {"no_votes", "avg_rating", "owner_rating", "type", "access", "commentscount", "file_size",
                            "platform"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isUndefined() && !isNumberOrText(value))
            return reject(QStringLiteral("\"%1\" is neither a number nor a text").arg(QLatin1String(key)));
    }
    const QDateTime uploaded = parseServiceDate(object.value(QStringLiteral("uploadeddate")).toString());
    QDateTime updated = parseServiceDate(object.value(QStringLiteral("lastupdateddate")).toString());
    // One usable date is enough. A readable update date carries the entry even if the upload date
    // is unreadable, and m_uploadDate is then invalid. Without one, the upload date must lie after
    // the reference instant: one from 2000 is rejected, one from 2015 is accepted and also becomes
    // the update date.
    if (!updated.isValid() && (!uploaded.isValid() || uploaded <= referenceInstant()))
        return reject(QStringLiteral("no readable date"));
    if (!updated.isValid())
        updated = uploaded;

    // No rejection follows from here on. A new check belongs above this line, or a refused entry
    // would leave the record half overwritten.
    file->m_fileName = textOrEmpty(object.value(QStringLiteral("name")));
    file->m_fileID = textOrEmpty(object.value(QStringLiteral("id")));
    file->m_keywords = textOrEmpty(object.value(QStringLiteral("keywords")));
    file->m_noVotes = integerValue(object.value(QStringLiteral("no_votes")));
    file->m_avgRating = ratingValue(object.value(QStringLiteral("avg_rating")));
    file->m_ownerRating = integerValue(object.value(QStringLiteral("owner_rating")));
    file->m_fileType = integerValue(object.value(QStringLiteral("type")));
    file->m_accessType = integerValue(object.value(QStringLiteral("access")));
    file->m_commentCount = integerValue(object.value(QStringLiteral("commentscount")));
    // Only type 2 carries a guid and a hash. If its entry lacks one of the keys, the value already
    // in the record stays, which matters when a record is filled more than once. Other types, 3
    // included, clear both.
    if (file->m_fileType == 2) {
        if (object.contains(QStringLiteral("guid")))
            file->m_guid = textValue(object.value(QStringLiteral("guid")));
        if (object.contains(QStringLiteral("hash")))
            file->m_filehash = textValue(object.value(QStringLiteral("hash")));
    } else {
        file->m_guid = QString();
        file->m_filehash = QString();
    }
    // Access code 0 is stored as 1, which fileAccessAsString() names "Public".
    if (file->m_accessType == 0)
        file->m_accessType = 1;
    file->m_uploadDate = uploaded;
    file->m_lastUpdated = updated;
    file->m_urlFull = urlFull.toString();
    file->m_urlThumb = textValue(object.value(QStringLiteral("urlthumb")));
    // A missing size or platform keeps the record's former value, unlike the counts and ratings
    // above, which are written on each fill.
    if (object.contains(QStringLiteral("file_size")))
        file->m_fileSize = static_cast<qint32>(integerValue(object.value(QStringLiteral("file_size"))));
    if (object.contains(QStringLiteral("platform")))
        file->m_platform = static_cast<qint32>(integerValue(object.value(QStringLiteral("platform"))));
    return true;
}

// Answers -1 without a user id and -2 without an album id. A null token gets past both guards and
// is refused by send() with -1.
qint64 OVKQuoveraFiles::getPublicFiles(const QString &albumId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getPublicFiles %1").arg(albumId));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (albumId.isNull())
        return refuse(-2, QStringLiteral("albumid - nil -- required albumid"));
    return send({Method::Get, quoveraPath::registration, QStringLiteral("getPublicFiles"),
                 {{QStringLiteral("albumid"), albumId}, {QStringLiteral("userid"), userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -1);
}

// The flag has no effect on the request. The notice is logged whatever debugLog says, and the
// answer is that of the call without the flag.
qint64 OVKQuoveraFiles::getPublicFiles(const QString &albumId, bool includeFileData, const OVKUserSession *session)
{
    Q_UNUSED(includeFileData)
    logOnline(QStringLiteral("getPublicFiles use of includeFileData is depreciated"));
    return getPublicFiles(albumId, session);
}

// Has no user guard of its own. Without a session the token is null, so send() refuses with -1,
// the same code as for a missing album id; the log line names the cause. A request that went out
// answers 200 here, where the other calls answer 0, and that says nothing yet about the reply.
qint64 OVKQuoveraFiles::getAllFilesInAlbum(const QString &albumId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> getAllFilesInAlbum %1").arg(albumId));
    if (albumId.isNull())
        return refuse(-1, QStringLiteral("albumid - nil -- required albumid"));
    return send({Method::Get, quoveraPath::api, QStringLiteral("getAllFilesInAlbum"),
                 {{QStringLiteral("albumid"), albumId}, {kToken, tokenOf(session)}}},
                200, -1);
}

// The flag is ignored here as well, and a sent request answers 200 as in the call without it.
qint64 OVKQuoveraFiles::getAllFilesInAlbum(const QString &albumId, bool includeFileData, const OVKUserSession *session)
{
    Q_UNUSED(includeFileData)
    logOnline(QStringLiteral("getPublicFiles use of includeFileData is depreciated"));
    return getAllFilesInAlbum(albumId, session);
}

// Takes the content as text and sends it unchanged, together with an MD5 over its UTF-8 bytes. The
// route is "uploadFile", as in uploadFile(), so a listener cannot tell the two uploads apart by
// the notification's method name.
qint64 OVKQuoveraFiles::uploadWmkFile(const QString &fileName, qint64 type, qint64 access, const QString &keywords,
                                      const QString &fileData, const QString &mimeType, const QString &albumId,
                                      const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> uploadFile %1 in album id: %2").arg(fileName, albumId));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (albumId.isNull())
        return refuse(-2, QStringLiteral("albumID - nil -- required albumID"));
    if (fileData.isNull())
        return refuse(-3, QStringLiteral("fileData - nil -- required file "));
    if (fileName.isNull())
        return refuse(-4, QStringLiteral("fileName - nil -- required fileName "));
    // Keywords and MIME type have no guard above, but a null one is still refused by send() with
    // -1 and nothing is uploaded. A file without keywords needs "" here.
    return sendTransfer({Method::Post, quoveraPath::api, QStringLiteral("uploadFile"),
                         {{QStringLiteral("data"), fileData},
                          {QStringLiteral("name"), fileName},
                          {QStringLiteral("type"), QString::number(type)},
                          {QStringLiteral("access"), QString::number(access)},
                          {QStringLiteral("keywords"), keywords},
                          {QStringLiteral("albumid"), albumId},
                          {QStringLiteral("mimetype"), mimeType},
                          {QStringLiteral("filehash"), md5(fileData.toUtf8())},
                          {QStringLiteral("userid"), userIdOf(session)},
                          {kToken, tokenOf(session)},
                          {QStringLiteral("platform"), QStringLiteral("3")}}},
                        0, -1);
}

// The guards and codes match uploadWmkFile(), but the content is raw bytes and no "filehash" goes
// with it.
qint64 OVKQuoveraFiles::uploadFile(const QString &fileName, qint64 type, qint64 access, const QString &keywords,
                                   const QByteArray &fileData, const QString &mimeType, const QString &albumId,
                                   const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> uploadFile %1 in album id: %2").arg(fileName, albumId));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (albumId.isNull())
        return refuse(-2, QStringLiteral("albumID - nil -- required albumID"));
    if (fileData.isNull())
        return refuse(-3, QStringLiteral("fileData - nil -- required file "));
    if (fileName.isNull())
        return refuse(-4, QStringLiteral("fileName - nil -- required fileName "));
    // Base64 makes the bytes fit a text parameter and turns every 3 bytes into 4 characters, so 3
    // MB of content travel as 4 MB before any further encoding. The result is plain ASCII, which
    // fromLatin1() takes over unchanged.
    return sendTransfer({Method::Post, quoveraPath::api, QStringLiteral("uploadFile"),
                         {{QStringLiteral("data"), QString::fromLatin1(fileData.toBase64())},
                          {QStringLiteral("name"), fileName},
                          {QStringLiteral("type"), QString::number(type)},
                          {QStringLiteral("access"), QString::number(access)},
                          {QStringLiteral("keywords"), keywords},
                          {QStringLiteral("albumid"), albumId},
                          {QStringLiteral("mimetype"), mimeType},
                          {QStringLiteral("userid"), userIdOf(session)},
                          {kToken, tokenOf(session)},
                          {QStringLiteral("platform"), QStringLiteral("3")}}},
                        0, -1);
}

// Fetches an address as it stands, without session or token. Both refusals answer -1, and the log
// line tells an empty address from an unsuitable one.
qint64 OVKQuoveraFiles::downloadURL(const QString &address)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("downloadURL %1").arg(address));
    if (address.isEmpty())
        return refuse(-1, QStringLiteral("downloadURL - nil -- required URL"));
    // The address comes from a reply: only the web schemes are fetched, never local files.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test also stops addresses with a web scheme but no server. Strict parsing makes a
    // malformed address invalid instead of repairing it, so it is refused here.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        return refuse(-1, QStringLiteral("downloadURL - not a web address -- %1").arg(address));
    QuoveraRequest request = quoveraGetAddress(url);
    // The request does not pass through sendTransfer(), so the flag for the longer deadline has to
    // be set by hand.
    request.transfer = true;
    logOnlineIf(debugLog() != 0, QStringLiteral("downloadURL request: GET %1").arg(url.toString(QUrl::FullyEncoded)));
    // The raw path ends in completeData(): the bytes arrive in rawData(), returnCode() stays the
    // HTTP status, and the notification also carries the address the reply came from.
    sendADataRequest(request, QStringLiteral("downloadURL"));
    return 0;
}

// Despite carrying a file, the reply takes the JSON path: the result is found in
// rawResponseJSON(), and rawData() is not touched. The user id is required but not sent.
qint64 OVKQuoveraFiles::downloadFile(const QString &fileId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> downloadFile %1").arg(fileId));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    return sendTransfer({Method::Get, quoveraPath::api, QStringLiteral("downloadFile"),
                         {{QStringLiteral("fileid"), fileId}, {kToken, tokenOf(session)}}},
                        0, -1);
}

// Asks for a token where downloadFile() asks for a user id, so a session with a token but no user
// id can use this call.
qint64 OVKQuoveraFiles::downloadPostedFile(const QString &fileId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> downloadPostedFile %1").arg(fileId));
    if (tokenOf(session).isNull())
        return refuse(-1, QStringLiteral("access_token - nil -- not logged"));
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    return sendTransfer({Method::Get, quoveraPath::api, QStringLiteral("downloadPostedFile"),
                         {{QStringLiteral("fileid"), fileId}, {kToken, tokenOf(session)}}},
                        0, -1);
}

// Needs no session and sends neither user id nor token. The file id is the only parameter, so -3
// is the only refusal.
qint64 OVKQuoveraFiles::downloadSharedFile(const QString &fileId)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> downloadSharedFile %1").arg(fileId));
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    return sendTransfer({Method::Get, quoveraPath::registration, QStringLiteral("downloadSharedFile"),
                         {{QStringLiteral("fileid"), fileId}}},
                        0, -3);
}

// Unlike the downloads, this call sends the user id along with the file id and the token.
qint64 OVKQuoveraFiles::deleteFileFromUploads(const QString &fileId, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> deleteFileFromUploads %1").arg(fileId));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    return send({Method::Post, quoveraPath::api, QStringLiteral("deleteFileFromUploads"),
                 {{QStringLiteral("fileid"), fileId}, {QStringLiteral("userid"), userIdOf(session)}, {kToken, tokenOf(session)}}},
                0, -1);
}

// Has no guards and no answer of its own. send() refuses the first null among file id, album id,
// name and token and stores -1 in returnCode(). A request that went out leaves returnCode() at its
// former value until the reply, so a caller who wants to notice a refusal resets it beforehand.
void OVKQuoveraFiles::renameFile(const QString &fileId, const QString &albumId, const QString &newName,
                                 const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> renameFile fileid %1 newname: %2").arg(fileId, newName));
    send({Method::Post, quoveraPath::api, QStringLiteral("renameFile"),
          {{QStringLiteral("fileid"), fileId},
           {QStringLiteral("albumid"), albumId},
           {QStringLiteral("name"), newName},
           {kToken, tokenOf(session)}}},
         0, -1);
}

// The access code is sent as given, without a check against the codes fileAccessAsString() knows;
// judging another value is left to the service.
qint64 OVKQuoveraFiles::setFileAccess(const QString &fileId, qint64 access, const OVKUserSession *session)
{
    logOnlineIf(debugLog() != 0, QStringLiteral("--> setFileAccess %1 access: %2").arg(fileId, QString::number(access)));
    if (userIdOf(session).isNull())
        return refuse(-1, kNotLoggedUser);
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    return send({Method::Post, quoveraPath::api, QStringLiteral("setFileAccess"),
                 {{QStringLiteral("fileid"), fileId},
                  {QStringLiteral("access"), QString::number(access)},
                  {QStringLiteral("userid"), userIdOf(session)},
                  {kToken, tokenOf(session)}}},
                0, -1);
}

// The session is ignored: the request carries the file id alone, so the call also goes out with a
// null session. As in downloadSharedFile(), -3 is the only refusal.
qint64 OVKQuoveraFiles::shareFile(const QString &fileId, const OVKUserSession *session)
{
    Q_UNUSED(session)
    logOnlineIf(debugLog() != 0, QStringLiteral("--> shareFile %1").arg(fileId));
    if (fileId.isNull())
        return refuse(-3, kNeedsFileId);
    return send({Method::Get, quoveraPath::registration, QStringLiteral("shareFile"), {{QStringLiteral("fileid"), fileId}}},
                0, -3);
}

} // namespace qz::online
