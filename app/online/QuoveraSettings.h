#pragma once

// Where the notarisation service lives. Each value is a top-level preference of the application's
// domain; without one (or with an empty one) the bundle information ("Info.plist" among the
// resources) gives the default.
//
//   "QuoveraServiceHost"      the service's host name (with ":port" where it is not 443)
//   "QuoveraSecondHost"       a second host of the same service; requests to it are logged.
//                             Empty by default, so no request switches logging on by itself.
//   "QuoveraAlternativeHost"  the other address form ("https://" and a host) that stored file
//                             addresses may begin with (downloads map it to the main host).

#include <QString>

namespace qz::online {

class QuoveraSettings
{
public:
    QuoveraSettings() = delete;

    static const QString &serviceHostKey();
    static const QString &secondHostKey();
    static const QString &alternativeHostKey();

    static QString serviceHost();
    static QString secondServiceHost();
    static QString alternativeHostAddress();
    // The application's name from the bundle information ("CFBundleName"), "Quazel Pro" without it.
    static QString bundleName();

private:
    static QString value(const QString &key);
};

} // namespace qz::online
