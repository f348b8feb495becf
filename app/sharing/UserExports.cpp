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
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace qz::shell {

namespace {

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
};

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

// Takes the job out of those under way; false when it was no longer there.
bool takeOut(const std::shared_ptr<Job> &job)
{
    auto &jobs = underWayJobs();
    const auto found = std::find(jobs.begin(), jobs.end(), job);
    if (found == jobs.end())
        return false;
    jobs.erase(found);
    return true;
}

void delivered(const std::shared_ptr<Job> &job, const UserExports::Made &made)
{
    if (!takeOut(job) || job->dropped.load())
        return;
    if (job->request.deliver)
        job->request.deliver(made);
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
    exportWorkers().start([job] {
        Made made;
        if (!job->dropped.load()) {
            const DecodeCancel::Scope giveUp(&job->dropped);
            PreviewWorker worker(job->settings, job->filter, job->dropped);
            made = job->request.work(worker);
        }
        if (QCoreApplication *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, [job, made] { delivered(job, made); }, Qt::QueuedConnection);
    });
}

int UserExports::underWay(const void *asker)
{
    const auto &jobs = underWayJobs();
    return int(std::count_if(jobs.begin(), jobs.end(), [asker](const std::shared_ptr<Job> &job) {
        return !asker || job->request.asker == asker;
    }));
}

bool UserExports::finishAll(int waitMs)
{
    auto &jobs = underWayJobs();
    if (!jobs.empty()) {
        QZ_LOG(lcSharing) << QStringLiteral("Finishing %1 watermarked image(s) asked for before the application ends")
                                 .arg(jobs.size());
        const QDeadlineTimer deadline(waitMs);
        // Wakes the wait below at the deadline; a delivery wakes it before.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(waitMs);
        while (!jobs.empty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // A delivery that came with the deadline still counts.
        QCoreApplication::processEvents();
    }
    const std::vector<std::shared_ptr<Job>> left = std::exchange(jobs, {});
    for (const std::shared_ptr<Job> &job : left) {
        job->dropped = true;
        if (job->request.notDone)
            job->request.notDone();
    }
    return left.empty();
}

} // namespace qz::shell
