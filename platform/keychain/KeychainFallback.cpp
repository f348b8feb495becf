/*
 * Makes the private password file stand in for a secret service that is running but did not
 * deliver. A refused store goes into the file, a lookup that came back without a password is tried
 * again there, and a deletion clears the file's copy. Nothing is cached between calls: the file is
 * opened anew for each operation.
 */
#include "platform/keychain/KeychainFallback.h"

#include "platform/keychain/Keychain.h"
#include "platform/keychain/KeychainLog.h"

#include <QFileInfo>

#include <atomic>

namespace qz::keychain {

bool storeInFileInstead(const QString &service, const QString &account, const QString &password)
{
    static std::atomic_bool told{false};
    // The atomic exchange lets one caller through, even when several threads arrive together;
    // later calls store without logging.
    if (!told.exchange(true)) {
        QZ_LOG(lcKeychain) << QStringLiteral("keychain: the secret service cannot store passwords; they are kept in %1 "
                                             "instead, readable by this user only")
                                  .arg(secretFilePath());
    }
    return SecretFile(secretFilePath()).write(service, account, password);
}

ServiceLookup completedLookup(const ServiceLookup &fromService, const QString &service, const QString &account)
{
    if (fromService.password || !QFileInfo::exists(secretFilePath()))
        return fromService;
    const SecretFile::Lookup inFile = SecretFile(secretFilePath()).read(service, account);
    if (inFile.password)
        return {true, inFile.password};
    // "Not found" needs an answer from both places: a service that found nothing plus an
    // unreadable file gives ok false.
    return {fromService.ok && inFile.ok, std::nullopt};
}

bool removeFromFile(const QString &service, const QString &account)
{
    if (!QFileInfo::exists(secretFilePath()))
        return true;
    return SecretFile(secretFilePath()).remove(service, account);
}

} // namespace qz::keychain
