#include "platform/ui/UiLog.h"

Q_LOGGING_CATEGORY(lcUi, "quazel.platform.ui")
