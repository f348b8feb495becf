/*
 * Defines the logging category under which the sharing code's messages appear.
 */
#include "app/sharing/SharingLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcSharing, "quazel.app.sharing")
}
