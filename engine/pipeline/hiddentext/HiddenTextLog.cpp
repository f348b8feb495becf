#include "engine/pipeline/hiddentext/HiddenTextLog.h"

Q_LOGGING_CATEGORY(lcHiddenText, "quazel.engine.pipeline.hiddentext")
