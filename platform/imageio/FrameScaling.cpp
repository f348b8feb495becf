#include "platform/imageio/FrameScaling.h"

#include "platform/imageio/ImageIOSupport_p.h"

#include <QRgba64>

#include <algorithm>
#include <utility>

namespace qz {

namespace {

int bitsPerPixel(QImage::Format format)
{
    return QImage::toPixelFormat(format).bitsPerPixel();
}

bool usesAlpha(QImage::Format format)
{
    return QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
}

// Qt converts a frame into another format where it is when the pixels do not grow and the frame is
// one of 32 bits or more (not a colour table's indexes).
bool convertsInPlace(QImage::Format from, QImage::Format to)
{
    return from == to || (bitsPerPixel(from) >= 32 && bitsPerPixel(from) >= bitsPerPixel(to));
}

// Straight 64-bit pixels premultiplied where they are. Qt's own conversion to
// RGBA64_Premultiplied (Qt 6.4) multiplies each pixel's alpha by itself as well, which halves a
// half-transparent pixel's alpha and whitens its colour.
void premultiplyRgba64(QImage &frame)
{
    for (int y = 0; y < frame.height(); ++y) {
        auto *row = reinterpret_cast<QRgba64 *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            row[x] = row[x].premultiplied();
    }
    frame.reinterpretAsFormat(QImage::Format_RGBA64_Premultiplied);
}

} // namespace

qint64 frameBytes(const QSize &size, QImage::Format format)
{
    return size.isEmpty() ? 0 : imageio::frameBytes(size.width(), size.height(), format);
}

QImage::Format scalingFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
        return format;
    case QImage::Format_RGBA8888:
        return QImage::Format_RGBA8888_Premultiplied;
    case QImage::Format_RGBA64:
    case QImage::Format_Grayscale16:
        return QImage::Format_RGBA64_Premultiplied;
    default:
        return usesAlpha(format) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    }
}

QImage scaledFrame(QImage frame, const QSize &size)
{
    if (frame.isNull() || size.isEmpty())
        return QImage();
    if (frame.size() == size)
        return frame;
    // Indexed frames whose colours are transparent scale with alpha.
    const QImage::Format target = frame.format() == QImage::Format_Indexed8 && frame.hasAlphaChannel()
        ? QImage::Format_ARGB32_Premultiplied
        : scalingFormat(frame.format());
    if (frame.format() == QImage::Format_RGBA64 && target == QImage::Format_RGBA64_Premultiplied)
        premultiplyRgba64(frame);
    else if (frame.format() != target)
        frame = std::move(frame).convertToFormat(target);
    if (frame.isNull())
        return QImage();
    return frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

qint64 scaledFrameBytes(const QSize &frameSize, QImage::Format format, const QSize &size)
{
    const qint64 frame = frameBytes(frameSize, format);
    if (frameSize == size || size.isEmpty())
        return frame;
    const QImage::Format target = scalingFormat(format);
    const qint64 converted = convertsInPlace(format, target) ? 0 : frameBytes(frameSize, target);
    const qint64 scaled = frameBytes(size, target);
    return std::max(frame + converted, (converted > 0 ? converted : frame) + scaled);
}

QImage drawingFrame(QImage frame)
{
    if (frame.format() == QImage::Format_RGB32 && frame.isDetached()) {
        // Opaque RGB32 pixels are premultiplied ARGB32 pixels already.
        frame.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        return frame;
    }
    return std::move(frame).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

qint64 drawingFrameBytes(const QSize &frameSize, QImage::Format format)
{
    const qint64 frame = frameBytes(frameSize, format);
    return convertsInPlace(format, QImage::Format_ARGB32_Premultiplied)
        ? frame
        : frame + frameBytes(frameSize, QImage::Format_ARGB32_Premultiplied);
}

} // namespace qz
