/*
 * Defines the logging category that the header only declares, once for the program.
 */
#include "engine/settings/SettingsLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcSettings, "quazel.engine.settings")
}
