#include "platform/filters/FiltersLog.h"

Q_LOGGING_CATEGORY(lcFilters, "quazel.platform.filters")
