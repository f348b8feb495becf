/*
 * Defines the lcPreview logging category, which the preview request handler reports unreadable
 * documents to.
 */
#include "preview-plugin/PreviewLog.h"

using namespace qz;

Q_LOGGING_CATEGORY(lcPreview, "quazel.plugin.preview")
