#pragma once

// The desktop's secret service through qtkeychain, each call made synchronous with a local event
// loop. The store's own error texts go to the log; passwords never do.

#include <QString>

#include <optional>

namespace qz::keychain {

// True when "org.freedesktop.secrets" is registered or activatable on the session bus.
bool secretServiceOnBus();

struct ServiceLookup {
    bool ok = false;                   // the store answered (found or not found)
    std::optional<QString> password;   // the password when found
};
ServiceLookup serviceRead(const QString &service, const QString &account);
bool serviceWrite(const QString &service, const QString &account, const QString &password);
// True when the item was deleted.
bool serviceRemove(const QString &service, const QString &account);

} // namespace qz::keychain
