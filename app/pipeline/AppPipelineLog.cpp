/*
 * Defines the pipeline's logging category, whose name Qt's logging rules can address.
 */
#include "app/pipeline/AppPipelineLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcAppPipeline, "quazel.app.pipeline")
}
