#include "OutputBitmap.h"

#include "OutputSizing.h"

#include "platform/imageio/ImageOrientation.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"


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
    QImage scaled;
    if (source.width() == outputWidth && source.height() == outputHeigh) {
        scaled = std::move(source);
    } else {
        // Smooth scaling works on premultiplied pixels; a frame of 16 bits a channel with
        // transparency that no one else holds is premultiplied where it is rather than copied
        // whole by the scaling, and its scaled pixels go back to straight alpha as the scaling
        // gives them (which keeps each colour within its alpha).
        const bool premultipliedHere = source.format() == QImage::Format_RGBA64 && source.isDetached();
        if (premultipliedHere)
            source.convertTo(QImage::Format_RGBA64_Premultiplied);
        // Smooth scaling of a reduction averages the covered source area.
        scaled = source.scaled(outputWidth, outputHeigh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        source = QImage();
        if (premultipliedHere)
            scaled.convertTo(QImage::Format_RGBA64);
    }
    if (scaled.isNull())
        return QImage();
    // RGB32 pixels are opaque ARGB32 premultiplied pixels already: pixels no one else holds are
    // taken as they are instead of being copied.
    if (scaled.format() == QImage::Format_RGB32 && scaled.isDetached())
        scaled.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    else
        scaled = std::move(scaled).convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
