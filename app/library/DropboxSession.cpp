/*
 * Holds the shared session, the factory that builds sessions, and the linked flag. Creating and
 * sharing are separate steps: create() hands the session to its caller, and sharedSession() stays
 * null until setSharedSession() takes one over. The flag changes in setLinked(), which tells the
 * listeners.
 */
#include "app/library/DropboxSession.h"

#include "platform/plist/PreferenceStore.h"

namespace qz::shell {

namespace {
std::unique_ptr<DropboxSession> &sharedSlot()
{
    static std::unique_ptr<DropboxSession> session;
    return session;
}

DropboxSession::Factory &factorySlot()
{
    static DropboxSession::Factory factory;
    return factory;
}
} // namespace

DropboxSession::DropboxSession(QString consumerKey, QString consumerSecret, QObject *parent)
    : QObject(parent)
    , m_key(std::move(consumerKey))
    , m_secret(std::move(consumerSecret))
{
}

DropboxSession::~DropboxSession() = default;

void DropboxSession::setFactory(Factory factory)
{
    factorySlot() = std::move(factory);
}

std::unique_ptr<DropboxSession> DropboxSession::create(const QString &consumerKey, const QString &consumerSecret)
{
    if (factorySlot())
        return factorySlot()(consumerKey, consumerSecret);
    return std::make_unique<DropboxSession>(consumerKey, consumerSecret);
}

DropboxSession *DropboxSession::sharedSession()
{
    return sharedSlot().get();
}

void DropboxSession::setSharedSession(std::unique_ptr<DropboxSession> session)
{
    // Destroys the session held before, so a pointer obtained earlier from sharedSession() must
    // not be kept across this call.
    sharedSlot() = std::move(session);
}

QString DropboxSession::storedConsumerKey()
{
    return PreferenceStore::application().value(QStringLiteral("DropboxConsumerKey")).toString();
}

QString DropboxSession::storedConsumerSecret()
{
    return PreferenceStore::application().value(QStringLiteral("DropboxConsumerSecret")).toString();
}

void DropboxSession::unlinkAll()
{
    setLinked(false);
}

void DropboxSession::reportAuthorizationFailure(const QString &userId)
{
    // Unlinks first, so a directly connected slot of authorizationFailed already finds isLinked()
    // false.
    setLinked(false);
    emit authorizationFailed(userId);
}

void DropboxSession::setLinked(bool linked)
{
    // Setting the same state again stays silent; linkChanged marks real changes.
    if (m_linked == linked)
        return;
    m_linked = linked;
    emit linkChanged(linked);
}

} // namespace qz::shell
