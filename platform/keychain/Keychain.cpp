/*
 * Stores, finds and deletes passwords in the desktop's secret service, or in a private JSON file
 * when no service is available. The public functions turn their arguments into a service and
 * account pair and hand it to passwordFor, store or remove; URLs first go through
 * internetPasswordService. Each operation checks for the service anew and keeps no state here.
 * Since a failed service write can put a password in the file, store and remove look after both
 * places.
 */
#include "platform/keychain/Keychain.h"

#include "platform/core/DebugLog.h"
#include "platform/core/Paths.h"
#include "platform/keychain/KeychainFallback.h"
#include "platform/keychain/SecretFile.h"
#include "platform/keychain/SecretService.h"

namespace qz {

namespace {

// ok tells whether the lookup itself worked. With ok true and no password, nothing is stored, a
// difference that remove depends on.
struct Found {
    bool ok = false;
    std::optional<QString> password;
};

Found lookup(const QString &service, const QString &account)
{
    if (secretServiceAvailable()) {
        const keychain::ServiceLookup found =
            keychain::completedLookup(keychain::serviceRead(service, account), service, account);
        return {found.ok, found.password};
    }
    const keychain::SecretFile::Lookup found = keychain::SecretFile(secretFilePath()).read(service, account);
    return {found.ok, found.password};
}

// A failed lookup and a missing password both come back as nullopt. The item is cleared before the
// lookup, so an earlier result cannot survive a miss.
std::optional<QString> passwordFor(const QString &service, const QString &account, std::optional<KeychainItem> *item)
{
    if (item)
        item->reset();
    const Found found = lookup(service, account);
    if (!found.password)
        return std::nullopt;
    if (item)
        *item = KeychainItem{service, account};
    return found.password;
}

bool store(const QString &service, const QString &account, const QString &password)
{
    if (!secretServiceAvailable())
        return keychain::SecretFile(secretFilePath()).write(service, account, password);
    if (keychain::serviceWrite(service, account, password)) {
        // An older password that the private file took in the service's place must not outlive it.
        static_cast<void>(keychain::removeFromFile(service, account));   // the store succeeded either way
        return true;
    }
    return keychain::storeInFileInstead(service, account, password);
}

// Without a service, a failed lookup returns false rather than passing for "nothing stored".
bool remove(const QString &service, const QString &account)
{
    if (!secretServiceAvailable()) {
        const Found found = lookup(service, account);
        if (!found.ok)
            return false;
        return !found.password || keychain::SecretFile(secretFilePath()).remove(service, account);
    }
    // The file is cleared even though a service runs, because store may have put the password
    // there when the service refused it.
    const bool goneFromFile = keychain::removeFromFile(service, account);
    const keychain::ServiceLookup found = keychain::serviceRead(service, account);
    // No password counts as deleted only if the service really answered and the file's copy is
    // gone too.
    if (!found.password)
        return goneFromFile && found.ok;
    // serviceRemove stands first so that it runs even when clearing the file failed; the result
    // still needs both.
    return keychain::serviceRemove(service, account) && goneFromFile;
}

} // namespace

KeychainProtocol protocolType(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http"))
        return KeychainProtocol::Http;
    if (scheme == QLatin1String("afp"))
        return KeychainProtocol::Afp;
    if (scheme == QLatin1String("nfs"))
        return KeychainProtocol::Nfs;
    if (scheme == QLatin1String("smb"))
        return KeychainProtocol::Smb;
    if (scheme == QLatin1String("https"))
        return KeychainProtocol::Https;
    return KeychainProtocol::Any;
}

// These names become part of the key passwords are stored under, so changing one would leave
// existing entries unfindable.
QString keychainProtocolName(KeychainProtocol protocol)
{
    switch (protocol) {
    case KeychainProtocol::Http:
        return QStringLiteral("http");
    case KeychainProtocol::Afp:
        return QStringLiteral("afp");
    case KeychainProtocol::Nfs:
        return QStringLiteral("nfs");
    case KeychainProtocol::Smb:
        return QStringLiteral("smb");
    case KeychainProtocol::Https:
        return QStringLiteral("https");
    case KeychainProtocol::Any:
        break;
    }
    return QStringLiteral("any");
}

// Port, query and user name are not part of the key, so URLs that differ only there share a
// service. An ftp URL gets the prefix "any".
QString internetPasswordService(const QUrl &url)
{
    return keychainProtocolName(protocolType(url)) + QStringLiteral("://") + url.host() + url.path();
}

std::optional<QString> passwordForUsername(const QUrl &url, const QString &username, std::optional<KeychainItem> *item)
{
    return passwordFor(internetPasswordService(url), username, item);
}

bool setPassword(const QUrl &url, const QString &password, const QString &username)
{
    return store(internetPasswordService(url), username, password);
}

bool deletePasswordForUsername(const QUrl &url, const QString &username)
{
    // Only a null name ends here; an empty but non-null one is looked up and removed like any
    // other account.
    if (username.isNull())
        return true;
    return remove(internetPasswordService(url), username);
}

std::optional<QString> passwordForServiceAccountItem(const QString &service, const QString &account,
                                                     std::optional<KeychainItem> *item)
{
    return passwordFor(service, account, item);
}

std::optional<QString> passwordForServiceAccount(const QString &service, const QString &account)
{
    return passwordFor(service, account, nullptr);
}

bool setPasswordForServiceAccount(const QString &service, const QString &account, const QString &password)
{
    return store(service, account, password);
}

bool deletePasswordForServiceAccount(const QString &service, const QString &account)
{
    return remove(service, account);
}

bool secretServiceAvailable()
{
    return keychain::secretServiceOnBus();
}

QString secretFilePath()
{
    return paths::dataHome() + QStringLiteral("/quazel-pro/keychain.json");
}

} // namespace qz
