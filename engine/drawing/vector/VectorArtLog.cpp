/*
 * Defines the log category that the vector picture code writes to.
 */
#include "engine/drawing/vector/VectorArtLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcVectorArt, "quazel.engine.drawing.vector")
}
