#pragma once

// Where the settings copy kept in the user's Dropbox lives, and the local preferences file it is
// made from. The remote paths are absolute paths in the user's whole Dropbox.

#include <QString>

namespace qz {

// The application folder in the user's Dropbox.
inline const QString CorvantaSettings = QStringLiteral("/Apps/Quazel");
// Folder of watermark files inside the application folder.
inline const QString watermarkSubFolder = QStringLiteral("Watermarks");
// Folder of IPTC/XMP set files inside the application folder.
inline const QString IPTCXMPSubFolder = QStringLiteral("XMP+IPTC Sets");
// The preferences file in its stored spelling (expanded with qz::paths::expandTilde, which maps
// "~/Library/Preferences" to the XDG configuration folder, where the preference store keeps it).
inline const QString QuazelPrefsFileName = QStringLiteral("~/Library/Preferences/com.corvanta.quazelpro.plist");
// Its file name, which is also the name of the copy in the application folder.
inline const QString QuazelPrefsFile = QStringLiteral("com.corvanta.quazelpro.plist");

} // namespace qz

namespace qz::settings {

// "/Apps/Quazel/" + the sub-path.
QString corvantaSettingsPath(const QString &subPath);
// QuazelPrefsFileName expanded to a local path.
QString quazelPrefsFilePath();

} // namespace qz::settings
