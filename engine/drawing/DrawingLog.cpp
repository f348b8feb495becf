/*
 * Defines the lcDrawing logging category under the name that filters match.
 */
#include "engine/drawing/DrawingLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcDrawing, "quazel.engine.drawing")
}
