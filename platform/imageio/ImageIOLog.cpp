#include "platform/imageio/ImageIOLog.h"

Q_LOGGING_CATEGORY(lcImageIO, "quazel.platform.imageio")
