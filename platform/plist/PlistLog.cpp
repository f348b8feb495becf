/*
 * Defines the log category to which PreferenceStore reports its file problems.
 */
#include "platform/plist/PlistLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcPlist, "quazel.platform.plist")
}
