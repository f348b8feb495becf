#include "platform/graphics/GraphicsLog.h"

Q_LOGGING_CATEGORY(lcGraphics, "quazel.platform.graphics")
