#pragma once

// The desktop's secret service through qtkeychain, each call made synchronous with a local event
// loop. The store's own error texts go to the log; passwords never do.

#include <QString>

#include <functional>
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

// The same three without waiting: the answer comes through the callback from the event loop.
void serviceReadLater(const QString &service, const QString &account, std::function<void(const ServiceLookup &)> done);
void serviceWriteLater(const QString &service, const QString &account, const QString &password,
                       std::function<void(bool)> done);
// done(true) when the item is gone, also when there was none.
void serviceRemoveLater(const QString &service, const QString &account, std::function<void(bool)> done);

} // namespace qz::keychain
