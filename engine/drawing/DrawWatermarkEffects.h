#pragma once

// The placement and blending vocabulary of watermark items: fit and scale factors, the origin of
// an item on the nine-position grid, the rounded-rectangle path of frames and backgrounds, the open
// frame line, a decorative arc cut-out, and the blend-mode index. Coordinates are those of a
// bitmap context: origin bottom left, y up, so the top row has the largest y.

#include "platform/graphics/CgTypes.h"

#include <QPointF>
#include <QRectF>

namespace qz {

class CgContext;

class DrawWatermarkEffects
{
public:
    DrawWatermarkEffects() = delete;

    // The factor that fits (width, height) into (maxWide, maxHigh) without ever enlarging: the
    // smallest of maxWide / width, maxHigh / height and 1.
    static double scaleFactorWidth(double width, double hight, double maxPixelsWide, double maxPixelsHigh);
    // Scale type 0 gives 1, 1 gives maxWide / width, every other type maxHigh / height; it enlarges
    // as well as reduces. A zero size on the side used gives 1.
    static double scaleFactorEnlargeWidth(double width, double hight, double maxPixelsWide, double maxPixelsHigh,
                                          int scaleType);

    // The origin (lower-left corner) of an item of width x height in the target rectangle at a
    // location index 0 to 8 (row by row from the top left), moved inwards by the offset. Any other
    // index logs "Bad location %u- default to Top,Left" and places at the top left.
    static QPointF v3getLocation(const QRectF &rect, quint64 index, double width, double height,
                                 const QPointF &offset);
    // The same computation; it applies no padding of its own.
    static QPointF v3getLocationWithPadding(const QRectF &rect, quint64 index, double width, double height,
                                            const QPointF &offset);
    // The smallest rectangle with whole-number edges that holds the rectangle (normalised first).
    static QRectF integralRect(const QRectF &rect);

    // Adds to the context's current path a rectangle whose corners are rounded with a radius of
    // ovalWidth percent of the rectangle's shorter side; 0 (or an ovalHeight of 0) adds the plain
    // rectangle. The path is built under a scaled transform and stays in place after it.
    static void addRoundedRectToPath(qz::CgContext *context, const QRectF &rect, float ovalWidth, float ovalHeight);
    // The outline of the same rounded rectangle from the middle of the right edge round over the top
    // and the left side and along the bottom, stopping 200 units before the right edge.
    static void addEffectFrameLine(qz::CgContext *context, const QRectF &rect, float ovalWidth, float ovalHeight);
    // Two half circles of radius height / 2 on the right and the left edge of the rectangle.
    static void addEffectArcCutout(qz::CgContext *context, const QRectF &rect);

    // Sets the context's blend mode from a blend-mode index (unknown indexes give normal); a missing
    // context logs "context nil".
    static void setBlendMode(qz::CgContext *context, qint64 blendIndex);
    // The blend mode of an index: 1000 normal ... 1017 XOR, 99 difference, anything else normal.
    static qz::CgBlendMode blendModeForIndex(qint64 blendIndex);
};

} // namespace qz
