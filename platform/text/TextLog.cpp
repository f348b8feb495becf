/*
 * Defines the logging category lcText, which logging rules address as "quazel.platform.text".
 */
#include "platform/text/TextLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcText, "quazel.platform.text")
}
