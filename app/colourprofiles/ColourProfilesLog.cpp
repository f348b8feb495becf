/*
 * Defines the logging category that the colour profile code writes to.
 */
#include "app/colourprofiles/ColourProfilesLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcColourProfiles, "quazel.app.colourprofiles")
}
