#pragma once

// The log category of the scripting interface, its interpreter and the Scripts menu,
// "quazel.app.scripting"; lines go through QZ_LOG and QZ_LOG_IF (platform/core/DebugLog.h).

#include "platform/core/DebugLog.h"

namespace qz {
Q_DECLARE_LOGGING_CATEGORY(lcScripting)
}
