/*
 * Defines a Qt logging category, which logging rules can filter by name.
 */
#include "platform/imageio/ImageIOLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcImageIO, "quazel.platform.imageio")
}
