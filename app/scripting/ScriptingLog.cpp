/*
 * Holds the single definition of lcScripting, which the header declares for other sources.
 */
#include "app/scripting/ScriptingLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcScripting, "quazel.app.scripting")
}
