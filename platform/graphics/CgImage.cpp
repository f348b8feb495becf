/*
 * Crops images, turns grey ones into alpha masks, makes a colour range transparent and reports how
 * pixels hold alpha. The functions are static and share no state; those that make an image leave
 * their input as it is and answer a null QImage for a null input.
 */
#include "platform/graphics/CgImage.h"

#include <cmath>

namespace qz {

bool CgImage::hasAlpha(const QImage &image)
{
    return image.hasAlphaChannel();
}

bool CgImage::isMask(const QImage &image)
{
    const QImage::Format format = image.format();
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Alpha8;
}

int CgImage::alphaInfo(const QImage &image)
{
    // Tested first because alpha-only pixels do have alpha bits, so the cases below would report
    // them as a colour format with alpha.
    if (image.format() == QImage::Format_Alpha8)
        return 7;
    const QPixelFormat pixel = image.pixelFormat();
    const bool first = pixel.alphaPosition() == QPixelFormat::AtBeginning;
    if (pixel.alphaSize() == 0)
        return 0;
    if (pixel.alphaUsage() == QPixelFormat::IgnoresAlpha)
        return first ? 6 : 5;
    // For example Format_ARGB32_Premultiplied gives 2, Format_RGBA8888_Premultiplied gives 1 and
    // Format_ARGB32 gives 4.
    if (pixel.premultiplied() == QPixelFormat::Premultiplied)
        return first ? 2 : 1;
    return first ? 4 : 3;
}

QImage CgImage::createWithImageInRect(const QImage &image, const QRectF &rect)
{
    if (image.isNull())
        return QImage();
    const QRectF r = rect.normalized();
    // QRect takes its second corner as inclusive, hence the - 1: x from 0.5 to 2.5 becomes columns
    // 0 to 2, three pixels wide.
    const QRect whole(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                      QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1));
    // QImage::copy() would fill parts outside the image with blank pixels, so the rectangle is cut
    // first.
    const QRect cut = whole.intersected(image.rect());
    if (cut.isEmpty())
        return QImage();
    return image.copy(cut);
}

QImage CgImage::createMask(const QImage &grey)
{
    if (grey.isNull())
        return QImage();
    const QImage g = grey.convertToFormat(QImage::Format_Grayscale8);
    QImage mask(g.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        return mask;
    for (int y = 0; y < g.height(); ++y) {
        const uchar *in = g.constScanLine(y);
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < g.width(); ++x)
            out[x] = uchar(255 - in[x]);
    }
    return mask;
}

QImage CgImage::createWithMaskingColors(const QImage &image, const std::array<double, 6> &ranges)
{
    if (image.isNull() || image.hasAlphaChannel())
        return QImage();
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    // Both ends are inclusive: with a red range of 250..255 a red of 250 is masked and 249 is
    // kept.
    auto inside = [&](int v, int i) { return v >= ranges[std::size_t(2 * i)] && v <= ranges[std::size_t(2 * i + 1)]; };
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        QRgb *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = in[x];
            const bool masked = inside(qRed(p), 0) && inside(qGreen(p), 1) && inside(qBlue(p), 2);
            o[x] = masked ? 0u : (p | 0xff000000u);
        }
    }
    return out;
}

} // namespace qz
