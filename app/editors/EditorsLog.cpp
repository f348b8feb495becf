/*
 * Defines the logging category the editors write their messages to.
 */
#include "app/editors/EditorsLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcEditors, "quazel.app.editors")
}
