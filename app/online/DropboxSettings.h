#pragma once

// Where the Dropbox client sends its requests and the pages it opens. Each value is a top-level
// preference of the application's domain (never one of the preference groups, which a downloaded
// settings copy applies); without one (or with an empty one) the bundle information
// ("Info.plist" among the resources) gives the default.
//
//   "DropboxAPIHost"      host of the OAuth legs, metadata, folder operations, search and shares
//   "DropboxContentHost"  host of file downloads and uploads
//   "DropboxWebHost"      host of the authorize page and the links page
//   "DropboxSignUpURL"    the sign-up page opened for users without an account
//
// A host may carry ":port"; every address is "https://" + host + path.

#include <QString>
#include <QUrl>

namespace qz::online {

class DropboxSettings
{
public:
    DropboxSettings() = delete;

    static const QString &apiHostKey();
    static const QString &contentHostKey();
    static const QString &webHostKey();
    static const QString &signUpKey();

    static QString apiHost();
    static QString contentHost();
    static QString webHost();
    // Invalid when the preference does not form an address.
    static QUrl signUpUrl();

    // "https://" + host + path (the path already escaped), with the encoded query when not empty.
    static QUrl address(const QString &host, const QString &encodedPath, const QByteArray &encodedQuery = {});
};

} // namespace qz::online
