/*
 * Makes shadow images: render() copies the alpha of the source into a byte plane with a margin,
 * blurAlpha() softens the plane, and the result is tinted with the shadow colour. The blur runs
 * along rows and then along columns, passing between the plane and a scratch buffer because a pass
 * still reads neighbours after writing its output. spread() and blurAlpha() must agree on the
 * blur's reach and on the 0.1 cutoff, or soft edges would be cut off at the margin. Coverage
 * outside the plane counts as zero.
 */
#include "platform/graphics/CgShadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace qz {

namespace {

// Below this deviation the blur is an exact Gaussian kernel; above, three box blurs, which are
// within a few percent of it and cost the same whatever the size.
constexpr double kBoxSigma = 2.0;

// A blur window: the pixel itself plus left pixels before it and right pixels after it. In the
// column pass these are rows before and after.
struct Box {
    int left;
    int right;
};

// The three boxes that approximate a Gaussian of the deviation (as the W3C filter effects do).
std::vector<Box> boxesFor(double sigma)
{
    // Sigma 2.5 gives d = 5 and three windows of 5 pixels; sigma 2 gives d = 4.
    int d = int(std::floor(sigma * 3.0 * std::sqrt(2.0 * std::numbers::pi) / 4.0 + 0.5));
    d = std::max(d, 1);
    if (d % 2 == 1)
        return {{d / 2, d / 2}, {d / 2, d / 2}, {d / 2, d / 2}};
    // A window of even size cannot be centred, so the first two lean opposite ways and cancel out,
    // and the third has d + 1 pixels. For d = 4 the sizes are 4, 4 and 5. Together they reach 5
    // pixels to a side, inside the 6 that spread() reserves for sigma 2.
    return {{d / 2, d / 2 - 1}, {d / 2 - 1, d / 2}, {d / 2, d / 2}};
}

// Keeps a running sum that gains one pixel and loses one per step, so the cost does not grow with
// the window. src and dst must be different buffers, since pixels to the left are still subtracted
// after their output is written.
void boxRows(const unsigned char *src, unsigned char *dst, int width, int height, int stride, Box box)
{
    const int size = box.left + box.right + 1;
    const int half = size / 2;
    for (int y = 0; y < height; ++y) {
        const unsigned char *in = src + std::size_t(y) * stride;
        unsigned char *out = dst + std::size_t(y) * stride;
        int sum = 0;
        for (int x = 0; x <= std::min(box.right, width - 1); ++x)
            sum += in[x];
        for (int x = 0; x < width; ++x) {
            // Divides by the full size even where the window hangs over the edge, so coverage
            // fades out there. Adding half rounds to nearest: a lone 255 in a window of 5 gives
            // (255 + 2) / 5 = 51.
            out[x] = static_cast<unsigned char>((sum + half) / size);
            const int add = x + box.right + 1;
            const int sub = x - box.left;
            if (add < width)
                sum += in[add];
            if (sub >= 0)
                sum -= in[sub];
        }
    }
}

void boxColumns(const unsigned char *src, unsigned char *dst, int width, int height, int stride, Box box)
{
    const int size = box.left + box.right + 1;
    const int half = size / 2;
    // One running sum per column lets the pass go through the plane row by row, doing for all
    // columns at once what boxRows does for one row.
    std::vector<int> sum(std::size_t(width), 0);
    for (int y = 0; y <= std::min(box.right, height - 1); ++y) {
        const unsigned char *row = src + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x)
            sum[x] += row[x];
    }
    for (int y = 0; y < height; ++y) {
        unsigned char *out = dst + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<unsigned char>((sum[x] + half) / size);
        const int add = y + box.right + 1;
        const int sub = y - box.left;
        if (add < height) {
            const unsigned char *row = src + std::size_t(add) * stride;
            for (int x = 0; x < width; ++x)
                sum[x] += row[x];
        }
        if (sub >= 0) {
            const unsigned char *row = src + std::size_t(sub) * stride;
            for (int x = 0; x < width; ++x)
                sum[x] -= row[x];
        }
    }
}

std::vector<float> gaussianKernel(double sigma, int radius)
{
    std::vector<float> k(std::size_t(2 * radius + 1));
    double total = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2.0 * sigma * sigma));
        k[std::size_t(i + radius)] = float(w);
        total += w;
    }
    // Scaling the weights to a sum of 1 keeps solid areas at their coverage; without it the
    // cut-off tails would darken or lighten the whole shadow.
    for (float &w : k)
        w = float(w / total);
    return k;
}

void gaussianRows(const unsigned char *src, unsigned char *dst, int width, int height, int stride,
                  const std::vector<float> &k, int radius)
{
    for (int y = 0; y < height; ++y) {
        const unsigned char *in = src + std::size_t(y) * stride;
        unsigned char *out = dst + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            float acc = 0.0f;
            // The window is clipped to the row but the weights are not rescaled, so missing
            // neighbours act as zero coverage.
            const int from = std::max(0, x - radius);
            const int to = std::min(width - 1, x + radius);
            for (int i = from; i <= to; ++i)
                acc += k[std::size_t(i - x + radius)] * in[i];
            out[x] = static_cast<unsigned char>(std::min(255.0f, acc + 0.5f));
        }
    }
}

void gaussianColumns(const unsigned char *src, unsigned char *dst, int width, int height, int stride,
                     const std::vector<float> &k, int radius)
{
    // Adds up whole weighted rows for one output row at a time, with the same clipping at the
    // edges as gaussianRows.
    std::vector<float> acc(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const int from = std::max(0, y - radius);
        const int to = std::min(height - 1, y + radius);
        for (int j = from; j <= to; ++j) {
            const float w = k[std::size_t(j - y + radius)];
            const unsigned char *row = src + std::size_t(j) * stride;
            for (int x = 0; x < width; ++x)
                acc[x] += w * row[x];
        }
        unsigned char *out = dst + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<unsigned char>(std::min(255.0f, acc[x] + 0.5f));
    }
}

} // namespace

// A negative or non-finite blur becomes 0; an infinite one could not be converted to the int that
// spread() answers.
CgShadow::CgShadow(const QSizeF &offset, double blur, const QColor &color)
    : m_offset(offset)
    , m_blur(std::isfinite(blur) ? std::max(0.0, blur) : 0.0)
    , m_color(color)
{
}

bool CgShadow::isOn() const
{
    // A default-constructed shadow has an invalid QColor and is therefore off.
    return m_color.isValid() && m_color.alpha() > 0;
}

double CgShadow::sigmaForBlur(double blur)
{
    return std::max(0.0, blur) / 2.0;
}

int CgShadow::spread(double blur)
{
    const double sigma = sigmaForBlur(blur);
    // The same cutoff as in blurAlpha(), so a shape that is not blurred gets no margin. A blur of
    // 5 has sigma 2.5 and spreads ceil(7.5) = 8 pixels.
    if (sigma < 0.1)
        return 0;
    return int(std::ceil(3.0 * sigma));
}

void CgShadow::blurAlpha(unsigned char *plane, int width, int height, int stride, double sigma)
{
    if (width <= 0 || height <= 0 || sigma < 0.1)
        return;
    // The scratch buffer has the layout of the plane, which must hold stride * height bytes with
    // stride at least width; the copies below move that whole size.
    std::vector<unsigned char> scratch(std::size_t(stride) * std::size_t(height));
    unsigned char *tmp = scratch.data();
    if (sigma < kBoxSigma) {
        const int radius = int(std::ceil(3.0 * sigma));
        const std::vector<float> k = gaussianKernel(sigma, radius);
        gaussianRows(plane, tmp, width, height, stride, k, radius);
        gaussianColumns(tmp, plane, width, height, stride, k, radius);
        return;
    }
    for (const Box &box : boxesFor(sigma)) {
        boxRows(plane, tmp, width, height, stride, box);
        // The next box has to work on the output of this one, so the result goes back into the
        // plane each time.
        std::memcpy(plane, tmp, scratch.size());
    }
    for (const Box &box : boxesFor(sigma)) {
        boxColumns(plane, tmp, width, height, stride, box);
        std::memcpy(plane, tmp, scratch.size());
    }
}

QImage CgShadow::render(const QImage &source, double blur, const QColor &color, QPoint *topLeft)
{
    const int m = spread(blur);
    // Set before the early returns, so the caller gets the position even with a null result. A
    // blur of 4 gives (-6, -6), and a 10 x 10 source becomes 22 x 22.
    if (topLeft)
        *topLeft = QPoint(-m, -m);
    if (source.isNull() || !color.isValid())
        return QImage();
    const QImage src = source.format() == QImage::Format_ARGB32_Premultiplied
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width() + 2 * m;
    const int h = src.height() + 2 * m;
    // Starts at zero so that the margin of m pixels is empty; the source's alpha is written m rows
    // down and m columns in.
    std::vector<unsigned char> plane(std::size_t(w) * std::size_t(h), 0);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        unsigned char *out = plane.data() + std::size_t(y + m) * w + m;
        for (int x = 0; x < src.width(); ++x)
            out[x] = static_cast<unsigned char>(qAlpha(row[x]));
    }
    blurAlpha(plane.data(), w, h, w, sigmaForBlur(blur));

    QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    // The result is premultiplied, so the colour channels are scaled by the shadow's alpha once
    // here and by the coverage per pixel below. They share one rounding, so a channel does not
    // exceed its alpha. Black at half alpha over coverage 200 gives alpha 100.
    const QColor c = color.toRgb();
    const float ca = float(c.alphaF());
    const float cr = float(c.redF()) * ca;
    const float cg = float(c.greenF()) * ca;
    const float cb = float(c.blueF()) * ca;
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        const unsigned char *in = plane.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            const float a = in[x];
            row[x] = qRgba(int(cr * a + 0.5f), int(cg * a + 0.5f), int(cb * a + 0.5f), int(ca * a + 0.5f));
        }
    }
    return result;
}

} // namespace qz
