#pragma once

// The preview of a watermark on a picture, as a window shows it: decoded and drawn on a worker
// with a renderer of its own (made from the settings as they are when the preview is asked for),
// fitted into the box it is shown in, and handed back on the main thread finished; the main thread
// only shows it. The latest start wins, as with BackgroundLoad: a preview asked for again drops
// the one under way (not begun: never started; waiting for memory: given up; drawn: not shown).
//
// What a worker reads, decodes and draws counts in the process's decode budget (DecodeBudget),
// beside the images of a run, as a window's picture (WindowDecodeLease: windows decode a large
// picture one at a time): a preview reads the picture's file only once the file's bytes fit there,
// decodes it once the picture's bytes fit, and gives them back once only the picture it shows is
// left.
//
//   m_preview.draw(request, [this](DrawnPreview drawn) { view->setImage(drawn.image); });
//
//   m_preview.start<QList<QImage>>([path](PreviewWorker &worker) {         // worker thread
//       bool resize = true;
//       double width = 300, height = 200;   // made smaller when the whole picture does not fit
//       DrawWatermark::PreviewSource loaded = worker.load(path, resize, width, height);
//       ... worker.renderer().copyPreviewImageForSrcImage(..., resize, 0, width, height) ...
//   }, [this](QList<QImage> cells) { ... });                              // main thread
//
// start(), draw(), cancel() and isDrawing() are called on the main thread.

#include "app/metadata/BackgroundLoad.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/WindowDecodeLease.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/QuazelFiltering.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qz {

// What the work of one preview has to itself on its worker.
class PreviewWorker
{
public:
    PreviewWorker(const DrawWatermarkSettings &settings, std::shared_ptr<QuazelFiltering> filter,
                  const std::atomic<bool> &dropped);
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker &) = delete;
    PreviewWorker &operator=(const PreviewWorker &) = delete;

    DrawWatermark &renderer() { return *m_renderer; }
    QuazelFiltering &filter() { return *m_filter; }
    // True once the preview is no longer wanted: what it makes is not shown.
    bool dropped() const { return m_dropped.load(); }

    // The picture at the path decoded as DrawWatermark::loadPreviewSource does: its file read once
    // the file's bytes fit in the decode budget, decoded once the picture's fit; a null image when
    // the preview was dropped meanwhile or the file cannot be read. A picture whose preview needs
    // more than the whole budget is decoded smaller, as an output resized to fit it would be: the
    // resize box is then changed to that one, and the drawing uses it too. The bytes are held
    // until the work ends.
    DrawWatermark::PreviewSource load(const QString &path, bool &resize, double &width, double &height);
    // The same for an output that is written (saved, mailed, copied): never made smaller. A
    // picture whose bytes are more than the whole budget waits until nothing else is held there
    // and is then decoded alone, as in a run.
    DrawWatermark::PreviewSource loadForOutput(const QString &path, bool resize, double width, double height);
    // Holds the bytes in the decode budget until the work ends (for drawing on a picture decoded
    // before); false when the preview was dropped while it waited. A worker holds one picture's
    // bytes at a time: what it held before goes back first.
    bool admit(qint64 bytes);
    // Why the last load gave no picture (PictureRefusal.h): the file cannot be opened or decoded,
    // or the picture is too large (the image layer does not decode it, or its drawing needs more
    // than the whole decode budget at any size); empty when it gave one or was given up.
    QString refusal() const { return m_refusal; }

private:
    std::unique_ptr<DrawWatermark> m_renderer;
    std::shared_ptr<QuazelFiltering> m_filter;
    // The file's bytes, before it is read, and then the picture's.
    bool admitFile(const QString &path);

    const std::atomic<bool> &m_dropped;
    WindowDecodeLease m_lease;
    QString m_refusal;
};

// What the common preview draws: the watermark on the picture at the path, as the run writes it.
struct PreviewRequest {
    QString path;
    QVariantMap watermark;   // empty: none
    std::optional<QVariantMap> iptc;
    QString outputFormat;
    quint64 total = 1;
    bool resize = false;
    double resizeWidth = 0;
    double resizeHeight = 0;
    // The box the preview is shown in, in device pixels (fittedForShowing).
    QSize shownSize;
};

struct DrawnPreview {
    QImage image;      // fitted into the shown size; null when the picture could not be drawn
    QSize drawnSize;   // the output's own size, as the run writes it
    QString refusal;   // with no image: why (PreviewWorker::refusal)
};

// The drawn output as a preview shown in the box (device pixels) keeps it: fitted into the box,
// its aspect kept, never enlarged. A box is taken as at least kLeastShownSide square, so that a
// window made larger stays sharp and an output up to that size is kept as drawn.
constexpr int kLeastShownSide = 2048;
QImage fittedForShowing(const QImage &drawn, const QSize &box);

class PreviewDrawing
{
public:
    PreviewDrawing() = default;
    PreviewDrawing(const PreviewDrawing &) = delete;
    PreviewDrawing &operator=(const PreviewDrawing &) = delete;

    // Runs the work on a worker and shows its result on the main thread, unless a later start or
    // cancel() came first. The worker's renderer and filter are made from the settings of now.
    template <typename Result>
    void start(std::function<Result(PreviewWorker &)> work, std::function<void(Result)> show)
    {
        const DrawWatermarkSettings settings = DrawWatermarkSettings::captureShared();
        auto filter = std::make_shared<QuazelFiltering>();
        m_load.startWatched<Result>(
            [settings, filter, work = std::move(work)](const std::atomic<bool> &dropped) {
                // The renderer is let go as the rest of the load: kept once the end gave it up.
                const auto worker = BackgroundLoad::share(std::make_shared<PreviewWorker>(settings, filter, dropped));
                return work(*worker);
            },
            std::move(show));
    }
    // The common preview: the request drawn (drawPreview) and shown.
    void draw(PreviewRequest request, std::function<void(DrawnPreview)> show);

    void cancel() { m_load.cancel(); }
    // True from a start until its result was shown or dropped.
    bool isDrawing() const { return m_load.isLoading(); }

    // The request drawn with the worker's renderer (on the worker).
    static DrawnPreview drawPreview(PreviewWorker &worker, const PreviewRequest &request);

private:
    BackgroundLoad m_load;
};

} // namespace qz
