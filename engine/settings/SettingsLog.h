#pragma once

// The log category of the settings object, watermark documents and the watermark list,
// "quazel.engine.settings"; lines go through QZ_LOG and QZ_LOG_IF (platform/core/DebugLog.h).

#include "platform/core/DebugLog.h"

namespace qz {
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
}
