/*
 * Defines the logging category through which messages are filtered under the name
 * quazel.app.lighttable.
 */
#include "app/lighttable/LightTableLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcLightTableEditor, "quazel.app.lighttable")
}
