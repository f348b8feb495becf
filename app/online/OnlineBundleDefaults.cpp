/*
 * Looks a setting up in the preferences first and in the bundle's property list second, with both
 * texts trimmed.
 */
#include "app/online/OnlineBundleDefaults.h"

#include "app/online/QuoveraRedaction.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/plist/PropertyList.h"

namespace qz::online {

const QVariantMap &onlineBundleInfo()
{
    // Initialised once, so a failed read is kept as well: the map stays empty until the next run.
    static const QVariantMap info = [] {
        const QString path = paths::resourcesDir() + QStringLiteral("/Info.plist");
        QString error;
        if (const std::optional<QVariant> read = plist::readFile(path, &error))
            return read->toMap();
        logOnline(QStringLiteral("No online service defaults in %1: %2").arg(path, error));
        return QVariantMap();
    }();
    return info;
}

QString preferenceOrBundleDefault(const QString &key)
{
    // An empty preference stands for no choice: the bundle's default applies.
    const QString chosen = PreferenceStore::application().value(key).toString().trimmed();
    // Trimming comes first, so a preference of only spaces also falls through to the bundle.
    if (!chosen.isEmpty())
        return chosen;
    return onlineBundleInfo().value(key).toString().trimmed();
}

} // namespace qz::online
