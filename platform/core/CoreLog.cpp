/*
 * Holds the one definition of the category that CoreLog.h declares.
 */
#include "platform/core/CoreLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcCore, "quazel.platform.core")
}
