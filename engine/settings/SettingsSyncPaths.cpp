/*
 * Joins sub-paths onto the application folder with a single slash and expands the preferences path
 * on request.
 */
#include "engine/settings/SettingsSyncPaths.h"

#include "platform/core/Paths.h"

namespace qz::settings {

QString corvantaSettingsPath(const QString &subPath)
{
    return CorvantaSettings + QLatin1Char('/') + subPath;
}

QString quazelPrefsFilePath()
{
    return paths::expandTilde(QuazelPrefsFileName);
}

} // namespace qz::settings
