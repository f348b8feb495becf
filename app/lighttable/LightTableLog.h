#pragma once

// The log category of the light table, lcLightTable; lines go through QZ_LOG and QZ_LOG_IF.

#include "platform/core/DebugLog.h"
