/*
 * Draws up to eight straight strokes between two concentric rectangles worked out from the bounds
 * and the item's spaces. wmk4LoadObject fills the fields, UpdateWidth or setBounds gives the
 * canvas, and drawInContext then asks outerRect for the outer frame and innerRect for the inner
 * one before stroking. Loading and setting the bounds may come in either order, but both must
 * precede the draw. outerRect can lower the stored border space, and wmk4Object then writes out
 * the lowered value.
 */
#include "engine/drawing/XLineDraw.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"

#include <algorithm>

namespace qz {

namespace keys = xlinekeys;

namespace {

// The rectangle inset by dx and dy on each side; none when a side would become negative.
std::optional<QRectF> insetRect(const QRectF &rect, double dx, double dy)
{
    // A rectangle with negative sides is turned positive first, so that the insets move its edges
    // inwards.
    const QRectF r = rect.normalized();
    const double w = r.width() - 2 * dx;
    const double h = r.height() - 2 * dy;
    // A side of exactly 0 passes and gives a collapsed rectangle, which is still drawn from.
    if (w < 0 || h < 0)
        return std::nullopt;
    return QRectF(r.x() + dx, r.y() + dy, w, h);
}

} // namespace

XLineDraw::~XLineDraw() = default;

bool XLineDraw::wmk4LoadObject(const QVariantMap &item)
{
    // Read first because the defaults of the three spaces below depend on the units.
    m_locationUnits = DrawItemValue::boolean(item, kLTViewWmkPropertyLocationUnits, true);
    m_XLineTemplate = DrawItemValue::boolean(item, keys::XLineTemplate, true);
    m_PlusLineTemplate = DrawItemValue::boolean(item, keys::PlusLineTemplate, true);
    m_lineWidth = DrawItemValue::number(item, keys::lineWidth, 8);
    m_vSpace = DrawItemValue::number(item, keys::vSpace, m_locationUnits ? 72 : 15);
    m_hSpace = DrawItemValue::number(item, keys::hSpace, m_locationUnits ? 144 : 25);
    m_bSpace = DrawItemValue::number(item, keys::bSpace, m_locationUnits ? 15 : 2);
    m_lineColorStart = DrawItemValue::color(item, keys::lineColorStart, qz::CgColor::rgba(1, 1, 0, 0.9));
    m_lineColorEnd = DrawItemValue::color(item, keys::lineColorEnd, qz::CgColor::gray(0.5));
    if (!m_locationUnits) {
        m_bSpace = std::min(m_bSpace, 25.0);
        m_vSpace = std::min(m_vSpace, 75.0);
        m_hSpace = std::min(m_hSpace, 75.0);
    }
    return true;
}

void XLineDraw::UpdateWidth(float width, float height)
{
    const QRectF canvas(0, 0, width, height);
    if (canvas != m_bounds)
        m_bounds = canvas;
}

std::optional<QRectF> XLineDraw::outerRect()
{
    if (m_locationUnits) {
        // Half of the shorter side is the most that leaves a rectangle: on 100 x 20 pixels a space
        // of 15 becomes 10, and the outer rectangle is (10, 10, 80, 0).
        if (m_bSpace > m_bounds.height() / 2)
            m_bSpace = m_bounds.height() / 2;
        if (m_bSpace > m_bounds.width() / 2)
            m_bSpace = m_bounds.width() / 2;
        return insetRect(m_bounds, m_bSpace, m_bSpace);
    }
    // The image height is the reference for the inset on all four sides.
    const double inset = m_bounds.height() * m_bSpace / 100.0;
    // On 1000 x 800 at 2 percent the inset is 16 and the outer rectangle (16, 16, 968, 768). At 25
    // percent an image narrower than half its height gets none.
    return insetRect(m_bounds, inset, inset);
}

QRectF XLineDraw::innerRect(const QRectF &outer) const
{
    // Unlike the border inset, width and height each scale with their own side: 25 and 15 percent
    // of 1000 x 800 give 250 x 120, which centred on (500, 400) is (375, 340, 250, 120).
    const double u = m_locationUnits ? m_hSpace : m_bounds.width() * m_hSpace / 100.0;
    const double v = m_locationUnits ? m_vSpace : m_bounds.height() * m_vSpace / 100.0;
    const QPointF centre = outer.center();
    return QRectF(centre.x() - u / 2, centre.y() - v / 2, u, v);
}

void XLineDraw::drawInContext(qz::CgContext *context)
{
    if (!context)
        return;
    context->saveGState();
    context->setLineJoin(qz::CgLineJoin::Round);
    context->setLineCap(qz::CgLineCap::Round);
    context->setShouldAntialias(true);
    context->setShadowWithColor(QSizeF(0, 0), 0, QColor());

    if (const std::optional<QRectF> outer = outerRect()) {
        const QRectF &o = *outer;
        const QRectF i = innerRect(o);
        context->setStrokeColor(m_lineColorStart);
        context->setLineWidth(m_lineWidth);
        // Rectangles read as in the bitmap context: top() is the smallest y.
        auto segment = [context](QPointF from, QPointF to) {
            context->moveToPoint(from.x(), from.y());
            context->addLineToPoint(to.x(), to.y());
        };
        if (m_XLineTemplate) {
            segment(o.topLeft(), i.topLeft());
            segment(o.topRight(), i.topRight());
            segment(o.bottomLeft(), i.bottomLeft());
            segment(o.bottomRight(), i.bottomRight());
        }
        if (m_PlusLineTemplate) {
            // Both rectangles share a centre, so these strokes run exactly vertical or horizontal.
            segment(QPointF(o.center().x(), o.bottom()), QPointF(i.center().x(), i.bottom()));
            segment(QPointF(o.center().x(), o.top()), QPointF(i.center().x(), i.top()));
            segment(QPointF(o.left(), o.center().y()), QPointF(i.left(), i.center().y()));
            segment(QPointF(o.right(), o.center().y()), QPointF(i.right(), i.center().y()));
        }
        context->strokePath();
    }
    // Outside the condition, so the saved state is also restored when there was no outer
    // rectangle.
    context->restoreGState();
}

QVariantMap XLineDraw::wmk4Object() const
{
    QVariantMap item{
        {kWmkItemWatermarkType, int(WatermarkTypeCrossingLines)},
        {keys::bSpace, m_bSpace},
        {kLTViewWmkPropertyLocationUnits, m_locationUnits},
        {keys::vSpace, m_vSpace},
        {keys::hSpace, m_hSpace},
        {keys::lineWidth, m_lineWidth},
        {keys::XLineTemplate, m_XLineTemplate},
        {keys::PlusLineTemplate, m_PlusLineTemplate},
    };
    // An unset colour is left out; loading such an item then takes the default colour.
    if (m_lineColorStart.isValid())
        QuazelGBSettings_RGBAColor::addRGBAColor(keys::lineColorStart, qz::RgbaColor::fromQColor(m_lineColorStart), item);
    if (m_lineColorEnd.isValid())
        QuazelGBSettings_RGBAColor::addRGBAColor(keys::lineColorEnd, qz::RgbaColor::fromQColor(m_lineColorEnd), item);
    return item;
}

} // namespace qz
