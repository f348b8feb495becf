#include "platform/text/TextLog.h"

Q_LOGGING_CATEGORY(lcText, "quazel.platform.text")
