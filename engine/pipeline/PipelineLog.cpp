#include "engine/pipeline/PipelineLog.h"

Q_LOGGING_CATEGORY(lcPipeline, "quazel.engine.pipeline")
