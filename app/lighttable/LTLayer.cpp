/*
 * Renders a layer's contents into an offscreen bitmap and keeps the image with its blend mode for
 * later compositing.
 */
#include "app/lighttable/LTLayer.h"

#include "platform/graphics/CgContext.h"

#include <cmath>

namespace qz::lighttable {

LTLayer::~LTLayer() = default;

bool LTLayer::containsPoint(const QPointF &point) const
{
    const QRectF b = bounds();
    return point.x() >= b.left() && point.x() < b.right() && point.y() >= b.top() && point.y() < b.bottom();
}

void LTLayer::display()
{
    // Cleared before drawing, so a setNeedsDisplay call made while drawing still counts for the
    // next pass.
    m_needsDisplay = false;
    ++m_displayCount;
    // Rounded up so that a fractional edge is kept: a width of 10.2 gets 11 pixels.
    const int width = int(std::ceil(m_frame.width()));
    const int height = int(std::ceil(m_frame.height()));
    if (width < 1 || height < 1) {
        m_contents = QImage();
        return;
    }
    auto context = qz::CgContext::createBitmap(width, height);
    if (!context) {
        m_contents = QImage();
        return;
    }
    drawInContext(context.get());
    // Read only after drawing, because drawInContext chooses the mode.
    m_compositingMode = context->blendMode();
    m_contents = context->makeImage();
}

void LTLayer::displayIfNeeded()
{
    if (m_needsDisplay)
        display();
}

void LTLayer::drawInContext(qz::CgContext *context)
{
    if (m_delegate)
        m_delegate->drawLayer(this, context);
}

} // namespace qz::lighttable
