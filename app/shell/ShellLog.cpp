/*
 * Defines the logging category under which the shell's messages are written.
 */
#include "app/shell/ShellLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcShell, "quazel.app.shell")
}
