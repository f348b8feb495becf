#pragma once

// The online services' settings are top-level preferences of the application's domain; a missing
// or empty preference falls back to the bundle information ("Info.plist" among the resources).

#include <QString>
#include <QVariantMap>

namespace qz::online {

// The bundle information, read once; empty (with a log line) when it cannot be read.
const QVariantMap &onlineBundleInfo();

// The preference `key` when it holds a non-empty text, else the bundle's value for it.
QString preferenceOrBundleDefault(const QString &key);

} // namespace qz::online
