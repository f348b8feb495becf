/*
 * Lights a height field by looking up each pixel's slope in a shading image. For each covered
 * pixel, outputImage takes height differences between neighbours, builds a unit normal from them,
 * maps it to a place in the shading image and lets sample blend the four nearest pixels there. The
 * result is scaled by the field's alpha and stored as 16-bit premultiplied colour through channel.
 */
#include "platform/filters/ShadedMaterialFilter.h"

#include "platform/filters/FiltersLog.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qz {

namespace {

// Premultiplied RGBA of the shading image at (u, v) in 0..1, v up, with bilinear sampling.
std::array<float, 4> sample(const QImage &shading, float u, float v)
{
    const int sw = shading.width();
    const int sh = shading.height();
    const float fx = std::clamp(u, 0.0f, 1.0f) * float(sw - 1);
    // Image rows run downwards while v runs upwards, so v = 1 lands on row 0.
    const float fy = (1.0f - std::clamp(v, 0.0f, 1.0f)) * float(sh - 1);
    const int x0 = int(fx);
    const int y0 = int(fy);
    // At the right or bottom edge the neighbour is the pixel itself, which keeps the reads inside
    // the image.
    const int x1 = std::min(x0 + 1, sw - 1);
    const int y1 = std::min(y0 + 1, sh - 1);
    const float tx = fx - float(x0);
    const float ty = fy - float(y0);
    const float *r0 = reinterpret_cast<const float *>(shading.constScanLine(y0));
    const float *r1 = reinterpret_cast<const float *>(shading.constScanLine(y1));
    std::array<float, 4> c{};
    for (int k = 0; k < 4; ++k) {
        const float top = r0[4 * x0 + k] * (1.0f - tx) + r0[4 * x1 + k] * tx;
        const float bottom = r1[4 * x0 + k] * (1.0f - tx) + r1[4 * x1 + k] * tx;
        c[size_t(k)] = top * (1.0f - ty) + bottom * ty;
    }
    return c;
}

// Clamps, then rounds to the nearest step: 0.5 becomes 32768 and 1.0 becomes 65535.
quint16 channel(float value)
{
    return quint16(std::lround(std::clamp(value, 0.0f, 1.0f) * 65535.0f));
}

} // namespace

QImage ShadedMaterialFilter::outputImage() const
{
    if (m_input.isNull() || m_shading.isNull())
        return QImage();
    // Not premultiplied, so red is the height itself and not the height times the coverage.
    const QImage field = m_input.convertToFormat(QImage::Format_RGBA32FPx4);
    // Premultiplied, so that blending does not let the colour of transparent pixels bleed in.
    const QImage shading = m_shading.convertToFormat(QImage::Format_RGBA32FPx4_Premultiplied);
    const int w = field.width();
    const int h = field.height();
    QImage out(w, h, QImage::Format_RGBA64_Premultiplied);
    if (field.isNull() || shading.isNull() || out.isNull()) {
        QZ_LOG(lcFilters) << QStringLiteral("ShadedMaterialFilter: out of memory for %1 x %2 pixels.").arg(w).arg(h);
        return QImage();
    }
    const float scale = float(m_scale);
    auto heightAt = [&field](int x, int y) {
        return reinterpret_cast<const float *>(field.constScanLine(y))[4 * x];
    };
    for (int y = 0; y < h; ++y) {
        const float *px = reinterpret_cast<const float *>(field.constScanLine(y));
        QRgba64 *dst = reinterpret_cast<QRgba64 *>(out.scanLine(y));
        // Rows run downwards in the image; the slope along y is taken upwards.
        const int above = std::max(y - 1, 0);
        // On the first and last rows the difference spans one row instead of two, and the divisor
        // below follows. In an image one row high both indices are equal and the slope is 0.
        const int below = std::min(y + 1, h - 1);
        for (int x = 0; x < w; ++x) {
            const float coverage = std::clamp(px[4 * x + 3], 0.0f, 1.0f);
            if (coverage <= 0.0f) {
                // Written explicitly because the new image starts with undefined pixels.
                dst[x] = QRgba64::fromRgba64(0, 0, 0, 0);
                continue;
            }
            const int left = std::max(x - 1, 0);
            const int right = std::min(x + 1, w - 1);
            const float dx = right > left ? (heightAt(right, y) - heightAt(left, y)) / float(right - left) : 0.0f;
            const float dy = below > above ? (heightAt(x, above) - heightAt(x, below)) / float(below - above) : 0.0f;
            const float nx = -scale * dx;
            const float ny = -scale * dy;
            const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
            // With scale 10 and a rise of 0.1 per pixel to the right, nx is -1, the length about
            // 1.414 and u about 0.146: such a slope faces left.
            const std::array<float, 4> c = sample(shading, (nx / length + 1.0f) / 2.0f, (ny / length + 1.0f) / 2.0f);
            // The sample is premultiplied already, so scaling all four channels alike keeps the
            // pixel valid.
            dst[x] = QRgba64::fromRgba64(channel(c[0] * coverage), channel(c[1] * coverage), channel(c[2] * coverage),
                                         channel(c[3] * coverage));
        }
    }
    return out;
}

} // namespace qz
