/*
 * Defines the logging category that the library's code writes to.
 */
#include "app/library/LibraryLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcLibrary, "quazel.app.library")
}
