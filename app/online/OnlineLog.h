#pragma once

// The log category of the online services, "quazel.app.online". Every line of this library is
// written through logOnline (QuoveraRedaction.h), which blanks secrets first.

#include "platform/core/DebugLog.h"
