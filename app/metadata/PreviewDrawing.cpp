#include "app/metadata/PreviewDrawing.h"

#include "app/metadata/AppMetadataLog.h"
#include "app/metadata/PictureRefusal.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qz {

namespace {
// In whole megabytes, rounded up: a picture just past the budget does not read as within it.
qint64 megabytes(qint64 bytes)
{
    return (bytes + (qint64(1) << 20) - 1) >> 20;
}

// Why a load gave no picture, in the windows' words: `sized`, where its size stands in the way,
// else the image layer's reason for the read that failed; empty for a picture, and for a load
// given up (which has no reason).
QString refusalOf(const DrawWatermark::PreviewSource &loaded, const QString &sized)
{
    const QString why = sized.isEmpty() ? loaded.error : sized;
    return loaded.image.isNull() && !why.isEmpty() ? pictureRefusalText(why) : QString();
}
} // namespace

PreviewWorker::PreviewWorker(const DrawWatermarkSettings &settings, std::shared_ptr<QuazelFiltering> filter,
                             const std::atomic<bool> &dropped)
    : m_renderer(std::make_unique<DrawWatermark>(settings))
    , m_filter(std::move(filter))
    , m_dropped(dropped)
{
}

PreviewWorker::~PreviewWorker()
{
    // The renderer's pictures go before their bytes are given back.
    m_renderer.reset();
    m_lease.release();
}

bool PreviewWorker::admit(qint64 bytes)
{
    if (dropped())
        return false;
    // One picture's bytes at a time: a worker never waits for more while it holds some.
    m_lease.release();
    m_lease = WindowDecodeLease::admit(bytes, &m_dropped);
    return bool(m_lease);
}

bool PreviewWorker::admitFile(const QString &path)
{
    if (dropped())
        return false;
    m_lease.release();
    m_lease = WindowDecodeLease::admitFile(qz::ImageSource::openingCost(path), &m_dropped);
    return bool(m_lease);
}

DrawWatermark::PreviewSource PreviewWorker::load(const QString &path, bool &resize, double &width, double &height)
{
    if (dropped())
        return {};
    m_refusal.clear();
    const bool reducedAsked = resize;
    // A newer request for the view, or the application's end, gives the decode up where it is.
    const DecodeCancel::Scope giveUp(&m_dropped);
    if (!admitFile(path))
        return {};
    const qint64 limit = DecodeBudget::shared().limit();
    qint64 needed = 0;
    // The file's bytes are raised to the picture's once they fit; a picture that needs more than
    // the whole budget keeps only its file's, and is read again for a smaller decode.
    const auto raiseWithin = [this, limit, &needed](qint64 bytes) {
        needed = bytes;
        return bytes <= limit && m_lease.raise(bytes, &m_dropped);
    };
    DrawWatermark::PreviewSource loaded = DrawWatermark::loadPreviewSource(path, resize, width, height, raiseWithin);
    // The long side made smaller by the square root of what is too much, with room to spare for
    // the parts that do not shrink with it; again while the decode's steps leave it too large.
    // A picture the run could not decode whole either has no preview.
    const qint64 storedWidth = loaded.metadata.value(kCGImagePropertyPixelWidth).toLongLong();
    const qint64 storedHeight = loaded.metadata.value(kCGImagePropertyPixelHeight).toLongLong();
    const double stored = double(std::max(storedWidth, storedHeight));
    QString tooLarge;
    const bool decodable = ImageSource::decodedSizeAllowed(storedWidth, storedHeight, 4, &tooLarge);
    for (int attempt = 0; decodable && attempt < 4 && loaded.image.isNull() && needed > limit && !dropped();
         ++attempt) {
        const double side = std::floor((resize ? std::max(width, height) : stored)
                                       * std::sqrt(0.8 * double(limit) / double(needed)));
        if (side < 1)
            break;
        if (attempt == 0)
            QZ_LOG(lcAppMetadata) << QStringLiteral("Preview of %1 drawn smaller: the whole picture does not fit in "
                                                    "the memory set aside for pictures")
                                         .arg(path);
        resize = true;
        width = side;
        height = side;
        loaded = DrawWatermark::loadPreviewSource(path, resize, width, height, raiseWithin);
    }
    if (dropped())
        return {};
    QString sized;
    if (loaded.image.isNull() && storedWidth > 0 && storedHeight > 0) {
        if (needed > limit) {
            // The budget refused it at every size tried (a picture not decoded whole is not tried
            // smaller: its size is what stands in the way).
            sized = decodable ? QStringLiteral("the image is too large to decode (%1 x %2): it needs %3 MB of memory, "
                                               "more than the %4 MB set aside for pictures")
                                    .arg(storedWidth)
                                    .arg(storedHeight)
                                    .arg(megabytes(needed))
                                    .arg(megabytes(limit))
                              : tooLarge;
        } else if (!decodable && !reducedAsked) {
            // The image layer does not decode it whole.
            sized = tooLarge;
        }
    }
    m_refusal = refusalOf(loaded, sized);
    return loaded;
}

DrawWatermark::PreviewSource PreviewWorker::loadForOutput(const QString &path, bool resize, double width,
                                                          double height)
{
    if (dropped())
        return {};
    m_refusal.clear();
    const DecodeCancel::Scope giveUp(&m_dropped);
    if (!admitFile(path))
        return {};
    DrawWatermark::PreviewSource loaded = DrawWatermark::loadPreviewSource(
        path, resize, width, height, [this](qint64 bytes) { return m_lease.raise(bytes, &m_dropped); });
    if (dropped())
        return {};
    // Never made smaller: a picture the image layer does not decode whole has no output.
    const qint64 storedWidth = loaded.metadata.value(kCGImagePropertyPixelWidth).toLongLong();
    const qint64 storedHeight = loaded.metadata.value(kCGImagePropertyPixelHeight).toLongLong();
    QString tooLarge;
    const bool whole = !loaded.image.isNull() || resize || storedWidth <= 0 || storedHeight <= 0
        || ImageSource::decodedSizeAllowed(storedWidth, storedHeight, 4, &tooLarge);
    m_refusal = refusalOf(loaded, whole ? QString() : tooLarge);
    return loaded;
}

QImage fittedForShowing(const QImage &drawn, const QSize &box)
{
    const QSize room = box.expandedTo(QSize(kLeastShownSide, kLeastShownSide));
    if (drawn.isNull() || (drawn.width() <= room.width() && drawn.height() <= room.height()))
        return drawn;
    return drawn.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

DrawnPreview PreviewDrawing::drawPreview(PreviewWorker &worker, const PreviewRequest &request)
{
    DrawnPreview result;
    bool resize = request.resize;
    double width = request.resizeWidth;
    double height = request.resizeHeight;
    DrawWatermark::PreviewSource loaded = worker.load(request.path, resize, width, height);
    if (loaded.image.isNull() || worker.dropped()) {
        result.refusal = worker.refusal();
        return result;
    }
    QImage drawn;
    QVariantMap additions = request.iptc.value_or(QVariantMap());
    worker.renderer().copyPreviewImageForLoadedSource(std::move(loaded), request.path, request.watermark,
                                                      &worker.filter(), request.iptc ? &additions : nullptr,
                                                      request.total, request.outputFormat, &drawn, resize, width,
                                                      height);
    if (drawn.isNull() || worker.dropped())
        return result;
    result.drawnSize = drawn.size();
    result.image = fittedForShowing(drawn, request.shownSize);
    return result;
}

void PreviewDrawing::draw(PreviewRequest request, std::function<void(DrawnPreview)> show)
{
    start<DrawnPreview>([request = std::move(request)](PreviewWorker &worker) { return drawPreview(worker, request); },
                        std::move(show));
}

} // namespace qz
