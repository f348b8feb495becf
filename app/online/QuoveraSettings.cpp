/*
 * Looks up the hosts of the notarisation service and the application's display name. The host
 * getters each pair a key with value(), which asks preferenceOrBundleDefault() on every call, so
 * nothing is cached here.
 */
#include "app/online/QuoveraSettings.h"

#include "app/online/OnlineBundleDefaults.h"

namespace qz::online {

const QString &QuoveraSettings::serviceHostKey()
{
    static const QString key = QStringLiteral("QuoveraServiceHost");
    return key;
}

const QString &QuoveraSettings::secondHostKey()
{
    static const QString key = QStringLiteral("QuoveraSecondHost");
    return key;
}

const QString &QuoveraSettings::alternativeHostKey()
{
    static const QString key = QStringLiteral("QuoveraAlternativeHost");
    return key;
}

QString QuoveraSettings::value(const QString &key)
{
    return preferenceOrBundleDefault(key);
}

QString QuoveraSettings::serviceHost()
{
    return value(serviceHostKey());
}

QString QuoveraSettings::secondServiceHost()
{
    return value(secondHostKey());
}

QString QuoveraSettings::alternativeHostAddress()
{
    return value(alternativeHostKey());
}

QString QuoveraSettings::bundleName()
{
    // A missing entry converts to an empty string, so it takes the same fallback as an empty one.
    const QString name = onlineBundleInfo().value(QStringLiteral("CFBundleName")).toString();
    return name.isEmpty() ? QStringLiteral("Quazel Pro") : name;
}

} // namespace qz::online
