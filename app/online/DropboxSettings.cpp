/*
 * Supplies the Dropbox host names and sign-up page from the preferences or the bundle's defaults,
 * and assembles request addresses. Values are looked up again on each call and not cached here.
 */
#include "app/online/DropboxSettings.h"

#include "app/online/OnlineBundleDefaults.h"

namespace qz::online {

const QString &DropboxSettings::apiHostKey()
{
    static const QString key = QStringLiteral("DropboxAPIHost");
    return key;
}

const QString &DropboxSettings::contentHostKey()
{
    static const QString key = QStringLiteral("DropboxContentHost");
    return key;
}

const QString &DropboxSettings::webHostKey()
{
    static const QString key = QStringLiteral("DropboxWebHost");
    return key;
}

const QString &DropboxSettings::signUpKey()
{
    static const QString key = QStringLiteral("DropboxSignUpURL");
    return key;
}

QString DropboxSettings::apiHost() { return preferenceOrBundleDefault(apiHostKey()); }
QString DropboxSettings::contentHost() { return preferenceOrBundleDefault(contentHostKey()); }
QString DropboxSettings::webHost() { return preferenceOrBundleDefault(webHostKey()); }

QUrl DropboxSettings::signUpUrl()
{
    // Text without a scheme, such as a bare host name, would parse as a relative path; the checks
    // turn it into an empty QUrl, which callers can test for.
    const QUrl url(preferenceOrBundleDefault(signUpKey()), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty() ? url : QUrl();
}

// Path and query must arrive percent-encoded, and the path needs its leading slash, since nothing
// is put between it and the host. Host "h", path "/a%20b" and query "k=v" end up as h/a%20b?k=v
// after the scheme; an empty query adds no question mark.
QUrl DropboxSettings::address(const QString &host, const QString &encodedPath, const QByteArray &encodedQuery)
{
    QString text = QStringLiteral("https://") + host + encodedPath;
    if (!encodedQuery.isEmpty())
        text += QLatin1Char('?') + QString::fromLatin1(encodedQuery);
    // Strict mode gives an invalid QUrl for malformed text instead of correcting it silently.
    return QUrl(text, QUrl::StrictMode);
}

} // namespace qz::online
