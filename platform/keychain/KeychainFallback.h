#pragma once

// Where a running secret service cannot store a password (no collection to store into, as in a
// fresh session, or a store that fails), the private file takes it instead, and the log says so
// once per process. Lookups and deletions then look in both places. Private to the keychain.

#include "platform/keychain/SecretFile.h"
#include "platform/keychain/SecretService.h"

#include <QString>

namespace qz::keychain {

// Stores the password in the private file after the secret service refused it.
bool storeInFileInstead(const QString &service, const QString &account, const QString &password);

// What a lookup of the secret service found, completed by the private file: a password that the
// service does not hold may be there. ok unless neither place could be read.
ServiceLookup completedLookup(const ServiceLookup &fromService, const QString &service, const QString &account);

// Removes the password from the private file; true when it is not there afterwards.
bool removeFromFile(const QString &service, const QString &account);

} // namespace qz::keychain
