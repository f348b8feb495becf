/*
 * Keeps two process-wide callbacks, one that builds clients and one that starts the login, through
 * which the library reaches the implementation. While a callback is empty, using it logs a line,
 * since calling an empty std::function would throw.
 */
#include "app/library/DropboxFileClient.h"

#include "app/library/LibraryLog.h"

namespace qz::shell {

namespace {
// Being a function-local static, the slot is constructed on first use, whatever the initialisation
// order.
DropboxFileClient::Maker &registeredMaker()
{
    static DropboxFileClient::Maker maker;
    return maker;
}
std::function<void()> &loginStarter()
{
    static std::function<void()> starter;
    return starter;
}
} // namespace

void DropboxFileClient::setLoginStarter(std::function<void()> starter)
{
    loginStarter() = std::move(starter);
}

void DropboxFileClient::startLogin()
{
    if (loginStarter())
        loginStarter()();
    else
        QZ_LOG(lcLibrary) << QStringLiteral("Dropbox: no login available");
}

void DropboxFileClient::setMaker(Maker maker)
{
    registeredMaker() = std::move(maker);
}

std::unique_ptr<DropboxFileClient> DropboxFileClient::make(DropboxSession *session, DropboxFileClientDelegate *delegate)
{
    if (!registeredMaker()) {
        QZ_LOG(lcLibrary) << QStringLiteral("Dropbox: no client available");
        return nullptr;
    }
    return registeredMaker()(session, delegate);
}

} // namespace qz::shell
