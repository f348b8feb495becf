#pragma once

// The log category of the platform's small shared helpers, "quazel.platform.core": failed
// assertions, and the files written through OutputFolder and StagedOutput; lines go through QZ_LOG
// and QZ_LOG_IF (platform/core/DebugLog.h).

#include "platform/core/DebugLog.h"

namespace qz {
Q_DECLARE_LOGGING_CATEGORY(lcCore)
}
