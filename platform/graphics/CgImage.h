#pragma once

// Image helpers of the drawing layer. Images are QImages; their pixel coordinates have the origin
// at the top-left pixel, as on the platform for image (not context) coordinates.

#include <QImage>
#include <QRectF>

#include <array>

namespace qz {

class CgImage
{
public:
    CgImage() = delete;

    // True when the image carries an alpha channel (an image mask counts).
    static bool hasAlpha(const QImage &image);

    // True for an image mask: a one-bit image or an alpha-only image (what createMask makes).
    static bool isMask(const QImage &image);

    // Where the pixels keep their alpha, in the platform's numbering: 0 none, 1 premultiplied
    // last, 2 premultiplied first, 3 last, 4 first, 5 none (skip last), 6 none (skip first),
    // 7 alpha only. For log lines about images that cannot be keyed.
    static int alphaInfo(const QImage &image);

    // The part of the image inside rect (pixel coordinates, origin top left), the rectangle first
    // widened to whole pixels and cut to the image. A null image when nothing is left.
    static QImage createWithImageInRect(const QImage &image, const QRectF &rect);

    // An image mask from a grey image: where the grey sample is 0 the mask paints, where it is 255
    // it masks out. The result is Format_Alpha8 (alpha = 255 - grey), which CgContext::drawImage
    // paints in the fill colour and CgContext::clipToMask uses as coverage.
    static QImage createMask(const QImage &grey);

    // The image with every pixel whose red, green and blue each lie in their range made
    // transparent; ranges are {redMin, redMax, greenMin, greenMax, blueMin, blueMax} on 0..255.
    // Answers a null image when the image has an alpha channel, as the platform does.
    static QImage createWithMaskingColors(const QImage &image, const std::array<double, 6> &ranges);
};

} // namespace qz
