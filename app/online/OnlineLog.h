#pragma once

// The log category of the online services, "quazel.app.online". Every line of this library is
// written through logOnline (QuoveraRedaction.h), which blanks secrets first; lines go through
// QZ_LOG (platform/core/DebugLog.h).

#include "platform/core/DebugLog.h"

namespace qz {
Q_DECLARE_LOGGING_CATEGORY(lcOnlineServices)
}
