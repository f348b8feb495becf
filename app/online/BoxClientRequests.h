#pragma once

// The requests of the Box client as they go on the wire. Every address is "https://" + one of the
// three hosts (BoxClientSettings) + the route. Texts that come from outside (search query,
// authorization code, tokens, client id and secret) are percent-encoded from their UTF-8 bytes,
// every byte but A-Z, a-z, 0-9 and "-._~"; plain texts keep their bytes. Folder and file ids are
// written as 64-bit decimals in full.

#include "app/online/QuoveraRequest.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace qz::online {

namespace boxRoute {
inline const QString authorize = QStringLiteral("/api/oauth2/authorize");
inline const QString token = QStringLiteral("/api/oauth2/token");
inline const QString revoke = QStringLiteral("/api/oauth2/revoke");
inline const QString search = QStringLiteral("/2.0/search");
inline const QString currentUser = QStringLiteral("/2.0/users/me");
inline const QString folders = QStringLiteral("/api/2.0/folders");
inline const QString files = QStringLiteral("/api/2.0/files");
inline const QString upload = QStringLiteral("/api/2.0/files/content");
} // namespace boxRoute

inline constexpr char kBoxUploadBoundary[] = "0xKhTmLbOuNdArY";

// The authorize page for the browser: response type "code", the client id and the login's state.
QUrl boxAuthorizeAddress(const QString &state);

// The three token routes: POST form bodies carrying the client id and secret.
QuoveraRequest boxTokenGrant(const QString &code);
QuoveraRequest boxTokenRefresh(const QString &refreshToken);
QuoveraRequest boxTokenRevocation(const QString &accessToken);

// An authorized request: "Authorization: Bearer " + the access token (sent also when it is empty).
QuoveraRequest boxAuthorized(const QByteArray &method, const QUrl &url, const QString &accessToken,
                             const QByteArray &body = QByteArray());

QUrl boxSearchAddress(const QString &query, qint64 offset, qint64 limit);
QUrl boxCurrentUserAddress();
QUrl boxFolderAddress(qint64 folderId);              // web host folders + "/" + id
QUrl boxFolderDeletionAddress(qint64 folderId);      // ... + "?recursive=true"
QUrl boxFoldersAddress();                            // folder creation
QUrl boxFileAddress(qint64 fileId);
QUrl boxFileContentAddress(qint64 fileId);           // ... + "/content"

// {"name":"<name>", "parent": {"id": "<id>"}} with the name written as a JSON string.
QByteArray boxCreateFolderBody(qint64 parentId, const QString &name);

// The multipart body of an upload: two line breaks, then the "parent_id" part with the folder id
// and the "media" part with the file. In the part header the file name's backslashes and double
// quotes are escaped with a backslash and its line breaks are dropped.
QByteArray boxUploadBody(qint64 folderId, const QString &fileName, const QByteArray &data, const QString &mimeType);
QString boxUploadFileNameField(const QString &fileName);
// The whole upload request: body, bearer, multipart type and "Content-MD5" holding the SHA-1 of
// the file bytes as 40 lowercase hexadecimal digits.
QuoveraRequest boxUpload(qint64 folderId, const QString &fileName, const QByteArray &data, const QString &mimeType,
                         const QString &accessToken);

} // namespace qz::online
