/*
 * Makes identifiers, reads the kernel's version numbers, and keeps the bundle version in one
 * process-wide string that setBundleVersion() replaces and bundleVersion() copies out.
 */
#include "platform/core/SystemInfo.h"

#include <QStringList>
#include <QSysInfo>
#include <QUuid>

#ifndef QZ_BUNDLE_VERSION
#define QZ_BUNDLE_VERSION "0"
#endif

namespace qz {

QString newUuidString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

OsVersionNumbers osVersionNumbers()
{
    // "6.1.0-28-amd64" -> major 6, minor 1, patch 0; anything unparsable counts as 0.
    const QString release = QSysInfo::kernelVersion();
    // The part from the first hyphen on goes before the split, because "0-28" would not parse and
    // the patch would read 0.
    const QStringList parts = release.section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
    OsVersionNumbers numbers;
    if (parts.size() > 1)
        numbers.minor = parts.at(1).toInt();
    if (parts.size() > 2)
        numbers.patch = parts.at(2).toInt();
    return numbers;
}

namespace {
QString &bundleVersionSlot()
{
    static QString version = QStringLiteral(QZ_BUNDLE_VERSION);
    return version;
}
} // namespace

QString bundleVersion()
{
    return bundleVersionSlot();
}

void setBundleVersion(const QString &version)
{
    bundleVersionSlot() = version;
}

} // namespace qz
