#include "app/metadata/AppMetadataLog.h"

Q_LOGGING_CATEGORY(lcAppMetadata, "quazel.app.metadata")
