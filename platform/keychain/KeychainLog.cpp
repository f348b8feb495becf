/*
 * Defines the logging category that the keychain sources write to.
 */
#include "platform/keychain/KeychainLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcKeychain, "quazel.platform.keychain")
}
