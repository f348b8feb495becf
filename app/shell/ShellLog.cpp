#include "app/shell/ShellLog.h"

Q_LOGGING_CATEGORY(lcShell, "quazel.app.shell")
