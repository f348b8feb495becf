#include "app/editors/EditorsLog.h"

Q_LOGGING_CATEGORY(lcEditors, "quazel.app.editors")
