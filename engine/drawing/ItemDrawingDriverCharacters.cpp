// The renderer's drawing of arc text and banner text: the drawers lay their characters out, the
// driver sizes and places them on the image, and keeps what they draw whole inside it.

#include "engine/drawing/ItemDrawingDriver.h"

#include "engine/drawing/CharacterTextDraw.h"
#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/drawing/DrawingRoom.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgContext.h"
#include "platform/typesetter/Framesetter.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

CharacterTextDraw *characterDrawer(WatermarkItemDrawer *drawer)
{
    return dynamic_cast<CharacterTextDraw *>(drawer);
}

// Whether an arc or banner drawer has characters to draw.
bool hasCharacters(WatermarkItemDrawer *drawer)
{
    const CharacterTextDraw *characters = characterDrawer(drawer);
    return characters && !characters->text().isEmpty();
}

// The height of one line of an arc or banner drawer's characters, in its font; 0 without.
double characterLineHeight(WatermarkItemDrawer *drawer)
{
    const CharacterTextDraw *characters = characterDrawer(drawer);
    if (!characters || characters->text().isEmpty())
        return 0.0;
    return qz::measuredSize(QStringLiteral("X"), characters->richStrAttributes()).height();
}

// What a character drawer paints, drawn scaled by scale from the origin: its glyphs widened by the
// rasteriser's margin, and its fill.
class CharacterInk
{
public:
    explicit CharacterInk(WatermarkItemDrawer *drawer)
    {
        if (CharacterTextDraw *characters = characterDrawer(drawer)) {
            m_glyphs = characters->glyphInk();
            m_fill = characters->fillInk();
        }
    }
    QRectF at(double scale) const
    {
        const auto scaled = [scale](const QRectF &r) {
            return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
        };
        QRectF ink = m_fill.isEmpty() ? QRectF() : scaled(m_fill);
        if (!m_glyphs.isEmpty()) {
            const double m = kGlyphInkMargin;
            ink |= scaled(m_glyphs).adjusted(-m, -m, m, m);
        }
        return ink;
    }

private:
    QRectF m_glyphs;
    QRectF m_fill;
};

} // namespace

QRectF ItemDrawingDriver::tileArea(const QRectF &rect, const QPointF &offset)
{
    const double ox = std::clamp(offset.x(), 0.0, rect.width() / 2);
    const double oy = std::clamp(offset.y(), 0.0, rect.height() / 2);
    return rect.adjusted(ox, oy, -ox, -oy);
}

QList<QPointF> ItemDrawingDriver::arcTilePlaces(const QRectF &rect, const QPointF &offset, const QSizeF &tile,
                                                bool atLeastOne) const
{
    QList<QPointF> places;
    const float gap = float(m_common.tileGap());
    const float tw = float(tile.width()) + gap, th = float(tile.height()) + gap;
    const float aw = float(rect.width() - 2 * offset.x()), ah = float(rect.height() - 2 * offset.y());
    if (!(tw > 0) || !(th > 0) || !(aw > 0) || !(ah > 0)) {
        QZ_LOG(lcDrawing) << QStringLiteral("Arc text tiles of pitch %1 x %2 over %3 x %4 are not drawn.").arg(tw).arg(th).arg(aw).arg(ah);
        return places;
    }
    int columns = int(aw / tw), rows = int(ah / th);
    if (atLeastOne) {
        // A circle that fits between the margins is drawn there, although its gap does not.
        columns = std::max(columns, 1);
        rows = std::max(rows, 1);
    }
    const float ex = aw - (columns * tw - gap), ey = ah - (rows * th - gap);
    double y = rect.y() + offset.y() + ey / 2;
    for (int row = 0; row < rows; ++row, y += th) {
        const bool odd = row % 2 == 1;
        double x = rect.x() + offset.x() + ex / 2 + (odd ? tw / 2.0 : 0.0);
        for (int column = 0; column < columns; ++column) {
            places.append(QPointF(x, y));
            x += tw;
            // Measured from the area's left edge: counted from the image's edge, a row with
            // offsets would stop short of tiles that fit inside the area.
            if (odd && x - rect.x() - offset.x() > aw - tw)
                break;
        }
    }
    return places;
}

void ItemDrawingDriver::drawArc(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item)
{
    WatermarkItemDrawer *arc = m_arc.get();
    if (!arc)
        return;
    const double W = rect.width(), H = rect.height();
    arc->setBounds(rect);
    if (m_common.locationUnits() == 0.0)
        arc->setFontSize(float(DrawItemValue::number(item, kLTViewWmkPropertyTextFontSize) * std::min(W, H) / 100.0));
    arc->Update(m_attributedString, float(W), float(H));
    const QRectF b = arc->bounds();
    double s = 1.0;
    if (m_common.scaleWithInUse()) {
        const bool whole = m_common.ScaleWithinPercentage() == 100;
        const double tw = whole ? W : W * m_common.fitByScale();
        const double th = whole ? H : H * m_common.fitByScale();
        s = DrawWatermarkEffects::scaleFactorEnlargeWidth(b.width(), b.height(), tw, th, m_common.scaleType());
    }
    if (!(s > 0.0) || !std::isfinite(s)) {
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("Arc text: no size at scale %1 in %2 x %3").arg(s).arg(W).arg(H);
        arc->noteNoRoom(QStringLiteral("the arc text does not fit at a legible size"));
        return;
    }
    const QPointF offset = offsetPoint(rect);
    const bool repeat = m_common.repeatWatermark();
    const bool emboss = embossed() && m_attributedString;

    // Where the circle goes: exactly where the item says, unless the image would cut its letters
    // (and its ring or disc): then it moves inward, and is made smaller only where it is larger
    // than the image (between the margins, repeated).
    QList<QPointF> places;
    const auto place = [&](double scale) {
        return DrawWatermarkEffects::v3getLocation(rect, quint64(m_common.locationIndex()), b.width() * scale,
                                                   b.height() * scale, offset);
    };
    const bool fit = m_fitsIntoImage && !emboss;
    if (fit) {
        const CharacterInk ink(arc);
        const QRectF room = repeat ? tileArea(rect, offset) : rect;
        const bool moves = repeat || !qz::inkInside(ink.at(s).translated(place(s)), rect);
        if (moves) {
            if (!qz::sizeFits(ink.at(s).size(), room.size())) {
                const double wanted = s;
                s = wanted * qz::largestFactorWithin([&](double f) { return ink.at(wanted * f).size(); }, room.size());
                const double lineHeight = characterLineHeight(arc) * s;
                if (!(s > 0.0) || (hasCharacters(arc) && !(lineHeight >= kSmallestLegibleLineHeight))) {
                    QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("Arc text: no room in %1 x %2: its lines would be %3 pixels high")
                                                                  .arg(W).arg(H).arg(lineHeight, 0, 'f', 1);
                    arc->noteNoRoom(QStringLiteral("the arc text does not fit at a legible size"));
                    return;
                }
            }
            const QRectF copy = ink.at(s);
            if (repeat) {
                for (const QPointF &tile : arcTilePlaces(rect, offset, b.size() * s, true))
                    places.append(tile + qz::shiftInside(copy.translated(tile), room));
            } else {
                places.append(place(s) + qz::shiftInside(copy.translated(place(s)), rect));
            }
        } else {
            places.append(place(s));
        }
    } else if (repeat) {
        places = arcTilePlaces(rect, offset, b.size() * s, false);
    } else {
        places.append(place(s));
    }

    bitmap->saveGState();
    bitmap->setShouldAntialias(true);
    bitmap->setAlpha(1);
    m_common.setupDropShadow(bitmap);
    setupWaterMarkEffect(bitmap);
    if (emboss) {
        bitmap->saveGState();
        m_common.setupDropShadow(bitmap);
        setupWaterMarkEffect(bitmap);
        // The arc's "backgroundColor" is its ring, already in the image: no box of that colour
        // (nor a frame, which plain arcs never have) behind it.
        const double characterHeight = characterLineHeight(arc);
        const double smallest = hasCharacters(arc) && characterHeight > 0.0
                                    ? kSmallestLegibleLineHeight * b.height() / characterHeight
                                    : 0.0;
        drawLayerImageThroughGraphic(
            bitmap, rect, item, effectLayerImage(item, m_attributedString, arc, QRectF(QPointF(0, 0), b.size())), false,
            smallest);
        bitmap->restoreGState();
    } else {
        for (const QPointF &origin : std::as_const(places)) {
            bitmap->saveGState();
            bitmap->translateCTM(origin.x(), origin.y());
            if (s != 1.0)
                bitmap->scaleCTM(s, s);
            arc->drawInContext(bitmap);
            bitmap->restoreGState();
        }
    }
    bitmap->restoreGState();
}

void ItemDrawingDriver::drawBanner(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item)
{
    WatermarkItemDrawer *bar = m_bar.get();
    if (!bar)
        return;
    const double W = rect.width(), H = rect.height();
    bar->setBounds(rect);
    if (m_common.locationUnits() == 0.0) {
        const double pad = H * m_common.padding() / 100.0;
        bar->setTextboxPadding(float(pad));
        bar->setFontSize(float((H - 2 * pad) * DrawItemValue::number(item, kLTViewWmkPropertyTextFontSize) / 100.0));
    } else if (bar->fontSize() < 5.0f) {
        bar->setFontSize(5.0f);
    }
    bar->Update(m_attributedString, float(W), float(H));
    QPointF offset = offsetPoint(rect);
    // A banner keeps only the offset across its direction.
    if (bar->vertical())
        offset.setY(0);
    else
        offset.setX(0);
    const auto place = [&] {
        const QRectF b = bar->bounds();
        return DrawWatermarkEffects::v3getLocation(rect, quint64(m_common.locationIndex()), b.width(), b.height(), offset);
    };
    QPointF origin = place();
    if (m_fitsIntoImage) {
        // The bar spans the image; it moves across it where the image would cut its text (or its
        // fill), and its text is made smaller only where the bar is thicker, or a vertical bar's
        // line longer, than the image.
        const QRectF ink = CharacterInk(bar).at(1.0);
        if (!qz::inkInside(ink.translated(origin), rect)) {
            if (!qz::sizeFits(ink.size(), rect.size())) {
                const float wanted = bar->fontSize();
                const double factor = qz::largestFactorWithin(
                    [&](double f) {
                        bar->setFontSize(float(wanted * f));
                        bar->Update(m_attributedString, float(W), float(H));
                        return CharacterInk(bar).at(1.0).size();
                    },
                    rect.size());
                bar->setFontSize(float(wanted * factor));
                bar->Update(m_attributedString, float(W), float(H));
                const double lineHeight = characterLineHeight(bar);
                if (!(factor > 0.0) || (hasCharacters(bar) && !(lineHeight >= kSmallestLegibleLineHeight))) {
                    QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("Banner text: no room in %1 x %2: its lines would be %3 pixels high")
                                                                  .arg(W).arg(H).arg(lineHeight, 0, 'f', 1);
                    bar->noteNoRoom(QStringLiteral("the banner text does not fit at a legible size"));
                    return;
                }
            }
            origin = place();
            origin += qz::shiftInside(CharacterInk(bar).at(1.0).translated(origin), rect);
        }
    }
    const QRectF b = bar->bounds();
    bitmap->saveGState();
    if (embossed() && m_attributedString) {
        bar->setDropshadowText(false);
        const QImage image = effectLayerImage(item, m_attributedString, bar, QRectF(0, 0, b.width(), b.height()));
        if (!image.isNull()) {
            m_watermarkGraphic = image;
            bitmap->translateCTM(origin.x(), origin.y());
            bitmap->setAlpha(1);
            bitmap->drawImage(QRectF(0, 0, b.width(), b.height()), image);
        }
    } else {
        bitmap->setShouldAntialias(true);
        bitmap->setShadowWithColor(QSizeF(0, 0), 0, QColor());
        m_common.setupDropShadow(bitmap);
        setupWaterMarkEffect(bitmap);
        bitmap->translateCTM(origin.x(), origin.y());
        bar->drawInContext(bitmap);
    }
    bitmap->restoreGState();
}

} // namespace qz
