/*
 * Measures a picture's levels and saturation to propose adjustments, and carries out one
 * adjustment at a time on a copy. proposeAdjustments() gathers a luma histogram, a mean saturation
 * and a dark share from a reduced sample, then turns them into Adjustment records holding the
 * amount, levels or faces needed. applyAdjustment() picks the pixel routine for a record's kind;
 * tone curve and shadow lift only build a level table and share withTable(). No state is kept
 * between calls, so a caller feeds each result into the next call.
 */
#include "platform/filters/AutoAdjustment.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>

namespace qz::filters {
namespace {

// Thresholds of the analysis.
constexpr double kDullSaturation = 0.30;    // mean saturation below which vibrance is proposed
constexpr int kNarrowLow = 12;              // darkest level (0.5 %) above which the range is narrow
constexpr int kNarrowHigh = 243;            // brightest level (99.5 %) below which the range is narrow
constexpr double kDarkShare = 0.30;         // share of dark pixels above which shadows are lifted
constexpr int kDarkLevel = 60;

// The weights add up to 1000, so the result stays within 0 to 255 and can index the histogram
// directly.
int luma(QRgb p)
{
    return (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
}

// Both formats store one unpremultiplied 32-bit QRgb per pixel, which the casts of scanLine() rely
// on. The result may still share its pixels with the argument; the first non-const scanLine() call
// detaches it, so the caller's picture is not altered.
QImage working(const QImage &image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// Applies a level table to the three colour channels.
QImage withTable(const QImage &image, const std::array<uchar, 256> &table)
{
    QImage out = working(image);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], qAlpha(p));
        }
    }
    return out;
}

// Rounds before clipping, so that results outside the range stick at 0 or 255 instead of wrapping
// round in the uchar.
uchar clampLevel(double v)
{
    return uchar(std::clamp(int(std::lround(v)), 0, 255));
}

QImage vibrance(const QImage &image, double amount)
{
    QImage out = working(image);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const int top = std::max({qRed(p), qGreen(p), qBlue(p)});
            const int bottom = std::min({qRed(p), qGreen(p), qBlue(p)});
            // Black has no largest channel to divide by and counts as unsaturated.
            const double saturation = top == 0 ? 0.0 : double(top - bottom) / top;
            // Dull colours gain most, saturated ones hardly at all.
            const double factor = 1.0 + amount * (1.0 - saturation);
            // Each channel is pushed away from the pixel's luma, so greys stay grey. With amount
            // 0.5, (200, 100, 100) has saturation 0.5, factor 1.25 and luma 129, and becomes (218,
            // 93, 93).
            const double l = luma(p);
            line[x] = qRgba(clampLevel(l + (qRed(p) - l) * factor), clampLevel(l + (qGreen(p) - l) * factor),
                            clampLevel(l + (qBlue(p) - l) * factor), qAlpha(p));
        }
    }
    return out;
}

QImage faceBalance(const QImage &image, const QList<QRect> &faces)
{
    // Channel gains that bring the mean colour of the faces half way to a neutral skin tone.
    double sums[3] = {0, 0, 0};
    qint64 count = 0;
    const QImage source = working(image);
    for (const QRect &face : faces) {
        // Clipping keeps pixel() within the picture; a face wholly outside gives an empty
        // rectangle and adds nothing. Pixels where faces overlap are counted once per face.
        const QRect r = face.intersected(source.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = source.pixel(x, y);
                sums[0] += qRed(p);
                sums[1] += qGreen(p);
                sums[2] += qBlue(p);
                ++count;
            }
    }
    // Without face pixels there is no mean, and without red both targets below would be 0 and
    // darken green and blue.
    if (count == 0 || sums[0] <= 0)
        return source;
    const double red = sums[0] / count;
    const double green = sums[1] / count;
    const double blue = sums[2] / count;
    // Red is the reference: green aims at 0.80 and blue at 0.68 of it, and the 0.5 goes half the
    // way. Means of (200, 140, 120) have targets 160 and 136, so the gains take green to 150 and
    // blue to 128. The floor of 1.0 avoids a division by zero. The gains then apply to the whole
    // picture, not only to the faces.
    const double gainGreen = 1.0 + 0.5 * ((0.80 * red) / std::max(green, 1.0) - 1.0);
    const double gainBlue = 1.0 + 0.5 * ((0.68 * red) / std::max(blue, 1.0) - 1.0);
    QImage out = source;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p), clampLevel(qGreen(p) * gainGreen), clampLevel(qBlue(p) * gainBlue), qAlpha(p));
        }
    }
    return out;
}

QImage redEye(const QImage &image, const QList<QRect> &faces)
{
    // Strongly red pixels in the eye band (the upper half) of each face lose their red.
    QImage out = working(image);
    for (const QRect &face : faces) {
        const QRect band = QRect(face.left(), face.top(), face.width(), face.height() / 2).intersected(out.rect());
        for (int y = band.top(); y <= band.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = band.left(); x <= band.right(); ++x) {
                const QRgb p = line[x];
                const int others = (qGreen(p) + qBlue(p)) / 2;
                // Red must exceed 120, which leaves dark pixels alone, and twice the mean of the
                // other two: (180, 60, 80) becomes (70, 60, 80). A corrected pixel no longer
                // passes the test, so overlapping faces do not change it twice.
                if (qRed(p) > 120 && qRed(p) > 2 * others)
                    line[x] = qRgba(others, qGreen(p), qBlue(p), qAlpha(p));
            }
        }
    }
    return out;
}

} // namespace

QList<Adjustment> proposeAdjustments(const QImage &image, const QList<QRect> &faces)
{
    QList<Adjustment> proposed;
    if (image.isNull())
        return proposed;
    // The analysis looks at a small copy.
    const QImage sample = working(image.width() > 256 || image.height() > 256
                                      ? image.scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation)
                                      : image);
    std::array<qint64, 256> histogram{};
    double saturationSum = 0;
    qint64 dark = 0;
    const qint64 pixels = qint64(sample.width()) * sample.height();
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x) {
            const QRgb p = sample.pixel(x, y);
            const int l = luma(p);
            ++histogram[size_t(l)];
            dark += l < kDarkLevel ? 1 : 0;
            const int top = std::max({qRed(p), qGreen(p), qBlue(p)});
            const int bottom = std::min({qRed(p), qGreen(p), qBlue(p)});
            saturationSum += top == 0 ? 0.0 : double(top - bottom) / top;
        }
    // Answers the first level at which the running count exceeds the given share of the pixels.
    // For 10000 pixels, 0.005 skips the darkest 50, so a few stray pixels do not set the end of
    // the range.
    const auto percentile = [&](double share) {
        qint64 seen = 0;
        for (int level = 0; level < 256; ++level) {
            seen += histogram[size_t(level)];
            if (seen > share * pixels)
                return level;
        }
        return 255;
    };
    const int low = percentile(0.005);
    const int high = percentile(0.995);
    const double meanSaturation = saturationSum / double(pixels);

    if (!faces.isEmpty())
        proposed.append({AdjustmentKind::FaceBalance, 0.5, 0, 255, faces});
    // The amount runs from just above 0.2 near the threshold to 0.7 for a picture without colour;
    // a mean of 0.15 gives 0.45.
    if (meanSaturation < kDullSaturation)
        proposed.append({AdjustmentKind::Vibrance, 0.5 * (kDullSaturation - meanSaturation) / kDullSaturation + 0.2,
                         0, 255, {}});
    // A picture whose two percentiles fall on the same level has no range to stretch and gets no
    // curve.
    if ((low > kNarrowLow || high < kNarrowHigh) && high > low)
        proposed.append({AdjustmentKind::ToneCurve, 1.0, low, high, {}});
    if (double(dark) / double(pixels) > kDarkShare)
        proposed.append({AdjustmentKind::HighlightShadowAdjust, std::min(0.6, double(dark) / double(pixels)), 0, 255, {}});
    if (!faces.isEmpty())
        proposed.append({AdjustmentKind::RedEye, 1.0, 0, 255, faces});
    return proposed;
}

QImage applyAdjustment(const QImage &image, const Adjustment &adjustment)
{
    if (image.isNull())
        return image;
    switch (adjustment.kind) {
    case AdjustmentKind::FaceBalance:
        return faceBalance(image, adjustment.faces);
    case AdjustmentKind::Vibrance:
        return vibrance(image, adjustment.amount);
    case AdjustmentKind::ToneCurve: {
        std::array<uchar, 256> table{};
        // At least 1, so that equal levels in a record do not divide by zero. With low 20 and high
        // 220, level 20 maps to 0, 120 to 128 and 220 to 255; levels beyond either end are
        // clipped.
        const double span = std::max(1, adjustment.high - adjustment.low);
        for (int v = 0; v < 256; ++v)
            table[size_t(v)] = clampLevel((v - adjustment.low) * 255.0 / span);
        return withTable(image, table);
    }
    case AdjustmentKind::HighlightShadowAdjust: {
        // A gamma below 1 lifts the shadows and leaves the highlights nearly as they were.
        std::array<uchar, 256> table{};
        // Amount 0.6 gives a gamma of 0.625, which raises level 51 to 93 but 204 only to 222; 0
        // and 255 stay put.
        const double gamma = 1.0 / (1.0 + adjustment.amount);
        for (int v = 0; v < 256; ++v)
            table[size_t(v)] = clampLevel(255.0 * std::pow(v / 255.0, gamma));
        return withTable(image, table);
    }
    case AdjustmentKind::RedEye:
        return redEye(image, adjustment.faces);
    }
    // Reached only for a kind outside the enumerators; the picture goes back unchanged.
    return image;
}

} // namespace qz::filters
