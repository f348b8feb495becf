/*
 * Loads the property list once, on the first lookup, and serves each later lookup from that one
 * map. A failed read is kept too, as an empty map, so it is not tried again while the program
 * runs.
 */
#include "app/desktop/BundleInfo.h"

#include "app/desktop/DesktopLog.h"
#include "platform/core/Paths.h"
#include "platform/plist/PropertyList.h"

namespace qz::shell {

const QVariantMap &BundleInfo::values()
{
    static const QVariantMap info = [] {
        const QString path = paths::resourcesDir() + QStringLiteral("/Info.plist");
        QString error;
        if (const std::optional<QVariant> read = plist::readFile(path, &error))
            return read->toMap();
        QZ_LOG(lcDesktop) << QStringLiteral("No bundle information in %1: %2").arg(path, error);
        return QVariantMap();
    }();
    return info;
}

QString BundleInfo::text(const QString &key)
{
    return values().value(key).toString();
}

const QString &BundleInfo::manualKey()
{
    static const QString key = QStringLiteral("QZManualURL");
    return key;
}

QString BundleInfo::productPage(qint64 tag)
{
    static const char *const keys[] = {"QZAndroidURL", "QZiOSURL", "QZWindowsURL", "QZFacebookURL", "QZTwitterURL"};
    // The bounds guard the array index: tag 3 reads keys[2], while 0 and 6 answer an empty string.
    if (tag < 1 || tag > 5)
        return QString();
    return text(QString::fromLatin1(keys[tag - 1]));
}

} // namespace qz::shell
