#include "engine/metadata/MetadataLog.h"

Q_LOGGING_CATEGORY(lcMetadata, "quazel.engine.metadata")
