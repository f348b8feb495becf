#include "app/lighttable/LightTableLog.h"

Q_LOGGING_CATEGORY(lcLightTableEditor, "quazel.app.lighttable")
