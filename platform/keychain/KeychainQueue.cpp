/*
 * Runs password reads, stores and deletions one at a time from the event loop. A public call wraps
 * its work in a step and appends it to a process-wide queue; runNext starts the front step, and
 * the step's ended function frees the queue and schedules the next. Inside a step the secret
 * service is used when available and the private file otherwise. The answer is posted to the
 * caller's context before ended is called, so a step that never calls ended would block all later
 * ones.
 */
#include "platform/keychain/KeychainQueue.h"

#include "platform/keychain/Keychain.h"
#include "platform/keychain/KeychainFallback.h"
#include "platform/keychain/KeychainLog.h"
#include "platform/keychain/SecretFile.h"
#include "platform/keychain/SecretService.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <deque>

namespace qz {

namespace {

// One call of the queue: performs its work and calls the given function once it has ended.
using Step = std::function<void(std::function<void()> ended)>;

struct Queue {
    std::deque<Step> steps;
    // True from the start of a step until its ended function runs, which may be long after the
    // step itself has returned.
    bool running = false;
};

Queue &queue()
{
    static Queue q;
    return q;
}

void runNext()
{
    Queue &q = queue();
    // Surplus timers end here. Three calls in a row post three timers; if the first step waits for
    // the service, the other two find running set and return, and the ending step posts a new one.
    if (q.running || q.steps.empty())
        return;
    q.running = true;
    // Taken off the queue before it runs. This local is destroyed when runNext returns, perhaps
    // with a job still under way, so callbacks must hold copies of what they need.
    Step step = std::move(q.steps.front());
    q.steps.pop_front();
    step([] {
        queue().running = false;
        // The next call starts from the event loop, never inside the one that ended.
        QTimer::singleShot(0, QCoreApplication::instance(), &runNext);
    });
}

void enqueue(Step step)
{
    // Timers need the application object. Without it the step is dropped: no work is performed and
    // done is not called.
    if (!QCoreApplication::instance()) {
        QZ_LOG(lcKeychain) << "keychain: no application object to answer later";
        return;
    }
    queue().steps.push_back(std::move(step));
    QTimer::singleShot(0, QCoreApplication::instance(), &runNext);
}

// Calls the answer from the event loop when the context still exists.
template<typename Answer>
void answerLater(QObject *context, Answer answer)
{
    if (!context)
        return;
    QMetaObject::invokeMethod(context, std::move(answer), Qt::QueuedConnection);
}

} // namespace

void readPasswordForServiceAccountLater(const QString &service, const QString &account, QObject *context,
                                        std::function<void(bool, const std::optional<QString> &)> done)
{
    // The QPointer turns null when the context dies. The queued work is still carried out then;
    // just the answer is dropped.
    const QPointer<QObject> guarded(context);
    enqueue([service, account, guarded, done = std::move(done)](std::function<void()> ended) {
        const auto answer = [guarded, done, ended](bool ok, std::optional<QString> password) {
            if (done)
                answerLater(guarded.data(), [done, ok, password] { done(ok, password); });
            ended();
        };
        // Asked when the step runs, not when the call was made.
        if (secretServiceAvailable()) {
            keychain::serviceReadLater(service, account, [answer, service, account](const keychain::ServiceLookup &found) {
                const keychain::ServiceLookup completed = keychain::completedLookup(found, service, account);
                answer(completed.ok, completed.password);
            });
        } else {
            const keychain::SecretFile::Lookup found = keychain::SecretFile(secretFilePath()).read(service, account);
            answer(found.ok, found.password);
        }
    });
}

void setPasswordForServiceAccountLater(const QString &service, const QString &account, const QString &password,
                                       QObject *context, std::function<void(bool)> done)
{
    const QPointer<QObject> guarded(context);
    enqueue([service, account, password, guarded, done = std::move(done)](std::function<void()> ended) {
        const auto answer = [guarded, done, ended](bool stored) {
            if (done)
                answerLater(guarded.data(), [done, stored] { done(stored); });
            ended();
        };
        if (secretServiceAvailable()) {
            // A successful store removes the file's copy, so that an outdated password does not
            // stay behind there. The result of that removal does not change the answer.
            keychain::serviceWriteLater(service, account, password, [answer, service, account, password](bool stored) {
                if (stored)
                    static_cast<void>(keychain::removeFromFile(service, account));   // stored either way
                answer(stored || keychain::storeInFileInstead(service, account, password));
            });
        } else
            answer(keychain::SecretFile(secretFilePath()).write(service, account, password));
    });
}

void deletePasswordForServiceAccountLater(const QString &service, const QString &account, QObject *context,
                                          std::function<void(bool)> done)
{
    const QPointer<QObject> guarded(context);
    enqueue([service, account, guarded, done = std::move(done)](std::function<void()> ended) {
        const auto answer = [guarded, done, ended](bool deleted) {
            if (done)
                answerLater(guarded.data(), [done, deleted] { done(deleted); });
            ended();
        };
        if (secretServiceAvailable()) {
            // The file is cleared first and its result kept until the service answers. Both must
            // succeed: false from the file gives done(false) even when the service deleted its
            // item.
            const bool goneFromFile = keychain::removeFromFile(service, account);
            keychain::serviceRemoveLater(service, account,
                                         [answer, goneFromFile](bool deleted) { answer(deleted && goneFromFile); });
        } else
            answer(keychain::SecretFile(secretFilePath()).remove(service, account));
    });
}

} // namespace qz
