/*
 * Defines the logging category that the desktop code writes to.
 */
#include "app/desktop/DesktopLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcDesktop, "quazel.app.desktop")
}
