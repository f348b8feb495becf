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

QImage DrawWatermark::decodeRunImage(const qz::ImageSource &source, const QVariantMap &properties) const
{
    const DrawWatermarkSettings &s = m_settings;
    const quint64 storedWidth = properties.value(qz::kCGImagePropertyPixelWidth).toULongLong();
    const quint64 storedHeight = properties.value(qz::kCGImagePropertyPixelHeight).toULongLong();
    if (!s.resizingPictures() || s.thumbnails() || runLooksForFaces() || storedWidth == 0 || storedHeight == 0)
        return source.createImageAtIndex(0);
    // The size setupResizing will give the output (an unknown resize type included).
    const OutputSizing::Result size =
        OutputSizing::outputSize(storedWidth, storedHeight, DrawWatermarkMetaData::orientation(properties), true,
                                 s.resizeType(), s.resizingWidth(), s.resizingHeight());
    // The output's resolution comes from the file's properties, not from the decoded pixels.
    return OutputBitmap::decodeForOutput(source, 0, storedWidth, storedHeight, size.outputWidth, size.outputHeigh);
}

QString DrawWatermark::getFixedSandboxPath(const QString &path)
{
    return PipelineUtilities::fixedSandboxPath(path);
}

} // namespace qz
