#pragma once

// Where the pixels of a drawing lie and what colour they are, in the bitmap context's device
// space: x from the left, y up from the bottom row, as CgContext::pixelAt reads them.

#include "platform/graphics/CgContext.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <functional>

namespace qz::test {

using PixelTest = std::function<bool(QRgb)>;

inline bool hasInk(QRgb p)
{
    return qAlpha(p) > 0;
}

inline int alphaAt(const CgContext &c, int x, int y)
{
    return qAlpha(c.pixelAt(x, y));
}

// The colour of an image's pixel at (x, y), y up from the bottom row, unpremultiplied.
inline QColor colourAt(const QImage &image, int x, int y)
{
    return QColor::fromRgba(qUnpremultiply(image.pixel(x, image.height() - 1 - y)));
}

// The luma of a colour (Rec. 709 weights), 0 to 255.
inline int lightness(const QColor &c)
{
    return (c.red() * 2126 + c.green() * 7152 + c.blue() * 722) / 10000;
}

// The bounding box of the pixels inside `area` (the whole bitmap when null) that pass the test;
// empty when none does.
inline QRect pixelBounds(const CgContext &c, const PixelTest &test = hasInk, QRect area = QRect())
{
    const QRect whole(0, 0, c.width(), c.height());
    area = area.isNull() ? whole : area.intersected(whole);
    const QImage &image = c.bitmap();
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(c.height() - 1 - y));
        int first = -1;
        int last = -1;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(line[x])) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first >= 0)
            r |= QRect(first, y, last - first + 1, 1);
    }
    return r;
}

// The bounding box of the pixels with any alpha.
inline QRect inkBounds(const CgContext &c, QRect area = QRect())
{
    return pixelBounds(c, hasInk, area);
}

inline int pixelCount(const CgContext &c, const PixelTest &test)
{
    const QImage &image = c.bitmap();
    int n = 0;
    for (int row = 0; row < image.height(); ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        for (int x = 0; x < image.width(); ++x)
            n += test(line[x]) ? 1 : 0;
    }
    return n;
}

// The bounding boxes of the 4-connected areas of pixels that pass the test, in the order their
// first pixel is met scanning from the bottom row up, left to right.
inline QList<QRect> connectedAreas(const CgContext &c, const PixelTest &test = hasInk)
{
    const int w = c.width();
    const int h = c.height();
    QList<char> seen(qsizetype(w) * h, 0);
    QList<QRect> areas;
    QList<QPoint> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seen[qsizetype(y) * w + x] || !test(c.pixelAt(x, y)))
                continue;
            QRect area;
            stack.append(QPoint(x, y));
            seen[qsizetype(y) * w + x] = 1;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                area |= QRect(p, QSize(1, 1));
                for (const QPoint &n : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h)
                        continue;
                    char &mark = seen[qsizetype(n.y()) * w + n.x()];
                    if (!mark && test(c.pixelAt(n.x(), n.y()))) {
                        mark = 1;
                        stack.append(n);
                    }
                }
            }
            areas.append(area);
        }
    }
    return areas;
}

} // namespace qz::test
