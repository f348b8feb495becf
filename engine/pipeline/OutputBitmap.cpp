#include "OutputBitmap.h"

#include "OutputSizing.h"

#include "platform/imageio/FrameScaling.h"
#include "platform/imageio/ImageOrientation.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"

#include <algorithm>
#include <utility>

namespace qz {

namespace {

bool isGreyFormat(QImage::Format format)
{
    return format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16
        || format == QImage::Format_Alpha8;
}

int modelFromProperty(const QString &model)
{
    if (model == qz::kCGImagePropertyColorModelGray)
        return OutputBitmap::ColorModelMonochrome;
    if (model == qz::kCGImagePropertyColorModelRGB)
        return OutputBitmap::ColorModelRGB;
    if (model == qz::kCGImagePropertyColorModelCMYK)
        return OutputBitmap::ColorModelCMYK;
    if (model == qz::kCGImagePropertyColorModelLab)
        return OutputBitmap::ColorModelLab;
    return OutputBitmap::ColorModelUnknown;
}

quint64 componentsOfModel(int model)
{
    switch (model) {
    case OutputBitmap::ColorModelMonochrome:
        return 1;
    case OutputBitmap::ColorModelRGB:
    case OutputBitmap::ColorModelLab:
        return 3;
    case OutputBitmap::ColorModelCMYK:
        return 4;
    default:
        return quint64(-1);
    }
}

} // namespace

OutputBitmap::SourceInfo OutputBitmap::sourceInfo(const QImage &image, const QVariantMap &properties)
{
    SourceInfo info;
    if (image.isNull())
        return info;
    info.width = quint64(image.width());
    info.height = quint64(image.height());
    const quint64 storedWidth = properties.value(qz::kCGImagePropertyPixelWidth).toULongLong();
    const quint64 storedHeight = properties.value(qz::kCGImagePropertyPixelHeight).toULongLong();
    if (storedWidth > 0 && storedHeight > 0) {
        info.width = storedWidth;
        info.height = storedHeight;
    }
    info.colorModel = modelFromProperty(properties.value(qz::kCGImagePropertyColorModel).toString());
    if (info.colorModel == ColorModelUnknown)
        info.colorModel = isGreyFormat(image.format()) ? ColorModelMonochrome : ColorModelRGB;
    info.compSize = componentsOfModel(info.colorModel);
    // The decoded pixels are RGB in the image's colour space whatever the file held (CMYK and Lab
    // are converted while decoding); grey pixels have no RGB space of their own.
    if (!isGreyFormat(image.format()) && image.colorSpace().isValid())
        info.colorSpace = image.colorSpace();
    return info;
}

QColorSpace OutputBitmap::bitmapColorSpace(const QColorSpace &srcColorSpace, quint64 compSize,
                                           const QColorSpace &globalColorSpace)
{
    if (srcColorSpace.isValid() && compSize == 3)
        return srcColorSpace;
    return globalColorSpace.isValid() ? globalColorSpace : deviceRGB();
}

QColorSpace OutputBitmap::deviceRGB()
{
    return QColorSpace(QColorSpace::SRgb);
}

QImage OutputBitmap::scaledUpright(QImage source, int outputWidth, int outputHeigh, int orientation,
                                   const QColorSpace &colorSpace)
{
    if (source.isNull() || outputWidth < 1 || outputHeigh < 1)
        return QImage();
    const int dotsPerMeterX = source.dotsPerMeterX();
    const int dotsPerMeterY = source.dotsPerMeterY();
    // Smooth scaling of a reduction averages the covered source area. A source no one else holds
    // is converted for it where it can be, and goes as soon as its scaled copy exists.
    QImage scaled = qz::scaledFrame(std::move(source), QSize(outputWidth, outputHeigh));
    if (scaled.isNull())
        return QImage();
    scaled = qz::drawingFrame(std::move(scaled));
    QImage bitmap = qz::imageio::orientedImage(scaled, orientation);
    scaled = QImage();
    if (bitmap.isNull())
        return QImage();
    if (bitmap.format() != QImage::Format_ARGB32_Premultiplied)
        bitmap = std::move(bitmap).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The pixels keep their values: an RGB source is in its own space (or the output takes the
    // device space it was decoded into); grey values become equal RGB components.
    bitmap.setColorSpace(colorSpace.isValid() ? colorSpace : deviceRGB());
    bitmap.setDotsPerMeterX(dotsPerMeterX);
    bitmap.setDotsPerMeterY(dotsPerMeterY);
    return bitmap;
}

qint64 OutputBitmap::scaledUprightBytes(const QSize &decoded, QImage::Format format, int outputWidth, int outputHeigh,
                                        int orientation)
{
    const QSize output(std::max(outputWidth, 1), std::max(outputHeigh, 1));
    const qint64 bitmap = qz::frameBytes(output, QImage::Format_ARGB32_Premultiplied);
    // The frame and its copies while it is scaled; then the scaled pixels in the drawing's format.
    const qint64 scaling = decoded == output ? qz::drawingFrameBytes(decoded, format)
                                             : std::max(qz::scaledFrameBytes(decoded, format, output),
                                                        qz::drawingFrameBytes(output, qz::scalingFormat(format)));
    // Turned upright: the bitmap beside the scaled pixels.
    return std::max(scaling, orientation > 1 ? 2 * bitmap : bitmap);
}

qint64 OutputBitmap::pictureBytes(const qz::ImageSource &source, int minLongSide, int outputWidth, int outputHeigh,
                                  int orientation)
{
    const QSize decoded = source.decodedSize(0, minLongSide);
    const qint64 outputPixels = qint64(std::max(outputWidth, 1)) * std::max(outputHeigh, 1);
    const qint64 decoding = source.decodeCost(0, minLongSide);
    const qint64 scaling =
        scaledUprightBytes(decoded, source.decodedFormat(0), outputWidth, outputHeigh, orientation);
    // The bitmap drawn on, four bytes a pixel, and the encoder's coefficients of a progressive or
    // optimised JPEG, about three.
    const qint64 encoding = 7 * outputPixels;
    return source.heldBytes() + std::max({decoding, scaling, encoding});
}

QImage OutputBitmap::decodeForOutput(const qz::ImageSource &source, int index, quint64 width, quint64 height,
                                     double outputWidth, double outputHeigh, QString *error)
{
    const int minLongSide = OutputSizing::reducedDecodeLongSide(width, height, outputWidth, outputHeigh);
    const QImage image = source.createImageAtIndex(index, minLongSide);
    if (image.isNull() && error)
        *error = source.errorString();
    return image;
}

} // namespace qz
