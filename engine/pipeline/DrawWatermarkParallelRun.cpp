// The batch run's record loop on workers. The observable run stays the one-image-at-a-time walk.
// Before the walk the watermark's graphics are loaded into the run's cache, and each worker gets
// a renderer, drawers, a graphic cache and a run state of its own made from the run's (same
// settings snapshot, same watermark state); every record is then decoded, resized, hashed, drawn,
// enhanced, searched for faces, made into a thumbnail and encoded ahead by a worker, which also
// writes the encoded output into a file of the output folder that no other program sees and
// flushes it (OutputStaging). A worker shows and counts nothing: its history lines are kept, and
// when the record's turn comes the main thread writes them, checks the digest, shows the alerts,
// puts the output in place with the duplicate alert and its backup, writes the thumbnail and
// counts, in input order. A record a worker could not read, draw or encode is reported at its turn
// with the worker's reason; the main thread never decodes a picture. When a graphic of the
// watermark cannot be loaded, the first record is worked on alone, so its alert (shown at its
// turn) stops the run before anything is written. Cancel and Stop discard what was done ahead:
// none of it stays on the disk. A run with one worker works the same way, one record at a time.
//
// While the main thread waits for a worker's image it keeps polling the progress panel, as it does
// between images, so the window repaints, scripting is answered and a Cancel ends the walk at
// once; an image under way is then dropped, and the walk does not wait for its worker (the pool is
// kept by RunWorkers until the worker is done; its decode or encode is given up, DecodeCancel).
// Workers admit an image only when its bytes fit in the process's decode budget (DecodeBudget), so
// the decoded frames of a run have a ceiling; the file's bytes count from before the file is read,
// and go when the worker is done with the image.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/DrawWatermarkRunState_p.h"
#include "engine/pipeline/OutputStaging.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/PipelineUtilities.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/pipeline/WorkerShare.h"
#include "engine/pipeline/wkmLogging.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/FramePool.h"
#include "platform/imageio/ImageSource.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/OuputProgressPanel.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace qz {

namespace {

// One record's work ahead: done once the worker finished it (ok or not).
struct Slot {
    QMutex mutex;
    QWaitCondition finished;
    bool done = false;
    bool ok = false;
    DrawWatermark::PreparedImage prepared;
};

// The progress panel shows the output in a 128-point square. Once a worker has encoded the output
// (or found that it is not written), the record keeps a copy twice that size for it instead of the
// whole picture, so the frames of the images waiting for their turn go back to the run's pool.
constexpr int kShownOutputSide = 256;
// The longest the main thread goes without polling the panel while it waits for a worker.
constexpr unsigned long kPollIntervalMs = 50;

void keepOnlyWhatThePanelShows(DrawWatermark::PreparedImage &prepared)
{
    QImage &output = prepared.output;
    if (output.isNull() || (prepared.encoded.isEmpty() && prepared.noRoom.isEmpty())
        || std::max(output.width(), output.height()) <= kShownOutputSide)
        return;
    // Drawn without smoothing by the panel: sampled the same way here.
    output = output.scaled(kShownOutputSide, kShownOutputSide, Qt::KeepAspectRatio, Qt::FastTransformation);
}

// Drops an image, its pixels before its bytes in the budget.
void dropPrepared(DrawWatermark::PreparedImage &prepared)
{
    DrawWatermark::PreparedImage gone = std::move(prepared);
    prepared = DrawWatermark::PreparedImage();
}

} // namespace

// A worker's renderer and run state, made from the run's before the walk (after its first image
// when a graphic is missing).
struct WorkerContext {
    std::unique_ptr<DrawWatermark> renderer;
    std::unique_ptr<DrawWatermark::RunState> run;
    QVariantMap iptc;
};

namespace {

// What the workers share with the walk. Each piece of work holds it (a WorkerShare of the run's
// keeper), so a worker still busy when the walk has ended finds it whole, and one left at the
// application's end frees none of it.
struct WalkShared {
    WalkShared(const QString &outputFolder, int workers)
        : staging(outputFolder)
        , frames(workers + 2)
    {
    }
    // Outputs written ahead, by record; those not placed go when the walk ends.
    OutputStaging staging;
    // One frame pool for the walk and its workers: a frame for each image a worker decodes and
    // draws (an image waiting for its turn keeps only its encoded bytes and the panel's copy), and
    // room for the ones the main thread works on itself. Pools of their own would each keep a
    // frame mapped while their worker waits.
    qz::FramePool frames;
    // Set when the walk ends: what is under way is dropped.
    std::atomic<bool> discard{false};
    QMutex contextMutex;
    std::vector<std::unique_ptr<WorkerContext>> contexts;
    std::vector<WorkerContext *> idle;
};

} // namespace

void DrawWatermark::walkListInParallel(const QVariantList &list, qint64 startAt, qint64 stopAt, RunState &run,
                                       int workers)
{
    OuputProgressPanel *panel = run.panel;
    const auto keeper = std::make_shared<qz::pipeline::WorkerShareKeeper>();
    const qz::pipeline::WorkerShare<WalkShared> shared(keeper, std::make_shared<WalkShared>(run.outputFolder, workers));
    outputStaging = &shared->staging;
    const qz::FramePool::Scope framePoolScope(&shared->frames);
    auto pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(workers);
    DecodeBudget &budget = DecodeBudget::shared();
    const qz::pipeline::RunWorkerHook hook = qz::pipeline::runWorkerHook();

    const auto makeContexts = [&]() {
        for (int i = 0; i < workers; ++i) {
            auto c = std::make_unique<WorkerContext>();
            c->renderer = std::make_unique<DrawWatermark>(m_settings);
            DrawWatermark &w = *c->renderer;
            w.logfile = logfile;
            w.outputStructureType = outputStructureType;
            w.total = total;
            w.startCounter = startCounter;
            w.wmkIOStype = wmkIOStype;
            w.authorMetaData = authorMetaData;
            w.faceAndSmiles = faceAndSmiles;
            w.globalColorSpace = globalColorSpace;
            w.stegoText = stegoText;
            w.stegoTextPW = stegoTextPW;
            w.sharpenFilter = sharpenFilter;
            w.graphicCache = graphicCache;
            if (attributedString)
                w.attributedString = std::make_shared<qz::AttributedString>(*attributedString);
            c->iptc = run.iptc ? *run.iptc : QVariantMap();
            c->run = std::make_unique<RunState>(run);
            c->run->iptc = &c->iptc;
            c->run->panel = nullptr;
            c->run->digests.clear();
            c->run->firstImage = false;
            c->run->stopWalk = false;
            c->run->decodeBudget = &budget;
            c->run->walkEnded = &shared->discard;
            if (run.templateText)
                c->run->templateText = std::make_shared<qz::AttributedString>(*run.templateText);
            shared->idle.push_back(c.get());
            shared->contexts.push_back(std::move(c));
        }
    };

    // The watermark's graphics go into the run's cache before the walk, and every worker starts
    // from it: the first image is worked on with the others. When a graphic cannot be loaded, the
    // first image is worked on alone, and stops the run with its alert before anything is written.
    const bool graphicMissing = m_settings.watermarkImages() && !loadRunGraphics(run);
    makeContexts();

    std::map<qsizetype, std::shared_ptr<Slot>> pending;
    // The first record worked on is the run's first image (the one whose missing graphic alerts).
    bool firstSubmitted = false;
    const auto submit = [&](qsizetype index, qint64 recordCounter) {
        auto slot = std::make_shared<Slot>();
        pending[index] = slot;
        const QVariantMap record = list.at(index).toMap();
        const quint64 ticket = budget.nextTicket();
        const bool firstImage = run.firstImage && !std::exchange(firstSubmitted, true);
        pool->start([shared, hook, slot, record, recordCounter, index, ticket, firstImage]() {
            if (hook)
                hook(recordCounter);
            bool ok = false;
            if (!shared->discard.load()) {
                WorkerContext *c = nullptr;
                {
                    const QMutexLocker lock(&shared->contextMutex);
                    c = shared->idle.back();
                    shared->idle.pop_back();
                }
                const qz::FramePool::Scope frameScope(&shared->frames);
                // Once the walk has ended, the decode or encode under way stops where it is and
                // gives its bytes back.
                const qz::DecodeCancel::Scope cancelScope(&shared->discard);
                DrawWatermark &w = *c->renderer;
                w.counter = quint64(recordCounter);
                w.abortNow = false;
                c->run->decodeTicket = ticket;
                c->run->firstImage = firstImage;
                // Whatever the worker found (an unreadable file, no bitmap, a failed encoding) is
                // reported at the record's turn with the worker's reason.
                QString failure;
                try {
                    w.prepareImage(record, *c->run, slot->prepared);
                    ok = slot->prepared.outcome != PreparedImage::Outcome::Abandoned && !shared->discard.load();
                    // The bytes go to the disk here too; the record's turn only puts them in
                    // place. Without that the turn writes them.
                    if (ok && !slot->prepared.encoded.isEmpty())
                        shared->staging.stage(index, slot->prepared.encoded);
                    if (ok)
                        keepOnlyWhatThePanelShows(slot->prepared);
                } catch (const std::exception &e) {
                    failure = QString::fromUtf8(e.what());
                } catch (...) {
                    failure = QStringLiteral("the work on the picture failed");
                }
                if (!failure.isEmpty()) {
                    QZ_LOG(lcPipeline) << QStringLiteral("worker: %1").arg(failure);
                    dropPrepared(slot->prepared);
                    slot->prepared.outcome = PreparedImage::Outcome::Failed;
                    slot->prepared.counter = recordCounter;
                    slot->prepared.failure = RunAccount::Reason::CannotProcess;
                    slot->prepared.failureDetail = failure;
                    ok = !shared->discard.load();
                } else if (!ok) {
                    dropPrepared(slot->prepared);
                }
                // What is left of the image is its encoded bytes, the panel's copy and what its
                // source said of the file (the turn shows it); the file's bytes go.
                if (slot->prepared.source)
                    slot->prepared.source->releaseData();
                slot->prepared.budget.release();
                const QMutexLocker lock(&shared->contextMutex);
                shared->idle.push_back(c);
            }
            const QMutexLocker lock(&slot->mutex);
            slot->ok = ok;
            slot->done = true;
            slot->finished.wakeAll();
        });
    };

    // Waits for the record's worker, polling the panel meanwhile as between images. False when a
    // Cancel came first: the record is not worked on.
    const auto waitForWorker = [&](Slot &slot) {
        QMutexLocker lock(&slot.mutex);
        while (!slot.done) {
            if (!panel) {
                slot.finished.wait(&slot.mutex);
                continue;
            }
            if (slot.finished.wait(&slot.mutex, kPollIntervalMs))
                continue;
            lock.unlock();
            panel->processPendingEvents();
            ctTime = currentTime();
            const bool canceled = panel->canceled();
            lock.relock();
            if (canceled && !slot.done)
                return false;
        }
        return true;
    };

    // At most `workers` images are ahead of the one whose turn it is, each in one frame of the
    // run's pool until it is written.
    const qsizetype window = qsizetype(workers);
    qsizetype submittedUpTo = -1;
    for (qsizetype index = 0; index < list.size(); ++index) {
        const QVariantMap record = list.at(index).toMap();
        const RecordTurn turn = recordTurn(record, startAt, stopAt, panel);
        if (turn == RecordTurn::Skip)
            continue;
        if (turn == RecordTurn::Stop)
            break;
        // The records ahead, each with the counter it will have when its turn comes; none ahead
        // of the first image while a graphic is missing.
        const qsizetype last = std::min(list.size() - 1, graphicMissing && run.firstImage ? index : index + window);
        for (qsizetype ahead = std::max(index, submittedUpTo + 1); ahead <= last; ++ahead) {
            const qint64 aheadCounter = qint64(counter) + (ahead - index);
            if (aheadCounter > stopAt)
                break;
            submit(ahead, aheadCounter);
            submittedUpTo = ahead;
        }
        std::shared_ptr<Slot> slot;
        if (const auto found = pending.find(index); found != pending.end()) {
            slot = found->second;
            pending.erase(found);
        }
        if (slot && !waitForWorker(*slot)) {
            // Cancelled while the image was under way: as at the poll before it, nothing of it
            // is shown or written.
            showCancelledAt(panel);
            break;
        }
        if (!slot || !slot->ok || slot->prepared.counter != qint64(counter)) {
            // Not taken ahead as its turn finds it (another counter): taken again by a worker now.
            static_cast<void>(shared->staging.take(index));   // what was written ahead of it goes
            submit(index, qint64(counter));
            slot = pending.at(index);
            pending.erase(index);
            if (!waitForWorker(*slot)) {
                showCancelledAt(panel);
                break;
            }
        }
        if (slot->ok && slot->prepared.counter == qint64(counter)) {
            slot->prepared.staged = shared->staging.take(index);
            commitPreparedImage(record, run, slot->prepared);
        } else {
            // The walk ended under the worker (it never does while the walk waits for it).
            static_cast<void>(shared->staging.take(index));
            break;
        }
        slot.reset();
        if (run.stopWalk)
            break;
    }
    // What was done ahead of a Cancel, a Stop or the end is dropped; nothing of it was written.
    // A worker still busy finishes against the shared state, which it holds, and writes nothing
    // ahead any more: the walk does not wait for it.
    shared->discard.store(true);
    budget.wakeWaiters();
    pool->clear();
    shared->staging.stop();
    pending.clear();
    outputStaging = nullptr;
    qz::pipeline::keepLeftoverWorkers(std::move(pool), keeper);
}

} // namespace qz
