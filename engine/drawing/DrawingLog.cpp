#include "engine/drawing/DrawingLog.h"

Q_LOGGING_CATEGORY(lcDrawing, "quazel.engine.drawing")
