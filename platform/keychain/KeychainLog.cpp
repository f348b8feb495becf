#include "platform/keychain/KeychainLog.h"

Q_LOGGING_CATEGORY(lcKeychain, "quazel.platform.keychain")
