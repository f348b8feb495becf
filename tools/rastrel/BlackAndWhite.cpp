/*
 * Turns a bitmap into opaque black and white: the image is brought to one 32-bit layout, then each
 * pixel goes through the threshold rule into a new image.
 */
#include "tools/rastrel/BlackAndWhite.h"

#include <algorithm>

namespace rastrel {

bool thresholdsToWhite(double red, double green, double blue, double alpha)
{
    const double brightness = std::max({red, green, blue});
    // Both comparisons are strict: as 8-bit values, brightness 127 (0.498) stays black and 128
    // (0.502) turns white, while alpha 229 (0.898) turns any colour white.
    return brightness > 0.5 || alpha < 0.9;
}

QImage reduceToBlackAndWhite(const QImage &bitmap)
{
    if (bitmap.isNull())
        return QImage();
    // Colours are judged unpremultiplied, as a colour read from the bitmap gives them.
    const QImage source = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Starts with undefined contents; the loops below write every pixel.
    QImage result(source.size(), QImage::Format_RGB32);
    constexpr QRgb white = 0xffffffff;
    constexpr QRgb black = 0xff000000;
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = in[x];
            out[x] = thresholdsToWhite(qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0,
                                       qAlpha(pixel) / 255.0)
                         ? white
                         : black;
        }
    }
    return result;
}

} // namespace rastrel
