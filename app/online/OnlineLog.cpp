/*
 * Defines the category object that the header only declares.
 */
#include "app/online/OnlineLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcOnlineServices, "quazel.app.online")
}
