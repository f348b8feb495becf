#include "engine/settings/SettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "quazel.engine.settings")
