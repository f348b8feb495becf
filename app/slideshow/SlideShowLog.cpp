/*
 * Defines the Qt logging category that the slide-show code logs under.
 */
#include "app/slideshow/SlideShowLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcSlideShow, "quazel.app.slideshow")
}
