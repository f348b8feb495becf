#include "app/settings/AppSettingsLog.h"

Q_LOGGING_CATEGORY(lcAppSettings, "quazel.app.settings")
