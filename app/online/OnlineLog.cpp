#include "app/online/OnlineLog.h"

Q_LOGGING_CATEGORY(lcOnlineServices, "quazel.app.online")
