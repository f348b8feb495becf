#include "platform/plist/PlistLog.h"

Q_LOGGING_CATEGORY(lcPlist, "quazel.platform.plist")
