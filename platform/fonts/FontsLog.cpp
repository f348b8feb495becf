#include "platform/fonts/FontsLog.h"

Q_LOGGING_CATEGORY(lcFonts, "quazel.platform.fonts")
