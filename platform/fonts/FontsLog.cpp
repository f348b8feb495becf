/*
 * Defines the logging category that the font code writes its messages to.
 */
#include "platform/fonts/FontsLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcFonts, "quazel.platform.fonts")
}
