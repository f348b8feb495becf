#include "engine/summary/SummaryLog.h"

Q_LOGGING_CATEGORY(lcSummary, "quazel.engine.summary")
