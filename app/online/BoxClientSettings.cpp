#include "app/online/BoxClientSettings.h"

#include "app/online/QuoveraRedaction.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/plist/PropertyList.h"

#include <QVariantMap>

namespace qz::online {

namespace {

const QVariantMap &bundleDefaults()
{
    static const QVariantMap info = [] {
        const QString path = paths::resourcesDir() + QStringLiteral("/Info.plist");
        QString error;
        if (const std::optional<QVariant> read = plist::readFile(path, &error))
            return read->toMap();
        logOnline(QStringLiteral("No Box client defaults in %1: %2").arg(path, error));
        return QVariantMap();
    }();
    return info;
}

} // namespace

const QString &BoxClientSettings::webHostKey()
{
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
    // An empty preference stands for no choice: the bundle's default applies.
    const QString chosen = PreferenceStore::application().value(key).toString().trimmed();
    if (!chosen.isEmpty())
        return chosen;
    return bundleDefaults().value(key).toString().trimmed();
}

QString BoxClientSettings::webHost() { return value(webHostKey()); }
QString BoxClientSettings::apiHost() { return value(apiHostKey()); }
QString BoxClientSettings::uploadHost() { return value(uploadHostKey()); }
QString BoxClientSettings::clientId() { return value(clientIdKey()); }
QString BoxClientSettings::clientSecret() { return value(clientSecretKey()); }

} // namespace qz::online
