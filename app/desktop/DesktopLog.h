#pragma once

// The log category of the application's place on the desktop (bundle information, addresses, alerts, notifications, the single instance, the "quazel:" scheme), "quazel.app.desktop";
// lines go through QZ_LOG and QZ_LOG_IF (platform/core/DebugLog.h).

#include "platform/core/DebugLog.h"

namespace qz {
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
}
