// The renderer's resizing and output-bitmap steps and its path utility; the computations live in
// OutputSizing and OutputBitmap.

#include "DrawWatermark.h"

#include "OutputBitmap.h"
#include "OutputSizing.h"
#include "PipelineUtilities.h"

#include "engine/metadata/OutputMetaData.h"
#include "engine/pipeline/PipelineLog.h"
#include "platform/graphics/CgContext.h"
#include "platform/imageio/FrameScaling.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"

namespace qz {

namespace {

void recordSource(DrawWatermark &renderer, const OutputBitmap::SourceInfo &info)
{
    renderer.width = info.width;
    renderer.height = info.height;
    renderer.srcColorSpace = info.colorSpace;
    renderer.compSize = info.compSize;
}

} // namespace

int DrawWatermark::getSrcImageData(const QImage &image)
{
    return getSrcImageData(image, QVariantMap());
}

int DrawWatermark::getSrcImageData(const QImage &image, const QVariantMap &properties)
{
    if (image.isNull())
        return OutputBitmap::ColorModelUnknown;
    const OutputBitmap::SourceInfo info = OutputBitmap::sourceInfo(image, properties);
    recordSource(*this, info);
    return info.colorModel;
}

QRectF DrawWatermark::setupResizing(const QRectF &rect, bool isResizing, qint64 resizeType, double resizeWidth,
                                    double resizeHeight)
{
    bool badType = false;
    const OutputSizing::Result size =
        OutputSizing::outputSize(width, height, orientation, isResizing, resizeType, resizeWidth, resizeHeight, &badType);
    if (badType)
        QZ_LOG(lcPipeline) << QStringLiteral("bad rsize type");
    outputWidth = size.outputWidth;
    outputHeigh = size.outputHeigh;
    return QRectF(rect.topLeft(), size.displaySize);
}

std::unique_ptr<qz::CgContext> DrawWatermark::newBITMAP(const QRectF &rect, int colorModel, QImage srcImage)
{
    Q_UNUSED(colorModel)
    const int bitmapWidth = int(rect.width());
    const int bitmapHeight = int(rect.height());
    if (srcImage.isNull() || bitmapWidth < 1 || bitmapHeight < 1) {
        QZ_LOG(lcPipeline) << QStringLiteral("newBITMAP: no source image or an empty rectangle");
        return nullptr;
    }
    QColorSpace space = OutputBitmap::bitmapColorSpace(srcColorSpace, compSize, globalColorSpace);
    // The source goes on without a copy when the caller handed it over; the second try needs it
    // only when the first failed for want of memory, and then fails as well.
    const QImage kept = srcImage.isDetached() ? QImage() : srcImage;
    QImage upright = OutputBitmap::scaledUpright(std::move(srcImage), int(outputWidth), int(outputHeigh),
                                                 orientation, space);
    srcImage = kept;
    if (upright.isNull() && !srcImage.isNull()) {
        QZ_LOG(lcPipeline) << QStringLiteral("2nd bitmap - srcColorSpace not supported?");
        space = globalColorSpace.isValid() ? globalColorSpace : OutputBitmap::deviceRGB();
        upright = OutputBitmap::scaledUpright(srcImage, int(outputWidth), int(outputHeigh),
                                              orientation, space);
        if (upright.isNull())
            return nullptr;
    }
    // The usual case: the rectangle is the output at the origin.
    if (rect.topLeft() == QPointF(0, 0) && upright.size() == QSize(bitmapWidth, bitmapHeight))
        return qz::CgContext::createWithImage(std::move(upright));
    auto context = qz::CgContext::createBitmap(bitmapWidth, bitmapHeight);
    if (!context)
        return nullptr;
    context->drawImage(QRectF(rect.topLeft(), QSizeF(upright.size())), upright);
    return context;
}

namespace {

// How a run decodes image 0 of a source: the stored size, the output size (stored terms) and the
// longer side asked of the decoder (0: the whole image).
struct RunDecode {
    quint64 storedWidth = 0;
    quint64 storedHeight = 0;
    double outputWidth = 0;
    double outputHeigh = 0;
    int minLongSide = 0;
};

RunDecode runDecode(const DrawWatermarkSettings &s, bool looksForFaces, const QVariantMap &properties)
{
    RunDecode d;
    d.storedWidth = properties.value(qz::kCGImagePropertyPixelWidth).toULongLong();
    d.storedHeight = properties.value(qz::kCGImagePropertyPixelHeight).toULongLong();
    d.outputWidth = double(d.storedWidth);
    d.outputHeigh = double(d.storedHeight);
    if (!s.resizingPictures() || d.storedWidth == 0 || d.storedHeight == 0)
        return d;
    // The size setupResizing will give the output (an unknown resize type included).
    const OutputSizing::Result size =
        OutputSizing::outputSize(d.storedWidth, d.storedHeight, DrawWatermarkMetaData::orientation(properties), true,
                                 s.resizeType(), s.resizingWidth(), s.resizingHeight());
    d.outputWidth = size.outputWidth;
    d.outputHeigh = size.outputHeigh;
    // Thumbnails and the face search need the whole picture.
    if (!s.thumbnails() && !looksForFaces)
        d.minLongSide =
            OutputSizing::reducedDecodeLongSide(d.storedWidth, d.storedHeight, d.outputWidth, d.outputHeigh);
    return d;
}

} // namespace

QImage DrawWatermark::decodeRunImage(const qz::ImageSource &source, const QVariantMap &properties) const
{
    return source.createImageAtIndex(0, runDecode(m_settings, runLooksForFaces(), properties).minLongSide);
}

qint64 DrawWatermark::runImageBytes(const qz::ImageSource &source, const QVariantMap &properties) const
{
    const DrawWatermarkSettings &s = m_settings;
    const RunDecode d = runDecode(s, runLooksForFaces(), properties);
    const int orientation = DrawWatermarkMetaData::orientation(properties);
    qint64 bytes = OutputBitmap::pictureBytes(source, d.minLongSide, int(d.outputWidth), int(d.outputHeigh), orientation);
    if (s.thumbnails()) {
        // The thumbnail is scaled from the decoded frame, which stays for the output: a frame the
        // scaling cannot take as it is is converted into a copy beside it.
        const QSize decoded = source.decodedSize(0, d.minLongSide);
        const QImage::Format format = source.decodedFormat(0);
        const QImage::Format scaling = qz::scalingFormat(format);
        const QSize thumbnail(std::max(1, int(s.thumbnailsWidth())), std::max(1, int(s.thumbnailsHeight())));
        const qint64 thumbnailing = qz::frameBytes(decoded, format)
            + (scaling == format ? 0 : qz::frameBytes(decoded, scaling)) + 2 * qz::frameBytes(thumbnail, scaling);
        bytes = std::max(bytes, source.heldBytes() + thumbnailing);
    }
    // The sepia and grey copies are images of the output's size of their own.
    const int copies = (s.sepiaSave() ? 1 : 0) + (s.greyScaleSave() ? 1 : 0);
    return bytes + 4 * qint64(d.outputWidth) * qint64(d.outputHeigh) * copies;
}

QString DrawWatermark::getFixedSandboxPath(const QString &path)
{
    return PipelineUtilities::fixedSandboxPath(path);
}

} // namespace qz
