/*
 * Defines the logging category the codec's messages go to.
 */
#include "engine/pipeline/hiddentext/HiddenTextLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcHiddenText, "quazel.engine.pipeline.hiddentext")
}
