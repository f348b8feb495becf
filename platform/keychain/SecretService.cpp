/*
 * Reads, stores and deletes passwords through QtKeychain jobs, and asks the session bus whether a
 * secret service can be had. The waiting functions keep their job on the stack and run it to its
 * end in a nested event loop. The Later functions allocate a job that deletes itself and passes
 * its outcome to a callback. In both forms the outcome is read from the job's error after it has
 * finished, and failures are logged here, so callers get just a result.
 */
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
    // A false return means the job never ran and its error says nothing, so callers must return
    // before looking at it.
    if (!QCoreApplication::instance()) {
        QZ_LOG(lcKeychain) << "keychain: no application object to wait for the secret service";
        return false;
    }
    // The job lives on the caller's stack; deleting itself would free memory that was never
    // allocated on the heap.
    job.setAutoDelete(false);
    // Keeps QtKeychain from falling back to its own plain text storage; callers must learn of the
    // failure instead.
    job.setInsecureFallback(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    job.start();
    // If the job finished inside start, quit came before the loop ran and had no effect; entering
    // the loop then would wait forever. User input is held back meanwhile, but other events, such
    // as timers, still run during the wait.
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

// Starts the job, deleted after its end, and hands it to the callback when it has ended.
void startAlone(QKeychain::Job *job, std::function<void(QKeychain::Job &)> ended)
{
    // The job is freed after finished has been emitted, so the callback may use its reference
    // during the call but must not keep it.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [ended = std::move(ended)](QKeychain::Job *finished) { ended(*finished); });
    job->start();
}

} // namespace

bool secretServiceOnBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusConnectionInterface *daemon = bus.interface();
    // An invalid reply gives false here and leads on to the second question.
    if (daemon->isServiceRegistered(kSecretsService).value())
        return true;
    // A service that is installed but not yet started is not registered, yet the bus can start it
    // on demand, so it counts as present.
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
    // A missing entry is an answer, ok without a password. Other errors give ok false, so that
    // callers can tell "none" from "unknown".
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
    // A missing entry counts as a failure here and is logged, unlike in serviceRemoveLater.
    if (job.error() == QKeychain::NoError)
        return true;
    logFailure("deletion", service, account, job);
    return false;
}

void serviceReadLater(const QString &service, const QString &account, std::function<void(const ServiceLookup &)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    // Each way out calls done exactly once; the keychain queue relies on this to go on to its next
    // step. The cast holds because the job made above is a ReadPasswordJob.
    startAlone(job, [service, account, done = std::move(done)](QKeychain::Job &ended) {
        if (ended.error() == QKeychain::NoError)
            return done({true, static_cast<QKeychain::ReadPasswordJob &>(ended).textData()});
        if (ended.error() == QKeychain::EntryNotFound)
            return done({true, std::nullopt});
        logFailure("lookup", service, account, ended);
        done({});
    });
}

void serviceWriteLater(const QString &service, const QString &account, const QString &password,
                       std::function<void(bool)> done)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setTextData(password);
    startAlone(job, [service, account, done = std::move(done)](QKeychain::Job &ended) {
        if (ended.error() != QKeychain::NoError)
            logFailure("storing", service, account, ended);
        done(ended.error() == QKeychain::NoError);
    });
}

void serviceRemoveLater(const QString &service, const QString &account, std::function<void(bool)> done)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    startAlone(job, [service, account, done = std::move(done)](QKeychain::Job &ended) {
        // A missing entry counts as gone, since the caller's aim is reached.
        const bool gone = ended.error() == QKeychain::NoError || ended.error() == QKeychain::EntryNotFound;
        if (!gone)
            logFailure("deletion", service, account, ended);
        done(gone);
    });
}

} // namespace qz::keychain
