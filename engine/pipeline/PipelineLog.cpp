/*
 * Defines the category behind lcPipeline messages, so they can be filtered by name.
 */
#include "engine/pipeline/PipelineLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcPipeline, "quazel.engine.pipeline")
}
