/*
 * Turns ids, names and tokens into the addresses, headers and bodies of Box calls, without sending
 * anything or keeping state. Every address is put together by one helper that takes its path and
 * query as they are, so values have to be encoded before they reach it. Token calls get a form
 * body with the client credentials, while API calls get a bearer header with the access token the
 * caller hands in. QZLKBoxSession queues and sends the finished requests.
 */
#include "app/online/BoxClientRequests.h"

#include "app/online/BoxClientSettings.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace qz::online {

namespace {

// Meant for single values, not for a whole query, since it also encodes the separators: "a b&c"
// becomes "a%20b%26c".
QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// Strict mode gives an invalid QUrl for malformed text instead of repairing it. Reading the text
// as already encoded keeps escapes such as %26, so an "&" inside a value does not turn into a
// separator.
QUrl address(const QString &host, const QString &path, const QByteArray &query = QByteArray())
{
    QByteArray text = "https://" + host.toUtf8() + path.toUtf8();
    if (!query.isEmpty())
        text += '?' + query;
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

QuoveraRequest tokenPost(const QString &route, const QByteArray &body)
{
    QuoveraRequest request;
    request.method = "POST";
    request.url = address(BoxClientSettings::webHost(), route);
    // The form type is what a POST with a body goes out with when none is named.
    request.headers.emplaceBack("Content-Type", "application/x-www-form-urlencoded");
    request.body = body;
    return request;
}

// Has no "&" at either end, so each caller adds the separator on the side where it joins its own
// pairs.
QByteArray clientPairs()
{
    return "client_id=" + encoded(BoxClientSettings::clientId()) + "&client_secret="
           + encoded(BoxClientSettings::clientSecret());
}

QByteArray id(qint64 value)
{
    return QByteArray::number(value);
}

} // namespace

QUrl boxAuthorizeAddress(const QString &state)
{
    return address(BoxClientSettings::webHost(), boxRoute::authorize,
                   "response_type=code&client_id=" + encoded(BoxClientSettings::clientId()) + "&state="
                       + encoded(state));
}

QuoveraRequest boxTokenGrant(const QString &code)
{
    return tokenPost(boxRoute::token, "grant_type=authorization_code&code=" + encoded(code) + '&' + clientPairs());
}

QuoveraRequest boxTokenRefresh(const QString &refreshToken)
{
    return tokenPost(boxRoute::token,
                     "grant_type=refresh_token&refresh_token=" + encoded(refreshToken) + '&' + clientPairs());
}

QuoveraRequest boxTokenRevocation(const QString &accessToken)
{
    return tokenPost(boxRoute::revoke, clientPairs() + "&token=" + encoded(accessToken));
}

QuoveraRequest boxAuthorized(const QByteArray &method, const QUrl &url, const QString &accessToken,
                             const QByteArray &body)
{
    QuoveraRequest request;
    request.method = method;
    request.url = url;
    request.headers.emplaceBack("Authorization", "Bearer " + accessToken.toUtf8());
    // The type header goes along with a body only, so GET and DELETE requests built without one
    // name no type.
    if (!body.isEmpty())
        request.headers.emplaceBack("Content-Type", "application/x-www-form-urlencoded");
    request.body = body;
    return request;
}

// Takes the offset before the limit but writes the limit first: ("a b", 20, 10) gives
// "query=a%20b&limit=10&offset=20".
QUrl boxSearchAddress(const QString &query, qint64 offset, qint64 limit)
{
    return address(BoxClientSettings::apiHost(), boxRoute::search,
                   "query=" + encoded(query) + "&limit=" + id(limit) + "&offset=" + id(offset));
}

QUrl boxCurrentUserAddress()
{
    return address(BoxClientSettings::apiHost(), boxRoute::currentUser);
}

QUrl boxFolderAddress(qint64 folderId)
{
    return address(BoxClientSettings::webHost(), boxRoute::folders + QLatin1Char('/') + QString::number(folderId));
}

QUrl boxFolderDeletionAddress(qint64 folderId)
{
    return address(BoxClientSettings::webHost(), boxRoute::folders + QLatin1Char('/') + QString::number(folderId),
                   "recursive=true");
}

QUrl boxFoldersAddress()
{
    return address(BoxClientSettings::webHost(), boxRoute::folders);
}

QUrl boxFileAddress(qint64 fileId)
{
    return address(BoxClientSettings::webHost(), boxRoute::files + QLatin1Char('/') + QString::number(fileId));
}

QUrl boxFileContentAddress(qint64 fileId)
{
    return address(BoxClientSettings::webHost(),
                   boxRoute::files + QLatin1Char('/') + QString::number(fileId) + QStringLiteral("/content"));
}

QByteArray boxCreateFolderBody(qint64 parentId, const QString &name)
{
    // A one-element array gives the name as a JSON string: "[" + string + "]".
    const QByteArray array = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
    // Cutting off the two brackets leaves the quoted and escaped string: the name a"b gives the 8
    // bytes ["a\"b"], of which the middle 6 are kept.
    const QByteArray jsonName = array.mid(1, array.size() - 2);
    return "{\"name\":" + jsonName + ", \"parent\": {\"id\": \"" + id(parentId) + "\"}}";
}

QString boxUploadFileNameField(const QString &fileName)
{
    QString out;
    out.reserve(fileName.size());
    for (const QChar c : fileName) {
        // A line break would end the header line in the middle of the name, and the rest would be
        // read as a new header.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        // An unescaped double quote would close the quoted name early: a"b\c becomes a\"b\\c.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QByteArray boxUploadBody(qint64 folderId, const QString &fileName, const QByteArray &data, const QString &mimeType)
{
    const QByteArray boundary(kBoxUploadBoundary);
    QByteArray body;
    // The 512 bytes are room for the part headers; a longer file name only costs a reallocation.
    body.reserve(data.size() + 512);
    body += "\r\n\r\n--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"parent_id\"\r\n\r\n";
    body += id(folderId);
    body += "\r\n--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"media\"; filename=\"" + boxUploadFileNameField(fileName).toUtf8()
            + "\"\r\n";
    body += "Content-Type: " + mimeType.toUtf8() + "\r\n";
    body += "Content-Transfer-Encoding: binary\r\n\r\n";
    body += data;
    // The line break before the dashes belongs to the delimiter, not to the file, and the two
    // dashes after the boundary mark the end of the last part.
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

QuoveraRequest boxUpload(qint64 folderId, const QString &fileName, const QByteArray &data, const QString &mimeType,
                         const QString &accessToken)
{
    QuoveraRequest request;
    request.method = "POST";
    request.url = address(BoxClientSettings::uploadHost(), boxRoute::upload);
    request.headers.emplaceBack("Authorization", "Bearer " + accessToken.toUtf8());
    // Has to name the same boundary that boxUploadBody writes, or the server cannot find the
    // parts.
    request.headers.emplaceBack("Content-Type", QByteArray("multipart/form-data; boundary=") + kBoxUploadBoundary);
    request.headers.emplaceBack("Content-MD5", QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
    request.body = boxUploadBody(folderId, fileName, data, mimeType);
    return request;
}

} // namespace qz::online
