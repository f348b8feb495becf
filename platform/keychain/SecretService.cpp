#include "platform/keychain/SecretService.h"

#include "platform/keychain/KeychainLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace qz::keychain {

namespace {

const QString kSecretsService = QStringLiteral("org.freedesktop.secrets");

// Starts the job and waits for its end in a local event loop. False (logged) when there is no
// application object to run the loop.
bool runToEnd(QKeychain::Job &job)
{
    if (!QCoreApplication::instance()) {
        QZ_LOG(lcKeychain) << "keychain: no application object to wait for the secret service";
        return false;
    }
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    job.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void logFailure(const char *what, const QString &service, const QString &account, const QKeychain::Job &job)
{
    QZ_LOG(lcKeychain) << QStringLiteral("keychain: %1 of \"%2\" / \"%3\" failed: %4 (%5)")
                              .arg(QLatin1String(what), service, account, job.errorString())
                              .arg(int(job.error()));
}

} // namespace

bool secretServiceOnBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusConnectionInterface *daemon = bus.interface();
    if (daemon->isServiceRegistered(kSecretsService).value())
        return true;
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kSecretsService);
}

ServiceLookup serviceRead(const QString &service, const QString &account)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(account);
    if (!runToEnd(job))
        return {};
    if (job.error() == QKeychain::NoError)
        return {true, job.textData()};
    if (job.error() == QKeychain::EntryNotFound)
        return {true, std::nullopt};
    logFailure("lookup", service, account, job);
    return {};
}

bool serviceWrite(const QString &service, const QString &account, const QString &password)
{
    QKeychain::WritePasswordJob job(service);
    job.setKey(account);
    job.setTextData(password);
    if (!runToEnd(job))
        return false;
    if (job.error() == QKeychain::NoError)
        return true;
    logFailure("storing", service, account, job);
    return false;
}

bool serviceRemove(const QString &service, const QString &account)
{
    QKeychain::DeletePasswordJob job(service);
    job.setKey(account);
    if (!runToEnd(job))
        return false;
    if (job.error() == QKeychain::NoError)
        return true;
    logFailure("deletion", service, account, job);
    return false;
}

} // namespace qz::keychain
