/*
 * Defines the logging category through which messages are filtered under the name
 * quazel.app.listener.
 */
#include "app/listener/ListenerLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcListener, "quazel.app.listener")
}
