#include "app/online/QuoveraSettings.h"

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
        logOnline(QStringLiteral("No notarisation service defaults in %1: %2").arg(path, error));
        return QVariantMap();
    }();
    return info;
}

} // namespace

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
    // An empty preference stands for no choice: the bundle's default applies.
    const QString chosen = PreferenceStore::application().value(key).toString().trimmed();
    if (!chosen.isEmpty())
        return chosen;
    return bundleDefaults().value(key).toString().trimmed();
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
    const QString name = bundleDefaults().value(QStringLiteral("CFBundleName")).toString();
    return name.isEmpty() ? QStringLiteral("Quazel Pro") : name;
}

} // namespace qz::online
