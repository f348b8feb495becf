#pragma once

// Logging of rastrel. Error messages are always written; every other line only in verbose mode,
// which is set once from the arguments before anything else runs.

#include "platform/core/DebugLog.h"

Q_DECLARE_LOGGING_CATEGORY(lcRastrel)

namespace rastrel {
void setVerbose(bool on);
bool verbose();
} // namespace rastrel

// A line written only in verbose mode: RASTREL_TRACE << text;
#define RASTREL_TRACE              \
    if (!::rastrel::verbose()) {   \
    } else                         \
        QZ_LOG(lcRastrel)
