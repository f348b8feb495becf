/*
 * Connects the shell's Dropbox interfaces to the online session and its REST client. Registration
 * installs three hooks: the session factory, a maker of file clients and a login starter. A file
 * client made this way forwards uploads, deletions and searches to its own REST client, whose
 * signals are passed on to the library's delegate with errors converted to the shell's type.
 */
#include "app/online/DropboxServices.h"

#include "app/online/DBRestClient.h"
#include "app/online/DBSession.h"
#include "app/online/QuoveraRedaction.h"
#include "app/library/DropboxFileClient.h"

#include <QPointer>

#include <memory>

namespace qz::online {

namespace {

// Copies field by field, so the shell's error type needs no knowledge of the REST client's.
shell::DropboxError shellError(const DBError &error)
{
    return {error.code, error.description, error.userInfo};
}

// The library's file client: a REST client of the shared session whose answers go to the
// library's delegate. The delegate outlives the client (it owns it).
class LibraryDropboxClient final : public shell::DropboxFileClient
{
public:
    // The delegate pointer is captured unguarded and must stay valid while this object exists. The
    // maker refuses a null delegate, so the lambdas do not test for one.
    LibraryDropboxClient(DBSession *session, shell::DropboxFileClientDelegate *delegate)
        : m_client(std::make_unique<DBRestClient>(session))
    {
        DBRestClient *client = m_client.get();
        QObject::connect(client, &DBRestClient::uploadedFile, client,
                         [delegate](const QString &destination, const QString &source) { delegate->uploadedFile(destination, source); });
        QObject::connect(client, &DBRestClient::uploadFileFailed, client,
                         [delegate](const DBError &error) { delegate->uploadFileFailed(shellError(error)); });
        QObject::connect(client, &DBRestClient::deletedPath, client,
                         [delegate](const QString &path) { delegate->deletedPath(path); });
        QObject::connect(client, &DBRestClient::deletePathFailed, client,
                         [delegate](const DBError &error) { delegate->deletePathFailed(shellError(error)); });
        // A successful search has no listener in the library; only its failure is told.
        QObject::connect(client, &DBRestClient::searchPathFailed, client,
                         [delegate](const DBError &error) { delegate->searchFailed(shellError(error)); });
    }

    void uploadFile(const QString &name, const QString &folder, const QString &sourcePath) override
    {
        m_client->uploadFile(name, folder, sourcePath);
    }
    void deletePath(const QString &path) override { m_client->deletePath(path); }
    void searchPath(const QString &folder, const QString &keyword) override { m_client->searchFor(folder, keyword); }

private:
    // Sole owner, as the REST client is created without an owner argument. Destroying it also
    // removes the connections that use it as context, so its signals no longer reach the delegate.
    std::unique_ptr<DBRestClient> m_client;
};

} // namespace

void registerDropboxServices()
{
    // Installs the session factory at launch, since the maker below accepts only sessions of the
    // DBSession class.
    DBSession::registerAsSharedSessionFactory();
    shell::DropboxFileClient::setMaker(
        [](shell::DropboxSession *session, shell::DropboxFileClientDelegate *delegate) -> std::unique_ptr<shell::DropboxFileClient> {
            // The cast gives null both for a missing session and for one of another class, so one
            // test covers both. The caller then gets no client, and a log line tells why.
            auto *ours = qobject_cast<DBSession *>(session);
            if (!ours || !delegate) {
                logOnline(QStringLiteral("Dropbox: no session of the online services to make a client over"));
                return nullptr;
            }
            return std::make_unique<LibraryDropboxClient>(ours, delegate);
        });
    // The library tells no one of a completed login: the session's delegate becomes none.
    shell::DropboxFileClient::setLoginStarter([] {
        // The shared session is looked up at each login, not at registration, so it need not exist
        // yet when the starter is installed.
        if (DBSession *session = DBSession::shared())
            session->getRequestToken(nullptr);
        else
            logOnline(QStringLiteral("Dropbox: no session of the online services to log in with"));
    });
}

} // namespace qz::online
