/*
 * Implements the Dropbox client interface on top of a REST client and the shared session, and
 * holds the factory that makes such clients. Registration stores a factory, create() calls it, and
 * the resulting object connects the REST client's signals to the caller's answer functions.
 * Requests then pass straight to the REST client, while link state and login go to the session.
 * Registration has to come before create(), which otherwise returns null.
 */
#include "app/online/DropboxClientInterface.h"

#include "app/online/DBRestClient.h"
#include "app/online/DBSession.h"

namespace qz::online {

namespace {

DropboxClientInterface::Factory &factorySlot()
{
    // A function-local static is constructed on first use, so registration does not depend on the
    // initialisation order of other static objects.
    static DropboxClientInterface::Factory factory;
    return factory;
}

DropboxClientInterface::Failure failure(const DBError &error)
{
    return {error.code, error.description, error.userInfo};
}

// The interface over a REST client of the shared session.
class LibraryDropboxClient : public DropboxClientInterface
{
public:
    LibraryDropboxClient(DBSession *session, Answers answers, QObject *owner)
        : m_session(session)
        , m_client(new DBRestClient(session, owner))
    {
        DBRestClient *client = m_client;
        // Each answer is connected only when it was given, because calling an empty std::function
        // throws. With the client as context object, the connections end when it is destroyed.
        if (answers.uploaded)
            QObject::connect(client, &DBRestClient::uploadedFile, client, answers.uploaded);
        // The lambda keeps its own copy of the function, since the Answers parameter is gone once
        // the constructor returns.
        if (answers.uploadFailed)
            QObject::connect(client, &DBRestClient::uploadFileFailed, client,
                             [f = answers.uploadFailed](const DBError &e) { f(failure(e)); });
        if (answers.deleted)
            QObject::connect(client, &DBRestClient::deletedPath, client, answers.deleted);
        if (answers.deleteFailed)
            QObject::connect(client, &DBRestClient::deletePathFailed, client,
                             [f = answers.deleteFailed](const DBError &e) { f(failure(e)); });
        if (answers.searched)
            QObject::connect(client, &DBRestClient::searchPath, client, answers.searched);
        if (answers.searchFailed)
            QObject::connect(client, &DBRestClient::searchPathFailed, client,
                             [f = answers.searchFailed](const DBError &e) { f(failure(e)); });
    }
    // The QPointer becomes null if the REST client was destroyed earlier, and deleting null does
    // nothing, so there is no double deletion.
    ~LibraryDropboxClient() override { delete m_client; }

    // A session that has been destroyed counts as not linked.
    bool isLinked() const override { return m_session && m_session->isLinked(); }
    void unlink() override
    {
        if (m_session)
            m_session->unlinkAll();
    }
    void startLogin(QObject *delegate) override
    {
        if (m_session)
            m_session->getRequestToken(delegate);
    }
    void uploadFile(const QString &fileName, const QString &toFolder, const QString &fromPath) override
    {
        m_client->uploadFile(fileName, toFolder, fromPath);
    }
    void deletePath(const QString &path) override { m_client->deletePath(path); }
    void searchFor(const QString &folder, const QString &text) override { m_client->searchFor(folder, text); }

private:
    // Guarded, not owned: the session may go first, after which unlinking and login do nothing.
    QPointer<DBSession> m_session;
    QPointer<DBRestClient> m_client;
};

} // namespace

void DropboxClientInterface::setFactory(Factory factory)
{
    factorySlot() = std::move(factory);
}

std::unique_ptr<DropboxClientInterface> DropboxClientInterface::create(Answers answers, QObject *owner)
{
    // An empty slot tests false, so calling this before registration gives null instead of an
    // exception.
    return factorySlot() ? factorySlot()(std::move(answers), owner) : nullptr;
}

void registerDropboxServices()
{
    DBSession::registerAsSharedSessionFactory();
    DropboxClientInterface::setFactory([](DropboxClientInterface::Answers answers, QObject *owner) -> std::unique_ptr<DropboxClientInterface> {
        // Looked up at each creation rather than at registration, so the session may come into
        // being after the factory is installed.
        DBSession *session = DBSession::shared();
        if (!session)
            return nullptr;
        return std::make_unique<LibraryDropboxClient>(session, std::move(answers), owner);
    });
}

} // namespace qz::online
