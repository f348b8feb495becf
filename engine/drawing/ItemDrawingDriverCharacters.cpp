// The renderer's drawing of arc text and banner text: the drawers lay their characters out, the
// driver sizes and places them on the image, and keeps what they draw whole inside it.

#include "engine/drawing/ItemDrawingDriver.h"

#include "engine/drawing/CharacterTextDraw.h"
#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/drawing/DrawingRoom.h"
#include "engine/drawing/TileGrid.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgContext.h"
#include "platform/typesetter/Framesetter.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
    // than the image (repeated: than the room between the offsets). The embossed circle is a
    // picture, which the image drawer keeps whole.
    const bool fit = m_fitsIntoImage && !emboss;
    // The letters' outlines are taken only when the fit asks where the ink lies.
    std::optional<CharacterInk> ink;
    const double wanted = s;
    qz::MarkLayout mark;
    mark.layOutAt = [&](double factor) {
        if (!ink)
            ink.emplace(arc);
        s = wanted * factor;
        return ink->at(s);
    };
    mark.places = [&]() -> QList<QPointF> {
        if (repeat) {
            const QList<QPointF> tiles =
                qz::rendererTilePlaces(qz::RendererTiles::ArcText, rect, offset, b.size() * s, m_common.tileGap(), fit);
            if (tiles.isEmpty())
                QZ_LOG(lcDrawing) << QStringLiteral("Arc text tiles of %1 x %2 with a gap of %3 over %4 x %5 are not drawn.")
                                         .arg(b.width() * s).arg(b.height() * s).arg(m_common.tileGap()).arg(W).arg(H);
            return tiles;
        }
        return {DrawWatermarkEffects::v3getLocation(rect, quint64(m_common.locationIndex()), b.width() * s,
                                                    b.height() * s, offset)};
    };
    mark.drawableSmaller = [&] { return !hasCharacters(arc) || characterLineHeight(arc) * s >= kSmallestLegibleLineHeight; };
    mark.largestCopy = repeat ? qz::roomBetweenOffsets(rect, offset).size() : rect.size();
    QList<QPointF> places;
    if (fit) {
        const qz::FittedMark fitted = qz::fitMark(rect, mark);
        if (!fitted.drawn) {
            QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("Arc text: no room in %1 x %2: its lines would be %3 pixels high")
                                                          .arg(W).arg(H).arg(characterLineHeight(arc) * s, 0, 'f', 1);
            arc->noteNoRoom(QStringLiteral("the arc text does not fit at a legible size"));
            return;
        }
        places = fitted.places;
    } else {
        places = mark.places();
    }
    if (!emboss && hasCharacters(arc) && characterLineHeight(arc) * s < kSmallestVisibleLineHeight)
        arc->noteTooSmallToSee(tooSmallToSeeText(characterLineHeight(arc) * s));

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
    // The bar spans the image; it moves across it where the image would cut its text (or its
    // fill), and its text is made smaller only where the bar is thicker, or a vertical bar's line
    // longer, than the image.
    const float wanted = bar->fontSize();
    qz::MarkLayout mark;
    mark.layOutAt = [&](double factor) {
        // Laid out again only at another size.
        if (bar->fontSize() != float(wanted * factor)) {
            bar->setFontSize(float(wanted * factor));
            bar->Update(m_attributedString, float(W), float(H));
        }
        return CharacterInk(bar).at(1.0);
    };
    mark.places = [&]() -> QList<QPointF> {
        const QRectF b = bar->bounds();
        return {DrawWatermarkEffects::v3getLocation(rect, quint64(m_common.locationIndex()), b.width(), b.height(), offset)};
    };
    mark.drawableSmaller = [&] { return !hasCharacters(bar) || characterLineHeight(bar) >= kSmallestLegibleLineHeight; };
    mark.largestCopy = rect.size();
    QPointF origin = mark.places().constFirst();
    if (m_fitsIntoImage) {
        const qz::FittedMark fitted = qz::fitMark(rect, mark);
        if (!fitted.drawn) {
            QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QStringLiteral("Banner text: no room in %1 x %2: its lines would be %3 pixels high")
                                                          .arg(W).arg(H).arg(characterLineHeight(bar), 0, 'f', 1);
            bar->noteNoRoom(QStringLiteral("the banner text does not fit at a legible size"));
            return;
        }
        origin = fitted.places.constFirst();
    }
    if (hasCharacters(bar) && characterLineHeight(bar) < kSmallestVisibleLineHeight)
        bar->noteTooSmallToSee(tooSmallToSeeText(characterLineHeight(bar)));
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
