#include "engine/drawing/vector/VectorArtLog.h"

Q_LOGGING_CATEGORY(lcVectorArt, "quazel.engine.drawing.vector")
