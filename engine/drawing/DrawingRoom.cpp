#include "engine/drawing/DrawingRoom.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

constexpr double kTolerance = 1e-6;

// The move along one axis that brings [low, high] inside [roomLow, roomHigh].
double shiftAlong(double low, double high, double roomLow, double roomHigh)
{
    if (high - low > roomHigh - roomLow + kTolerance)
        return (roomLow + roomHigh) / 2 - (low + high) / 2;
    if (low < roomLow)
        return roomLow - low;
    if (high > roomHigh)
        return roomHigh - high;
    return 0.0;
}

} // namespace

QPointF shiftInside(const QRectF &ink, const QRectF &room)
{
    if (ink.isEmpty())
        return QPointF(0, 0);
    return QPointF(shiftAlong(ink.left(), ink.right(), room.left(), room.right()),
                   shiftAlong(ink.top(), ink.bottom(), room.top(), room.bottom()));
}

bool sizeFits(const QSizeF &size, const QSizeF &room)
{
    return size.width() <= room.width() + kTolerance && size.height() <= room.height() + kTolerance;
}

double largestFactorWithin(const std::function<QSizeF(double factor)> &sizeAt, const QSizeF &room)
{
    if (!(room.width() > 0.0) || !(room.height() > 0.0))
        return 0.0;
    const auto ratio = [&](const QSizeF &size) {
        const double across = size.width() > 0.0 ? room.width() / size.width() : 1.0;
        const double up = size.height() > 0.0 ? room.height() / size.height() : 1.0;
        return std::min(across, up);
    };
    const QSizeF whole = sizeAt(1.0);
    if (sizeFits(whole, room))
        return 1.0;
    // Sizes follow the factor closely (only rounding to whole pixels breaks the proportion): the
    // ratio of room to size lands on the answer in a step or two.
    double factor = std::min(1.0, ratio(whole));
    for (int step = 0; step < 16 && factor > 0.0 && std::isfinite(factor); ++step) {
        const QSizeF size = sizeAt(factor);
        if (sizeFits(size, room))
            return factor;
        factor *= std::min(ratio(size), 1.0 - 1e-4);
    }
    // Rounding that never settles: halve the interval below the last factor tried.
    double low = 0.0;
    double high = std::isfinite(factor) ? std::max(0.0, factor) : 0.0;
    for (int step = 0; step < 30 && high > 0.0; ++step) {
        const double middle = (low + high) / 2;
        (sizeFits(sizeAt(middle), room) ? low : high) = middle;
    }
    return low;
}

QString tooSmallToSeeText(double lineHeight)
{
    // The height compared, with as many decimals as it takes to read below the limit: 1.96 reads
    // "1.96", never "2.0".
    int decimals = 1;
    while (decimals < 9 && lineHeight < kSmallestVisibleLineHeight
           && QString::number(lineHeight, 'f', decimals).toDouble() >= kSmallestVisibleLineHeight)
        ++decimals;
    return QStringLiteral("the text would be too small to see on this image (lines %1 pixels high, less than %2)")
        .arg(lineHeight, 0, 'f', decimals)
        .arg(kSmallestVisibleLineHeight, 0, 'f', 0);
}

QRectF roomBetweenOffsets(const QRectF &image, const QPointF &offset)
{
    const double ox = std::clamp(offset.x(), 0.0, image.width() / 2);
    const double oy = std::clamp(offset.y(), 0.0, image.height() / 2);
    return image.adjusted(ox, oy, -ox, -oy);
}

FittedMark fitMark(const QRectF &image, const MarkLayout &mark)
{
    FittedMark fitted;
    QRectF ink = mark.layOutAt(1.0);
    fitted.places = mark.places();
    if (!sizeFits(ink.size(), mark.largestCopy)) {
        fitted.factor = largestFactorWithin([&](double factor) { return mark.layOutAt(factor).size(); }, mark.largestCopy);
        ink = mark.layOutAt(fitted.factor);
        if (!(fitted.factor > 0.0) || (mark.drawableSmaller && !mark.drawableSmaller())) {
            fitted.drawn = false;
            fitted.places.clear();
            return fitted;
        }
        // A smaller mark has other places: a box placed by its corner or its centre moves with
        // its size, and a pattern's steps shrink with it.
        fitted.places = mark.places();
    }
    // Copies the image holds stay where they are; the others move inward just far enough.
    for (QPointF &place : fitted.places)
        place += shiftInside(ink.translated(place), image);
    return fitted;
}

QRect pictureInk(const QImage &picture)
{
    if (picture.isNull())
        return QRect();
    if (!picture.hasAlphaChannel())
        return picture.rect();
    const QImage pixels = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied
                              ? picture
                              : picture.convertToFormat(QImage::Format_ARGB32);
    int left = pixels.width(), right = -1, top = pixels.height(), bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace qz
