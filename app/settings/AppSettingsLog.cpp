/*
 * Defines the logging category that the settings code's messages go through.
 */
#include "app/settings/AppSettingsLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcAppSettings, "quazel.app.settings")
}
