#pragma once

// Where the Box client sends its requests and how it names itself there. Each value is a top-level
// preference of the application's domain; without one (or with an empty one) the bundle
// information ("Info.plist" among the resources) gives the default.
//
//   "BoxWebHost"       host of the authorize page, the token routes and the folder and file routes
//   "BoxAPIHost"       host of the search and the current user
//   "BoxUploadHost"    host of the multipart upload
//   "BoxClientID"      the application's registered client id (empty by default)
//   "BoxClientSecret"  the application's client secret (empty by default; never logged)
//
// A host may carry ":port"; every address is "https://" + host + path.

#include <QString>

namespace qz::online {

class BoxClientSettings
{
public:
    BoxClientSettings() = delete;

    static const QString &webHostKey();
    static const QString &apiHostKey();
    static const QString &uploadHostKey();
    static const QString &clientIdKey();
    static const QString &clientSecretKey();

    static QString webHost();
    static QString apiHost();
    static QString uploadHost();
    static QString clientId();
    static QString clientSecret();

private:
    static QString value(const QString &key);
};

} // namespace qz::online
