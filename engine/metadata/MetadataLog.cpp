/*
 * Defines the logging category used for the metadata code's messages.
 */
#include "engine/metadata/MetadataLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcMetadata, "quazel.engine.metadata")
}
