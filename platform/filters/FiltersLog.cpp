/*
 * Defines the logging category under which the height-field and shading filters report failures.
 */
#include "platform/filters/FiltersLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcFilters, "quazel.platform.filters")
}
