// The renderer's resizing and output-bitmap steps and its path utility; the computations live in
// OutputSizing and OutputBitmap.

#include "DrawWatermark.h"

#include "OutputBitmap.h"
#include "OutputSizing.h"
#include "PipelineUtilities.h"

#include "engine/metadata/OutputMetaData.h"
#include "engine/pipeline/PipelineLog.h"
#include "platform/graphics/CgContext.h"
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
    // A frame of 16 bits a channel is twice as large, and the output bitmap is made from a copy of
    // it (the smooth scaling converts it whole first), so an output kept at its size is a bitmap
    // of its own then too.
    const bool deep = properties.value(qz::kCGImagePropertyDepth).toInt() > 8;
    const QSize decoded = source.decodedSize(0, d.minLongSide);
    const qint64 conversion = deep ? 8 * qint64(decoded.width()) * decoded.height() : 0;
    return conversion
        + runDecodeBytes(source.dataSize(), decoded, deep ? 8 : 4, source.decodeCost(0, d.minLongSide),
                         qint64(d.outputWidth) * qint64(d.outputHeigh),
                         (s.resizingPictures() || deep ? 1 : 0) + (s.sepiaSave() ? 1 : 0) + (s.greyScaleSave() ? 1 : 0));
}

qint64 DrawWatermark::runDecodeBytes(qint64 fileBytes, QSize decoded, int frameBytesPerPixel, qint64 decodeCost,
                                     qint64 outputPixels, int copies)
{
    const qint64 frame = frameBytesPerPixel * qint64(decoded.width()) * decoded.height();
    // While it decodes, what the decoder holds (its frame, the whole image's coefficients of a
    // progressive JPEG whatever the reduced size, a JPEG 2000's samples of every component);
    // then the frame, and the encoder's coefficients while it encodes the output (a progressive
    // or optimised JPEG, about three bytes a pixel), one after the other.
    const qint64 decoding = std::max(decodeCost, frame);
    const qint64 encoding = frame + 3 * outputPixels;
    // Four bytes a pixel in each image besides: a resized output is a bitmap of its own, an output
    // kept at its size is the decoded frame itself. The sepia and grey copies are images of
    // their own.
    return fileBytes + std::max(decoding, encoding) + 4 * outputPixels * copies;
}

QString DrawWatermark::getFixedSandboxPath(const QString &path)
{
    return PipelineUtilities::fixedSandboxPath(path);
}

} // namespace qz
