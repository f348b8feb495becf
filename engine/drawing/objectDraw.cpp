/*
 * Turns the settings of a placed watermark item into what its drawing needs: paddings, a box
 * transform, a shadow and the places of its copies. wmk4LoadObject fills the shared fields from a
 * dictionary, and UpdateWidth refreshes the paddings when the canvas size changes.
 * fittedCopyPlaces then combines layout, painted extent and placement through virtual methods, so
 * a derived drawer changes the steps without changing the sequence. The transforms and the painted
 * extent read the box and layer sizes, which must be set by then. Static variants do the same
 * transform and shadow work from explicit values, without an item.
 */
#include "engine/drawing/objectDraw.h"

#include "engine/drawing/CtmSteps.h"
#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/drawing/DrawingRoom.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"

#include <cmath>
#include <numbers>

namespace qz {

namespace {

// The "number" of a single-precision field: read, rounded to float, kept as double.
double single(const QVariantMap &item, const QString &key, float fallback = 0.0f)
{
    return double(DrawItemValue::floatNumber(item, key, fallback));
}

float radians(double degrees)
{
    return float(degrees * std::numbers::pi / 180.0);
}

// The type test comes first because toBool alone would also accept a number 1 or the text "true";
// those, like a missing value, count as not set here.
bool storedTrue(const QVariant &v)
{
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// Turns by -rotation degrees about the centre of a box of the size moved by centreShift on both
// axes, flips the box vertically and then horizontally as asked, and centres a box of size inner
// in it.
QTransform rotateFlipCentre(const QSizeF &size, double rotation, double centreShift, bool flipV, bool flipH,
                            const QSizeF &inner)
{
    const double w = size.width();
    const double h = size.height();
    CtmSteps steps;
    if (rotation != 0.0) {
        // A non-zero centreShift moves the pivot off the middle: a 200 x 100 box with a shift of 4
        // turns about (96, 46). Translating there and back keeps that point fixed.
        const float cx = float(w / 2 - centreShift);
        const float cy = float(h / 2 - centreShift);
        steps.translate(cx, cy).rotate(-radians(rotation)).translate(-cx, -cy);
    }
    // Each flip pairs a mirror with a shift by the full side, so the box lands on itself instead
    // of beside it: with h = 60, y = 10 goes to 50.
    if (flipV)
        steps.scale(1, -1).translate(0, -h);
    if (flipH)
        steps.scale(-1, 1).translate(-w, 0);
    // An inner box of 40 x 20 in a 100 x 60 one moves by (30, 20). A larger inner box gives a
    // negative move and overhangs equally on both sides.
    steps.translate((w - inner.width()) / 2, (h - inner.height()) / 2);
    return steps.transform();
}

void concat(qz::CgContext *context, const QTransform &transform)
{
    if (context)
        context->concatCTM(transform);
}

QString number(double v)
{
    // Seventeen significant digits are enough to tell any two doubles apart, so the logged
    // geometry is exact; 'g' keeps whole values short.
    return QString::number(v, 'g', 17);
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

QString sizeText(const QSizeF &s)
{
    return QStringLiteral("{%1, %2}").arg(number(s.width()), number(s.height()));
}

} // namespace

objectDraw::~objectDraw() = default;

bool objectDraw::wmk4LoadObject(const QVariantMap &item)
{
    m_vFlip_iOS = item.value(kvFlip_iOS);
    m_hFlip_iOS = item.value(khFlip_iOS);
    m_opacity = single(item, kLTViewWmkPropertyOpacity);
    m_locationUnits = double(DrawItemValue::integer(item, kLTViewWmkPropertyLocationUnits));
    m_rotation = double(DrawItemValue::integer(item, kLTViewWmkPropertyRotation));
    if (DrawItemValue::has(item, kWmkItemTextRotation))
        m_rotation = DrawItemValue::integer(item, kWmkItemTextRotation) != 0 ? 90.0 : 270.0;
    m_locationIndex = DrawItemValue::integer(item, kLTViewWmkPropertyLocation);
    m_offsetX = DrawItemValue::integer(item, kLTViewWmkPropertyOffsetX);
    m_offsetY = DrawItemValue::integer(item, kLTViewWmkPropertyOffsetY);
    m_offsetPT = QPointF(double(m_offsetX), double(m_offsetY));
    m_blendMode = DrawItemValue::integer(item, kLTViewWmkPropertyCGBlendMode, 1000);
    m_effect = quint64(DrawItemValue::integer(item, kLTViewWmkPropertyEffect, 1));
    m_ScaleWithinPercentage = quint64(DrawItemValue::integer(item, kLTViewWmkPropertyScale, 0));
    m_fitByScale = double(m_ScaleWithinPercentage) / 100.0;
    // The default depends on the percentage read just above: a scale of 50 with no type gives type
    // 1 and puts scaling in use, while an explicit type 0 keeps it off although fitByScale is
    // still 0.5.
    m_scaleType = qint32(DrawItemValue::integer(item, kLTViewWmkPropertyScaleType, m_ScaleWithinPercentage != 0 ? 1 : 0));
    m_scaleWithInUse = m_ScaleWithinPercentage != 0 && m_scaleType != 0;
    m_oldScaleWithInUse = m_scaleWithInUse;
    m_repeatWatermark = DrawItemValue::boolean(item, kLTViewWmkPropertyRepeat);
    m_tileGap = single(item, ktileGap_iOS);
    m_padding = single(item, kWmkItemTextboxPadding);
    // Needs the units and the padding read above. The canvas is the one already held, so percent
    // paddings are 0 on a new drawer until UpdateWidth supplies a size.
    computePaddings();
    m_cornerRadius = single(item, kLTViewWmkPropertyCornerRadius);
    m_frameThickness = single(item, kLTViewWmkPropertyFrameThickness);

    m_borderColor = DrawItemValue::color(item, kLTViewWmkPropertyFrameColor);
    m_bgColor = DrawItemValue::color(item, kLTViewWmkPropertyBackgroundColor);
    m_bgTrans = qz::CgColor::alpha(m_bgColor);
    m_frameColor = DrawItemValue::color(item, kLTViewWmkPropertyFrameColor);
    m_dropshadowColor = DrawItemValue::color(item, kLTViewWmkPropertyDropshadowColor);

    // Must come after the effect, frame thickness and background alpha are loaded. It is a
    // snapshot: the setters of those fields do not refresh it.
    m_useBackground = backgroundWanted();
    // One key feeds two fields with different defaults: this blur serves drawInContext, while
    // m_dropshadowRadius, 0 when missing, serves setupDropShadow.
    m_dropshadowBlur = DrawItemValue::has(item, kLTViewWmkPropertyDropshadowRaduis)
                           ? DrawItemValue::floatNumber(item, kLTViewWmkPropertyDropshadowRaduis)
                           : 1.5f;
    m_dropshadowDirection = single(item, kLTViewWmkPropertyDropshadowDirection);
    m_dropshadowRadians = float(m_dropshadowDirection * 3.14159265 / 180.0);
    m_dropshadowRadius = single(item, kLTViewWmkPropertyDropshadowRaduis);
    m_shadowOffset = single(item, kLTViewWmkPropertyDropshadow);
    m_dropshadowEnabled = DrawItemValue::boolean(item, kWmkItemDropshadowText, true);
    // A distance of 0 is what applyDropShadow takes as "no shadow", and it also puts the rotation
    // pivot of boxTransform back in the middle. The loaded distance is lost, so enabling the flag
    // later does not bring it back.
    if (!m_dropshadowEnabled)
        m_shadowOffset = 0.0;
    if (!m_dropshadowColor.isValid())
        m_dropshadowColor = qz::CgColor::gray(0.5, 1.0);
    return true;
}

void objectDraw::computePaddings()
{
    if (m_locationUnits != 0.0) {
        m_paddingH = m_padding;
        m_paddingV = m_padding;
    } else {
        // Percentages follow each axis separately: a padding of 5 on a 400 x 200 canvas gives 20
        // horizontally and 10 vertically.
        m_paddingH = m_canvasBounds.width() * m_padding / 100.0;
        m_paddingV = m_canvasBounds.height() * m_padding / 100.0;
    }
}

void objectDraw::UpdateWidth(float width, float height)
{
    const QRectF canvas(0, 0, width, height);
    if (canvas == m_canvasBounds)
        return;
    m_canvasBounds = canvas;
    computePaddings();
}

void objectDraw::drawInContext(qz::CgContext *context)
{
    if (!context)
        return;
    context->saveGState();
    if (m_dropshadowEnabled)
        context->setShadowWithColor(QSizeF(std::sin(m_dropshadowRadians), std::cos(m_dropshadowRadians)),
                                    m_dropshadowBlur, m_dropshadowColor);
    context->restoreGState();
}

void objectDraw::applyRotationFlipTranslate(qz::CgContext *context, const QSizeF &wmkSize) const
{
    concat(context, boxTransform(wmkSize, true));
}

void objectDraw::applyRotationTranslate(qz::CgContext *context, const QSizeF &wmkSize) const
{
    concat(context, boxTransform(wmkSize, false));
}

void objectDraw::applyRotationFlipTranslate(qz::CgContext *context, const QSizeF &size, bool flipV, bool flipH,
                                            double rotation, const QSizeF &centerIn)
{
    concat(context, rotationFlipTransform(size, flipV, flipH, rotation, centerIn));
}

QTransform objectDraw::rotationFlipTransform(const QSizeF &size, bool flipV, bool flipH, double rotation,
                                             const QSizeF &centerIn)
{
    return rotateFlipCentre(size, rotation, 0.0, flipV, flipH, centerIn);
}

QTransform objectDraw::boxTransform(const QSizeF &wmkSize, bool flips) const
{
    // The shadow distance shifts the pivot equally on both axes, whatever the shadow's direction.
    return rotateFlipCentre(wmkSize, m_rotation, m_shadowOffset, flips && storedTrue(m_vFlip_iOS),
                            flips && storedTrue(m_hFlip_iOS), m_boarderRect.size());
}

QRectF objectDraw::boxInk(const QTransform &toImage) const
{
    if (!m_useBackground)
        return QRectF();
    const QRectF r = m_boarderRect;
    // Only a box with both sides 0 is dropped here; one with a single zero side can still show its
    // frame line.
    if (r.width() == 0.0 && r.height() == 0.0)
        return QRectF();
    QRectF painted;
    // The textured relief is made at the box's own size, so a frame adds nothing outside it.
    if (isTexturedEffect(m_effect)) {
        painted = r;
    } else {
        if (qz::CgColor::alpha(m_bgColor) != 0.0)
            painted = r;
        // The frame line is centred on the box's edge.
        if (m_frameThickness > 0.0 && qz::CgColor::alpha(m_borderColor) != 0.0) {
            // A 100 x 40 box with a frame of 6 paints 106 x 46. The union also works when the
            // background is transparent and painted is still null.
            const double half = m_frameThickness / 2;
            painted |= r.adjusted(-half, -half, half, half);
        }
    }
    // mapRect gives the upright bounds of the turned box: 100 x 40 turned by 90 degrees becomes 40
    // x 100.
    return painted.isEmpty() ? QRectF() : toImage.mapRect(painted);
}

// Does nothing here, so the base copyInk is the same at every factor; a drawer whose item can
// shrink has to override it and update the sizes copyInk reads.
void objectDraw::layOutAtFactor(double)
{
}

QRectF objectDraw::copyInk(bool tile) const
{
    return boxInk(boxTransform(m_layerSize, !tile));
}

QPointF objectDraw::singleCopyPlace(const QRectF &rect) const
{
    return placeBox(rect, m_layerSize);
}

QPointF objectDraw::placeBox(const QRectF &rect, const QSizeF &box) const
{
    const double halfFrame = m_frameThickness / 2;
    // With a frame of 6, offsets of (10, 20) are passed on as (13, 23).
    return DrawWatermarkEffects::v3getLocation(rect, quint64(m_locationIndex), box.width(), box.height(),
                                               m_offsetPT + QPointF(halfFrame, halfFrame));
}

qz::TileGrid objectDraw::tileGrid(const QRectF &, bool) const
{
    return qz::TileGrid();
}

std::optional<QList<QPointF>> objectDraw::fittedCopyPlaces(const QRectF &rect, bool fit,
                                                           const std::function<bool()> &drawableSmaller)
{
    // Tiling replaces m_grid as a side effect, while a single copy leaves the previous grid in it.
    const auto places = [&](bool atLeastOne) {
        if (!m_repeatWatermark)
            return QList<QPointF>{singleCopyPlace(rect)};
        m_grid = tileGrid(rect, atLeastOne);
        return m_grid.origins();
    };
    // Without fitting, the layout stays untouched and the result is always set, though a tile
    // pattern may give an empty list.
    if (!fit)
        return places(false);
    qz::MarkLayout mark;
    // The layout has to change before the ink is measured, because copyInk reads the sizes the
    // layout leaves behind. These lambdas capture locals by reference, so mark must not outlive
    // this call.
    mark.layOutAt = [&](double factor) {
        layOutAtFactor(factor);
        return copyInk(m_repeatWatermark);
    };
    mark.places = [&] { return places(true); };
    mark.drawableSmaller = drawableSmaller;
    mark.largestCopy = m_repeatWatermark ? qz::roomBetweenOffsets(rect, m_offsetPT).size() : rect.size();
    const qz::FittedMark fitted = qz::fitMark(rect, mark);
    // An unset result means the item is not to be drawn at all, which callers must tell apart from
    // a list of places.
    if (!fitted.drawn)
        return std::nullopt;
    if (fitted.factor != 1.0) {
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("Item made %1 of its size to fit %2 x %3")
                                                      .arg(fitted.factor)
                                                      .arg(mark.largestCopy.width())
                                                      .arg(mark.largestCopy.height());
    }
    return fitted.places;
}

void objectDraw::setupDropShadow(qz::CgContext *context)
{
    m_myShadowOffset = applyDropShadow(context, m_shadowOffset, m_dropshadowDirection, m_dropshadowRadius,
                                       m_dropshadowColor);
}

QSizeF objectDraw::applyDropShadow(qz::CgContext *context, double distance, double directionDegrees, double blur,
                                   const QColor &color)
{
    // The shadow is cleared explicitly, so one set earlier on the same context does not carry over
    // to this item.
    if (distance == 0.0) {
        if (context)
            context->setShadowWithColor(QSizeF(0, 0), 0, QColor());
        return QSizeF(0, 0);
    }
    const float a = radians(directionDegrees);
    // A distance of 10 at 90 degrees gives about (10, 0); a negative distance casts the shadow the
    // opposite way.
    const QSizeF offset(std::sin(double(a)) * distance, std::cos(double(a)) * distance);
    if (context)
        context->setShadowWithColor(offset, blur, color);
    return offset;
}

bool objectDraw::isTexturedEffect(quint64 effect)
{
    return effect >= 7 && effect <= 20;
}

bool objectDraw::backgroundWanted() const
{
    // Any one of the three is enough, so a textured effect wants its box even with a transparent
    // background and no frame.
    return m_bgTrans != 0.0 || m_frameThickness > 0.0 || isTexturedEffect(m_effect);
}

void objectDraw::setupShadowAndEffect(qz::CgContext *context)
{
    setupDropShadow(context);
    setupWaterMarkEffect(context, m_effect);
}

void objectDraw::saveGStateForCopies(qz::CgContext *context) const
{
    // Saving comes first so that the caller's restore also undoes the opacity and antialiasing.
    // The context must not be null here, as there is no check.
    context->saveGState();
    context->setAlpha(m_opacity);
    context->setShouldAntialias(true);
}

QString objectDraw::description() const
{
    const QString units = m_locationUnits != 0.0 ? QStringLiteral("Px") : QStringLiteral("%");
    // The int casts drop fractions, and the sum is cut only after adding: padding 1.6 and frame
    // 1.6 print as 1 and 1 with a sum of 3.
    return QStringLiteral("\n\n") + QString::asprintf("objectDraw %p\tblendMode %d,", static_cast<const void *>(this), int(m_blendMode))
           + QStringLiteral("\n") + QString::asprintf("effect %d, opacity %0.1f, Units ", int(m_effect), m_opacity) + units
           + QString::asprintf(", scaleType %d 1=h, 2=v (%d%% 0 = off, 10-100%%),", int(m_scaleType),
                               int(m_ScaleWithinPercentage))
           + QStringLiteral("\n")
           + QString::asprintf("locationIndex %d, Offset %d x %d, padding %d, framewidth %d (sum: %d)", int(m_locationIndex),
                               int(m_offsetX), int(m_offsetY), int(m_padding), int(m_frameThickness),
                               int(m_padding + m_frameThickness))
           + QStringLiteral("\n") + QStringLiteral("canvas ") + rectText(m_canvasBounds) + QStringLiteral(", boarderRect")
           + sizeText(m_boarderRect.size()) + QStringLiteral(",  watermarkImageRect ") + sizeText(m_watermarkImageRect.size())
           + QStringLiteral(" \n");
}

} // namespace qz
