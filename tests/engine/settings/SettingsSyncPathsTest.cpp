/*
 * Pins the remote folder layout used for syncing settings and ties the local end of the sync to
 * the preference store. One test compares the remote paths with literal texts; the other expands
 * the local path and compares it with the file the store reports.
 */
#include "engine/settings/SettingsSyncPaths.h"
#include "platform/plist/PreferenceStore.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace qz;

TEST(SettingsSyncPaths, RemoteLayout)
{
    EXPECT_EQ(qz::settings::corvantaSettingsPath(watermarkSubFolder), QStringLiteral("/Apps/Quazel/Watermarks"));
    EXPECT_EQ(qz::settings::corvantaSettingsPath(IPTCXMPSubFolder), QStringLiteral("/Apps/Quazel/XMP+IPTC Sets"));
    EXPECT_EQ(qz::settings::corvantaSettingsPath(QuazelPrefsFile), QStringLiteral("/Apps/Quazel/com.corvanta.quazelpro.plist"));
    // Section -1 is the part after the last slash, so the full name must end in the bare file
    // name.
    EXPECT_EQ(QuazelPrefsFileName.section(QLatin1Char('/'), -1), QuazelPrefsFile);
}

TEST(SettingsSyncPaths, PrefsFileIsTheFileThePreferenceStoreWrites)
{
    // The copy uploaded to Dropbox must be the very file the settings are written to.
    const QString expanded = qz::settings::quazelPrefsFilePath();
    EXPECT_TRUE(QFileInfo(expanded).isAbsolute());
    EXPECT_EQ(QFileInfo(expanded).absoluteFilePath(),
              QFileInfo(qz::PreferenceStore::application().filePath()).absoluteFilePath());
}
