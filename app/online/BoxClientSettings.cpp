/*
 * Names the preference key of each Box connection setting and reads them all through one lookup,
 * which runs again at every call; nothing is cached here.
 */
#include "app/online/BoxClientSettings.h"

#include "app/online/OnlineBundleDefaults.h"

namespace qz::online {

const QString &BoxClientSettings::webHostKey()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference,
    // and another file's static initializer can ask for the key without depending on
    // initialization order.
    static const QString key = QStringLiteral("BoxWebHost");
    return key;
}

const QString &BoxClientSettings::apiHostKey()
{
    static const QString key = QStringLiteral("BoxAPIHost");
    return key;
}

const QString &BoxClientSettings::uploadHostKey()
{
    static const QString key = QStringLiteral("BoxUploadHost");
    return key;
}

const QString &BoxClientSettings::clientIdKey()
{
    static const QString key = QStringLiteral("BoxClientID");
    return key;
}

const QString &BoxClientSettings::clientSecretKey()
{
    static const QString key = QStringLiteral("BoxClientSecret");
    return key;
}

QString BoxClientSettings::value(const QString &key)
{
    return preferenceOrBundleDefault(key);
}

QString BoxClientSettings::webHost() { return value(webHostKey()); }
QString BoxClientSettings::apiHost() { return value(apiHostKey()); }
QString BoxClientSettings::uploadHost() { return value(uploadHostKey()); }
QString BoxClientSettings::clientId() { return value(clientIdKey()); }
QString BoxClientSettings::clientSecret() { return value(clientSecretKey()); }

} // namespace qz::online
