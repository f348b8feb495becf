/*
 * Works out sizes and places for a watermark item with plain arithmetic and adds decorative
 * outlines to a bitmap context. The class holds no state, so its functions can be called in any
 * order; the path builders only append to the current path and leave stroking, filling or clipping
 * to the caller. Both rounded outlines come from one local helper and differ only in the gap left
 * in the bottom edge. Unusable values fall back to a neutral answer, such as a factor of 1 or a
 * plain rectangle.
 */
#include "engine/drawing/DrawWatermarkEffects.h"

#include "engine/drawing/DrawingLog.h"
#include "engine/settings/WatermarkLocation.h"
#include "platform/graphics/CgContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace qz {

using qz::CgBlendMode;

// Starting from 1 and taking minimums is what rules out enlarging. A 4000 x 3000 picture in a room
// of 1000 x 1000 gives 0.25 across and 0.33 up, so 0.25 wins and the result is 1000 x 750.
double DrawWatermarkEffects::scaleFactorWidth(double width, double hight, double maxPixelsWide, double maxPixelsHigh)
{
    double factor = 1.0;
    // A side of zero puts no limit on the factor.
    if (width != 0.0)
        factor = std::min(factor, maxPixelsWide / width);
    if (hight != 0.0)
        factor = std::min(factor, maxPixelsHigh / hight);
    return factor;
}

double DrawWatermarkEffects::scaleFactorEnlargeWidth(double width, double hight, double maxPixelsWide,
                                                     double maxPixelsHigh, int scaleType)
{
    if (scaleType == 0)
        return 1.0;
    const double factor = scaleType == 1 ? maxPixelsWide / width : maxPixelsHigh / hight;
    // Content without size cannot be scaled to anything; an infinite factor would spread NaN
    // through every layout that follows.
    return std::isfinite(factor) ? factor : 1.0;
}

QPointF DrawWatermarkEffects::v3getLocation(const QRectF &rect, quint64 index, double width, double height,
                                            const QPointF &offset)
{
    const double X = rect.x(), Y = rect.y(), W = rect.width(), H = rect.height();
    const double ox = offset.x(), oy = offset.y();
    // Offsets push inwards from the edge an item is attached to; centred axes ignore them. For a
    // 1000 x 800 target at the origin, an item of 200 x 100 and an offset of (20, 10): left 20,
    // centerX 400, right 780, top 690, middle 350, bottom 10.
    const double left = X + ox;
    const double centerX = X + W / 2 - width / 2;
    const double right = X + W - width - ox;
    const double top = Y + H - height - oy;
    const double middle = Y + H / 2 - height / 2;
    const double bottom = Y + oy;
    // The range check comes before the cast, so a huge unsigned index cannot turn into a negative
    // number on its way to the lookup.
    const std::optional<qz::WatermarkLocation> location =
        index < quint64(qz::kWatermarkLocationCount) ? qz::watermarkLocation(qint64(index)) : std::nullopt;
    if (!location) {
        QZ_LOG(lcDrawing) << QString::asprintf("Bad location %u- default to Top,Left", unsigned(index & 0xFFFF));
        return {left, top};
    }
    switch (*location) {
    case qz::WatermarkLocation::TopLeft:
        return {left, top};
    case qz::WatermarkLocation::TopCenter:
        return {centerX, top};
    case qz::WatermarkLocation::TopRight:
        return {right, top};
    case qz::WatermarkLocation::CenterLeft:
        return {left, middle};
    case qz::WatermarkLocation::CenterCenter:
        return {centerX, middle};
    case qz::WatermarkLocation::CenterRight:
        return {right, middle};
    case qz::WatermarkLocation::BottomLeft:
        return {left, bottom};
    case qz::WatermarkLocation::BottomCenter:
        return {centerX, bottom};
    case qz::WatermarkLocation::BottomRight:
        return {right, bottom};
    }
    return {left, top};
}

QPointF DrawWatermarkEffects::v3getLocationWithPadding(const QRectF &rect, quint64 index, double width, double height,
                                                       const QPointF &offset)
{
    return v3getLocation(rect, index, width, height, offset);
}

QRectF DrawWatermarkEffects::integralRect(const QRectF &rect)
{
    const QRectF n = rect.normalized();
    // The size is taken from the rounded edges, not rounded by itself: x 0.5 with width 10 ends at
    // 10.5, so the edges become 0 and 11 and the width 11. Rounding the width alone would give 10
    // and cut off the last half unit.
    const double left = std::floor(n.left());
    const double bottom = std::floor(n.top()); // the smallest y: the lower edge in a y-up space
    return QRectF(left, bottom, std::ceil(n.right()) - left, std::ceil(n.bottom()) - bottom);
}

namespace {

// The rounded rectangle of addRoundedRectToPath, from the middle of the right edge round over the
// top and the left side. With a bottom gap, the bottom edge stops that many units before the
// right edge and the outline goes on from the lower right corner.
void addRoundedOutline(qz::CgContext *context, const QRectF &rect, float ovalWidth, float ovalHeight,
                       std::optional<float> bottomGap)
{
    if (!context)
        return;
    // ovalHeight acts only as a switch here; the radius comes from ovalWidth alone.
    if (ovalWidth == 0.0f || ovalHeight == 0.0f) {
        context->addRect(rect);
        return;
    }
    const float width = float(rect.width());
    const float height = float(rect.height());
    const float m = std::min(width, height);
    // Ten percent of a 200 x 100 rectangle gives r = 10; after the scaling below, the outline is
    // 20 x 10 units and each corner has radius 1.
    const float r = ovalWidth * m / 100.0f;
    if (!(r > 0.0f) || !std::isfinite(r)) {
        // An empty rectangle or a negative corner size has no corners to round.
        context->addRect(rect);
        return;
    }
    // Points are transformed as they are added, so restoring the state at the end removes the
    // scale for later drawing but leaves the path where it was built.
    context->saveGState();
    context->translateCTM(rect.x(), rect.y());
    context->scaleCTM(r, r);
    const float rw = r > width ? width : r;
    const float rh = r > height ? height : r;
    // The width and height in units of the corner radius.
    const float fw = width / rw;
    const float fh = height / rh;
    context->moveToPoint(fw, fh / 2);
    context->addArcToPoint(fw, fh, fw / 2, fh, 1);
    context->addArcToPoint(0, fh, 0, fh / 2, 1);
    context->addArcToPoint(0, 0, fw / 2, 0, 1);
    if (bottomGap) {
        // The gap is in unscaled units and has to be divided by the radius as well: width 1000 and
        // radius 10 make fw 100, and a gap of 200 puts stop at 80, which is 800 in the rectangle.
        const float stop = fw - *bottomGap / rw;
        context->addLineToPoint(stop, 0);
        context->moveToPoint(stop, 0);
        context->moveToPoint(fw, 0);
    }
    context->addArcToPoint(fw, 0, fw, fh / 2, 1);
    context->closePath();
    context->restoreGState();
}

} // namespace

void DrawWatermarkEffects::addRoundedRectToPath(qz::CgContext *context, const QRectF &rect, float ovalWidth,
                                                float ovalHeight)
{
    addRoundedOutline(context, rect, ovalWidth, ovalHeight, std::nullopt);
}

void DrawWatermarkEffects::addEffectFrameLine(qz::CgContext *context, const QRectF &rect, float ovalWidth,
                                              float ovalHeight)
{
    addRoundedOutline(context, rect, ovalWidth, ovalHeight, 200.0f);
}

void DrawWatermarkEffects::addEffectArcCutout(qz::CgContext *context, const QRectF &rect)
{
    if (!context)
        return;
    const double r = rect.height() / 2;
    const double degree = std::numbers::pi / 180.0;
    // Running counterclockwise from 90 to 270 degrees passes 180, so this half circle bulges left
    // into the rectangle; the next one passes 0 and bulges right, inwards as well.
    context->addArc(rect.x() + rect.width(), rect.y() + r, r, 90 * degree, 270 * degree, false);
    context->addArc(rect.x(), rect.y() + r, r, 270 * degree, 90 * degree, false);
}

CgBlendMode DrawWatermarkEffects::blendModeForIndex(qint64 blendIndex)
{
    switch (blendIndex) {
    case 1001:
        return CgBlendMode::PlusDarker;
    case 1002:
        return CgBlendMode::PlusLighter;
    case 1003:
        return CgBlendMode::Darken;
    case 1004:
        return CgBlendMode::Lighten;
    case 1005:
        return CgBlendMode::ColorDodge;
    case 1006:
        return CgBlendMode::ColorBurn;
    case 1007:
        return CgBlendMode::SoftLight;
    case 1008:
        return CgBlendMode::HardLight;
    case 1009:
        return CgBlendMode::Hue;
    case 1010:
        return CgBlendMode::Saturation;
    case 1011:
        return CgBlendMode::Color;
    case 1012:
        return CgBlendMode::Luminosity;
    case 1013:
    case 99:
        return CgBlendMode::Difference;
    case 1014:
        return CgBlendMode::Multiply;
    case 1015:
        return CgBlendMode::Screen;
    case 1016:
        return CgBlendMode::Overlay;
    case 1017:
        return CgBlendMode::XOR;
    // Index 1000 has no case of its own and ends here together with unknown values.
    default:
        return CgBlendMode::Normal;
    }
}

void DrawWatermarkEffects::setBlendMode(qz::CgContext *context, qint64 blendIndex)
{
    if (!context) {
        QZ_LOG(lcDrawing) << QStringLiteral("context nil");
        return;
    }
    context->setBlendMode(blendModeForIndex(blendIndex));
}

} // namespace qz
