/*
 * Defines the lcSummary logging category that the summary code writes through.
 */
#include "engine/summary/SummaryLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcSummary, "quazel.engine.summary")
}
