/*
 * Defines the logging category that the graphics code's messages go to.
 */
#include "platform/graphics/GraphicsLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcGraphics, "quazel.platform.graphics")
}
