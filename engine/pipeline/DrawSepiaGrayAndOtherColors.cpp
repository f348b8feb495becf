/*
 * Builds new images from a source whose own pixels stay unchanged. The sepia tone is computed by
 * hand over 32-bit scan lines, the grey copy is painted over black and then reduced by Qt's grey
 * conversion, and the white knock-out is handed on to ItemDrawingDriver. In the sepia and grey
 * conversions a bitmap that cannot be made gives a null image, so callers test the result.
 */
#include "engine/pipeline/DrawSepiaGrayAndOtherColors.h"

#include "engine/drawing/ItemDrawingDriver.h"
#include "platform/graphics/CgImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

constexpr double kSepiaIntensity = 0.8;

int channel(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

} // namespace

QImage DrawSepiaGrayAndOtherColors::newSepiaVersion(const QImage &image)
{
    return newSepiaVersion(image, kSepiaIntensity);
}

QImage DrawSepiaGrayAndOtherColors::newSepiaVersion(const QImage &image, double intensity)
{
    if (image.isNull())
        return QImage();
    const double k = std::clamp(intensity, 0.0, 1.0);
    const bool alpha = image.hasAlphaChannel();
    // Premultiplied samples: the tone is a linear map of the colour, so it applies to them as well.
    QImage out = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.isNull())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        // When the format already matches, convertToFormat() shares the source's pixels; the
        // non-const scanLine() detaches them before the first write.
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const double r = qRed(p), g = qGreen(p), b = qBlue(p);
            const int a = alpha ? qAlpha(p) : 255;
            // A premultiplied channel may not exceed its alpha, so the cap is a, not 255.
            // Half-transparent white (128, 128, 128, alpha 128) gives red 172.9, capped to 128,
            // and blue 119.9; at intensity 0.8 the blue written is 122.
            const double sr = std::min(0.393 * r + 0.769 * g + 0.189 * b, double(a));
            const double sg = std::min(0.349 * r + 0.686 * g + 0.168 * b, double(a));
            const double sb = std::min(0.272 * r + 0.534 * g + 0.131 * b, double(a));
            line[x] = qRgba(channel(r + (sr - r) * k), channel(g + (sg - g) * k), channel(b + (sb - b) * k), a);
        }
    }
    return out;
}

QImage DrawSepiaGrayAndOtherColors::newGrayImage(const QImage &image)
{
    if (image.isNull())
        return QImage();
    // An empty bitmap without alpha is black; the image is drawn over it at its full size.
    QImage canvas(image.size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return QImage();
    // A new QImage's pixels are uninitialised, so transparent areas would show random memory
    // without this fill.
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.drawImage(QPoint(0, 0), image);
    }
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

bool DrawSepiaGrayAndOtherColors::checkIfWhiteKnockOutOK(const QImage &image)
{
    return !image.isNull() && !qz::CgImage::isMask(image) && !image.hasAlphaChannel();
}

QImage DrawSepiaGrayAndOtherColors::createImageWithKnockoutWhite(const QImage &image, const QString &debugText)
{
    return ItemDrawingDriver::createImageWithKnockoutWhite(image, debugText);
}

} // namespace qz
