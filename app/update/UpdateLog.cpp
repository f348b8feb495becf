/*
 * Defines the logging category that the update check writes to.
 */
#include "app/update/UpdateLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcUpdate, "quazel.app.update")
}
