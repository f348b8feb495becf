/*
 * Defines the lcUi logging category, which the headless and unattended alert code writes to.
 */
#include "platform/ui/UiLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcUi, "quazel.platform.ui")
}
