#include "app/sharing/UserExports.h"

#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/PreviewDrawing.h"
#include "app/sharing/SharingLog.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "platform/imageio/DecodeCancel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace qz::shell {

namespace {

// Where a request is: drawn on the worker, its data being put in place, its work ended (to be
// handed over), or given up by the application's end.
enum class Stage { Drawing, Writing, Ended, GivenUp };

struct Job {
    Job(UserExports::Request asked, DrawWatermarkSettings snapshot)
        : request(std::move(asked))
        , settings(std::move(snapshot))
    {
    }
    const UserExports::Request request;
    const DrawWatermarkSettings settings;
    const std::shared_ptr<QuazelFiltering> filter = std::make_shared<QuazelFiltering>();
    // Raised when the request gives way to a later Copy, or is given up at the application's end.
    std::atomic<bool> dropped{false};
    // Under g_stageMutex; `made` is set on the worker before the stage becomes Ended.
    Stage stage = Stage::Drawing;
    UserExports::Made made;
};

std::atomic<bool> g_finishing{false};

// How long the end waits at a time before it lets the windows paint again.
constexpr int kEndSliceMs = 100;

// Guards the stages of the requests; woken when a request's work ends or its data has been put
// in place.
QMutex g_stageMutex;
QWaitCondition g_stageChanged;

// The requests not yet delivered, told or given way, in the order asked (main thread).
std::vector<std::shared_ptr<Job>> &underWayJobs()
{
    static std::vector<std::shared_ptr<Job>> jobs;
    return jobs;
}

QThreadPool &exportWorkers()
{
    // Not destroyed at exit: a request left by the end may still be drawn.
    static QThreadPool *workers = [] {
        auto *made = new QThreadPool;
        // One at a time: each request is finished in turn, and the decode budget has them one
        // after another rather than side by side.
        made->setMaxThreadCount(1);
        // A request given up at the end counts as work still running there (main() does not wait
        // for a decoder that cannot be given up).
        BackgroundLoad::finishWithApplication(*made);
        return made;
    }();
    return *workers;
}

// On the worker: whether the request may put its data in place; false once it was given up.
bool beginWrite(Job &job)
{
    const QMutexLocker lock(&g_stageMutex);
    if (job.stage == Stage::GivenUp)
        return false;
    job.stage = Stage::Writing;
    return true;
}

// On the worker: the request's work (and its write) ended with what it made.
void endWork(Job &job, const UserExports::Made &made)
{
    const QMutexLocker lock(&g_stageMutex);
    job.made = made;
    if (job.stage != Stage::GivenUp)
        job.stage = Stage::Ended;
    g_stageChanged.wakeAll();
}

bool ended(const Job &job)
{
    const QMutexLocker lock(&g_stageMutex);
    return job.stage == Stage::Ended;
}

// At the end: gives the request up, unless its work has ended or its data is being put in place
// (then waits for that). True when it was given up.
bool giveUp(Job &job)
{
    QMutexLocker lock(&g_stageMutex);
    while (job.stage == Stage::Writing)
        g_stageChanged.wait(&g_stageMutex);
    if (job.stage == Stage::Ended)
        return false;
    job.stage = Stage::GivenUp;
    job.dropped = true;
    return true;
}

// Waits up to `msecs` for the request's work to end.
void waitForWork(const Job &job, int msecs)
{
    QMutexLocker lock(&g_stageMutex);
    if (job.stage != Stage::Ended)
        g_stageChanged.wait(&g_stageMutex, QDeadlineTimer(msecs));
}

void deliver(const Job &job)
{
    if (job.request.deliver && !job.dropped.load())
        job.request.deliver(job.made);
}

// Hands over the requests whose work ended, in the order asked: none before an earlier one.
void deliverEnded()
{
    // A delivery that shows an alert serves events: the requests after it wait for it.
    static bool delivering = false;
    if (delivering)
        return;
    delivering = true;
    const auto done = qScopeGuard([] { delivering = false; });
    auto &jobs = underWayJobs();
    while (!jobs.empty() && ended(*jobs.front())) {
        const std::shared_ptr<Job> job = jobs.front();
        jobs.erase(jobs.begin());
        deliver(*job);
    }
}

} // namespace

void UserExports::start(Request request)
{
    auto &jobs = underWayJobs();
    if (request.kind == Kind::Copy) {
        // The clipboard holds one picture: the one copied last.
        std::erase_if(jobs, [](const std::shared_ptr<Job> &earlier) {
            if (earlier->request.kind != Kind::Copy)
                return false;
            earlier->dropped = true;
            return true;
        });
    }
    auto job = std::make_shared<Job>(std::move(request), DrawWatermarkSettings::captureShared());
    jobs.push_back(job);
    exportWorkers().start([job = BackgroundLoad::share(job)] {
        Made made;
        if (!job->dropped.load()) {
            const DecodeCancel::Scope giveUp(&job->dropped);
            const auto worker = BackgroundLoad::share(
                std::make_shared<PreviewWorker>(job->settings, job->filter, job->dropped));
            made = job->request.work(*worker);
        }
        if (job->request.write && !made.data.isEmpty() && beginWrite(*job))
            made.written = job->request.write(made.data, &made.error);
        endWork(*job, made);
        if (QCoreApplication *application = QCoreApplication::instance(); application && !job->dropped.load())
            QMetaObject::invokeMethod(application, &deliverEnded, Qt::QueuedConnection);
    });
}

int UserExports::underWay(const void *asker)
{
    const auto &jobs = underWayJobs();
    return int(std::count_if(jobs.begin(), jobs.end(), [asker](const std::shared_ptr<Job> &job) {
        return !asker || job->request.asker == asker;
    }));
}

bool UserExports::finishing()
{
    return g_finishing.load();
}

bool UserExports::finishAll(int waitMs, const std::function<void(const Request &waitedFor)> &waiting)
{
    g_finishing = true;
    const auto finished = qScopeGuard([] { g_finishing = false; });
    auto &jobs = underWayJobs();
    if (!jobs.empty()) {
        QZ_LOG(lcSharing) << QStringLiteral("Finishing %1 watermarked image(s) asked for before the application ends")
                                 .arg(jobs.size());
        const QDeadlineTimer deadline(waitMs);
        for (;;) {
            deliverEnded();
            // The first request whose work has not ended (those before it wait for a delivery
            // under way, which shows an alert: they are handed over below).
            const auto found = std::find_if(jobs.begin(), jobs.end(), [](const std::shared_ptr<Job> &job) {
                return !ended(*job);
            });
            if (found == jobs.end() || deadline.hasExpired())
                break;
            const std::shared_ptr<Job> next = *found;
            if (waiting)
                waiting(next->request);
            waitForWork(*next, int(std::clamp<qint64>(deadline.remainingTime(), 0, kEndSliceMs)));
        }
    }
    const std::vector<std::shared_ptr<Job>> left = std::exchange(jobs, {});
    for (const std::shared_ptr<Job> &job : left) {
        if (!giveUp(*job)) {
            // Done after all: its data was being put in place, its work ended with the deadline, or it
            // waited behind a delivery under way.
            deliver(*job);
        } else if (job->request.notDone) {
            job->request.notDone();
        }
    }
    return std::none_of(left.begin(), left.end(), [](const std::shared_ptr<Job> &job) { return job->dropped.load(); });
}

} // namespace qz::shell
