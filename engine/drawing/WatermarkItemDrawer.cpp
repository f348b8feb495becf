/*
 * Supplies the fallbacks that let a drawer implement only what its kind needs, and keeps two notes
 * a draw may leave behind. During a draw the note methods store a reason, and the matching take
 * methods hand it over and empty it. A note that is not taken stays and blocks later ones, so both
 * have to be taken between items.
 */
#include "engine/drawing/WatermarkItemDrawer.h"

#include <utility>

namespace qz {

WatermarkItemDrawer::~WatermarkItemDrawer() = default;

void WatermarkItemDrawer::noteNoRoom(const QString &why)
{
    // The first reason of a draw is the one the user reads.
    if (m_noRoom.isEmpty())
        m_noRoom = why;
}

QString WatermarkItemDrawer::takeNoRoom()
{
    // The exchange empties the note as it is read, which lets the next noteNoRoom store its
    // reason.
    return std::exchange(m_noRoom, QString());
}

void WatermarkItemDrawer::noteTooSmallToSee(const QString &why)
{
    if (m_tooSmallToSee.isEmpty())
        m_tooSmallToSee = why;
}

QString WatermarkItemDrawer::takeTooSmallToSee()
{
    return std::exchange(m_tooSmallToSee, QString());
}

bool WatermarkItemDrawer::wmk4LoadObjectWithGraphics(const QVariantMap &item, const QImage &)
{
    // The image is dropped here, so a drawer without one loads the same through either entry.
    return wmk4LoadObject(item);
}

void WatermarkItemDrawer::UpdateWidth(float, float)
{
}

void WatermarkItemDrawer::Update(const AttributedStringRef &, float, float)
{
}

void WatermarkItemDrawer::setAttributedString(const AttributedStringRef &)
{
}

bool WatermarkItemDrawer::textWatermark(qz::CgContext *, const QRectF &)
{
    return false;
}

bool WatermarkItemDrawer::imageWatermark(qz::CgContext *, const QRectF &)
{
    return false;
}

void WatermarkItemDrawer::setWatermarkGraphic(const QImage &)
{
}

void WatermarkItemDrawer::setSmallestDrawnHeight(double)
{
}

QRectF WatermarkItemDrawer::bounds() const
{
    return QRectF();
}

void WatermarkItemDrawer::setBounds(const QRectF &)
{
}

void WatermarkItemDrawer::drawInContext(qz::CgContext *)
{
}

void WatermarkItemDrawer::drawLayer(ZUPTextLayer *, qz::CgContext *context)
{
    // A virtual call: a drawer that overrides drawInContext alone also draws this way, and the
    // layer is not consulted.
    drawInContext(context);
}

float WatermarkItemDrawer::fontSize() const
{
    return 0.0f;
}

void WatermarkItemDrawer::setFontSize(float)
{
}

float WatermarkItemDrawer::textboxPadding() const
{
    return 0.0f;
}

void WatermarkItemDrawer::setTextboxPadding(float)
{
}

bool WatermarkItemDrawer::vertical() const
{
    return false;
}

bool WatermarkItemDrawer::dropshadowText() const
{
    return false;
}

void WatermarkItemDrawer::setDropshadowText(bool)
{
}

bool WatermarkItemDrawer::useBackground() const
{
    return false;
}

void WatermarkItemDrawer::setUseBackground(bool)
{
}

} // namespace qz
