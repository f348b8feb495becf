#pragma once

// The bundle information among the resources ("Info.plist"): version, executable, update feed and
// the addresses of the manual and of the product's pages. Read once; a missing or unreadable file
// leaves every value empty (logged once).

#include <QString>
#include <QVariantMap>

namespace qz::shell {

class BundleInfo
{
public:
    BundleInfo() = delete;

    static const QVariantMap &values();
    static QString text(const QString &key);

    // Keys of the addresses.
    static const QString &manualKey();            // "QZManualURL"
    // The product page for a tag of the "other editions" items: 1 Android, 2 iOS, 3 Windows,
    // 4 Facebook, 5 Twitter; empty for any other tag.
    static QString productPage(qint64 tag);
};

} // namespace qz::shell
