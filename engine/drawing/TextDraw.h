#pragma once

// The text drawer (item kind 1): lays the item's styled text out with the typesetter, sizes the
// text block against the image (at its natural size, or scaled to a share of the image), and draws
// it once at its place on the nine-position grid or as a staggered tile pattern over the whole
// image. Each copy is turned about its own centre and drawn with the item's opacity, drop shadow,
// blend mode, outline (effect 4) or texture effect, and its frame-and-background box, all through
// the drawer base.
//
//   TextDraw drawer;
//   drawer.wmk4LoadObject(item);                 // when the item is prepared
//   drawer.setAttributedString(text);            // for every image: the text after tag substitution
//   drawer.Update(text, width, height);
//   drawer.textWatermark(context, QRectF(0, 0, width, height));
//
// The drawing takes fonts, alignment and colours from the styled text; of the drawer's own text
// fields it uses only textColor and, for the outline effect, outlineColor and outlineThickness.
// Every script is shaped and right-to-left text is ordered by the typesetter.
//
// Sizes (pixels of the output image, origin at the lower left):
//   text block    textSize: measured, then scaled and rounded up by the layout
//   text box      watermarkImageRect: origin (0, 0), the text block plus padding on every side
//   frame box     boarderRect: the text box plus frameThickness on every side; layerSize its size

#include "engine/drawing/objectDraw.h"
#include "platform/typesetter/TextFrame.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVariantMap>

#include <memory>

namespace qz {

class CgContext;
class Framesetter;
class Typesetter;

class TextDraw : public objectDraw
{
public:
    TextDraw();
    ~TextDraw() override;

    // Loads the common item keys through the base, then the text keys:
    //   "string_UTF8TEXT"      text (not drawn); the empty string when absent
    //   "outlineColor", "outlineThickness"   the outline of effect 4 (no colour, 0 when absent)
    //   "foregroundColor"      textColor; black when absent
    //   "backgroundColor"      opacity2Color
    //   "textFontName"         fontName, default "Apple Chancery"; "Palatino-Roman" when no such
    //                          font can be drawn
    //   "textFontSize"         fontSize, default 32 in relative units, 5 in pixel units
    //   "dropshadowText"       dropshadowText, default on
    //   "dropshadowColor"      grey when absent; "dropshadowRadius" the blur (1.5 when absent) and
    //                          dropshadowRadius (0); "dropshadowDirection"; "dropshadow" the shadow
    //                          distance, taken even when "dropshadowText" is off
    //   "textAlignment_iOS"    textAlignment, default 1
    // Logs "loaded ..." with the drawer's description. Always YES.
    bool wmk4LoadObject(const QVariantMap &item) override;

    // The text of the next draws (may be null: no text).
    void setAttributedString(const AttributedStringRef &text) override;
    AttributedStringRef attributedString() const { return m_attributedString; }

    // The image size: canvasBounds and the paddings, recomputed only when the size changed. The
    // text argument is not used.
    void Update(const AttributedStringRef &text, float width, float height) override;

    // Lays the text out and draws it once or as a tile pattern into the context; rect is the
    // image's rectangle. The context's graphics state is as before afterwards. A null context is
    // an assertion failure ("myBitmapContext is %@!"). With fitsIntoImage on (fitMark), a copy
    // whose ink (glyphs, and its box where one is drawn) the image would cut moves inward just
    // enough, and is drawn smaller only where it is larger than the image (a tile: than the room
    // between the offsets); copies the image holds stay where the layout puts them. Where text
    // made smaller would have lines less than kSmallestLegibleLineHeight high, nothing is drawn,
    // the answer is NO and the drawer notes that there is no room (noteNoRoom). Otherwise YES.
    //
    // A single copy's text is centred in its frame box, which is placed by the location and the
    // offsets (moved in by half the frame line): so the text lies in its box and inside the
    // offsets, whatever its frame. A tile's text is centred in its box and moved in by half the
    // frame line.
    bool textWatermark(qz::CgContext *context, const QRectF &rect) override;

    // The layout at natural size (scaling off): textSize measured, the boxes around it.
    bool calulateTextLayout(qz::CgContext *context, const QRectF &rect);
    // The layout scaled to a share of the image (scaling on): the text block fills
    // ScaleWithinPercentage of the image width (scaleType 1) or height (other types), less the
    // paddings, enlarged or reduced; turned by a quarter, the other side of the image counts.
    bool calulateTextLayoutScaled(qz::CgContext *context, const QRectF &rect);
    // Measures the text into textSize: the frame size of the whole text, its lines broken only
    // where the text breaks them (as they are drawn), plus the outline thickness (effect 4) and
    // the signed shadow offset, rounded up to whole pixels.
    void getTextAreaSize();

    // Draws one copy of the text at the context's current origin: turned by rotation about the
    // frame box's centre (moved by half the paddings on both axes when scaling is off), scaled by
    // scaleResizing and centred in the frame box; effect 4 strokes the outline, then draws the
    // fill over its inner half.
    void drawTextMark(qz::CgContext *context, const QRectF &rect);
    // Draws the laid-out text at the current origin, lines breaking only at the text's line
    // breaks, the first line's top at the frame's height + 2. Falls back to line-by-line drawing
    // from the start point, each line placed within maxLen + 1 by its paragraph's alignment, when
    // no frame can be made. Answers the height of the text drawn.
    double drawTxt(qz::CgContext *context, const QRectF &rect, const QPointF &at, double maxLen);

    // ---- fields ----
    QString text() const { return m_text; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &v) { m_textColor = v; }
    QString fontName() const { return m_fontName; }
    void setFontName(const QString &v) { m_fontName = v; }
    float fontSize() const override { return m_fontSize; }
    void setFontSize(float size) override { m_fontSize = size; }
    qint64 textAlignment() const { return m_textAlignment; }
    void setTextAlignment(qint64 v) { m_textAlignment = v; }
    bool dropshadowText() const override { return m_dropshadowText; }
    void setDropshadowText(bool on) override { m_dropshadowText = on; }
    QColor opacity2Color() const { return m_opacity2Color; }
    void setOpacity2Color(const QColor &v) { m_opacity2Color = v; }
    QColor outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QColor &v) { m_outlineColor = v; }
    float outlineThickness() const { return m_outlineThickness; }
    void setOutlineThickness(float v) { m_outlineThickness = v; }
    QSizeF textSize() const { return m_textSize; }
    void setTextSize(const QSizeF &v) { m_textSize = v; }
    bool debugDrawing() const { return m_debugDrawing; }

private:
    using TilePlace = qz::TilePlace;
    using TileGrid = qz::TileGrid;

    void drawSingleCopy(qz::CgContext *context, const QRectF &rect);
    void drawTilePattern(qz::CgContext *context, const QRectF &rect);
    // The boxes around textSize (text box, frame box, layerSize).
    void setBoxesAroundText();
    void drawLinesOneByOne(qz::CgContext *context, const QPointF &at, double maxLen);
    bool hasText() const;
    // Text with a usable scale (the paddings may take the whole share of the image).
    bool scaledTextDrawable() const;
    // What drawTextMark applies to the context before it draws the text frame at the origin.
    QTransform textTransform() const;
    // What drawTextMark applies after the tile's own step: a tile's text sits half the frame
    // line further in.
    QTransform copyTextTransform(bool tile) const;
    // The layout with the text at factor times its laid-out scale (boxes rounded as drawn).
    void layOutAtFactor(double factor) override;
    // What one copy paints, relative to its place: the glyph outlines (widened by the rasteriser's
    // margin and the outline of effect 4) and the box where one is drawn, turned (and, for a single
    // copy, flipped) as drawn.
    QRectF copyInk(bool tile) const override;
    // The outlines of the laid-out frame, for copyInk.
    void takeFrameInk();
    // The places of the copies to draw (m_places), fitted when fitsIntoImage is on; m_leftOut
    // when the text would not be legible at a size that fits.
    void placeCopies(const QRectF &rect);
    // The tile pattern: steps of the frame box, the gap and the frame line, inside the offsets.
    TileGrid tileGrid(const QRectF &rect, bool atLeastOne) const override;

    AttributedStringRef m_attributedString;
    QString m_text;
    QColor m_textColor;
    QString m_fontName;
    float m_fontSize = 0.0f;
    qint64 m_textAlignment = 0;
    bool m_dropshadowText = false;
    QColor m_opacity2Color;
    QColor m_outlineColor;
    float m_outlineThickness = 0.0f;
    QSizeF m_textSize{0, 0};
    // The last measurement before rounding, and the height of one of its lines.
    QSizeF m_measuredSize{0, 0};
    double m_lineHeight = 0.0;
    // The block the layout scales (scaleResizing times this is textSize before rounding), and the
    // layout's own scale.
    QSizeF m_blockBeforeScale{0, 0};
    double m_partScale = 0.0;
    // The text frame drawTxt draws, as the layout measured it, and its outlines in its
    // coordinates (taken when a fit needs them).
    qz::TextFrame m_frame;
    QPainterPath m_frameInk;
    QList<QPointF> m_places;
    bool m_leftOut = false;
    // Made from the text at the start of every draw and released at its end.
    std::unique_ptr<qz::Typesetter> m_typesetter;
    // Made for one measurement or one copy and released after it.
    std::unique_ptr<qz::Framesetter> m_framesetter;
    bool m_debugDrawing = false;
};

} // namespace qz
