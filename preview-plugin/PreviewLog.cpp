#include "preview-plugin/PreviewLog.h"

Q_LOGGING_CATEGORY(lcPreview, "quazel.plugin.preview")
