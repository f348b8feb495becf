#include "app/pipeline/AppPipelineLog.h"

Q_LOGGING_CATEGORY(lcAppPipeline, "quazel.app.pipeline")
