/*
 * Defines the logging category under which file manager fallbacks are reported.
 */
#include "app/metadata/AppMetadataLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcAppMetadata, "quazel.app.metadata")
}
