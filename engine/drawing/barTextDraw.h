#pragma once

// The banner text drawer (item kind 12): a bar across the whole width of the image (or, vertical,
// up its whole height), filled with an optional colour, with the item's text inside it at a
// padding from the bar's edges. A horizontal bar lays its text out as a paragraph aligned left,
// centred or right; a vertical bar sets its text character by character, turned by 90 degrees
// (reading upwards, first line at the left) or 270 degrees (reading downwards, first line at the
// right), the lines stacked across the bar. The drawer does not place itself: the caller lets it
// lay out against the image size, reads bounds (the bar, origin (0, 0)) and vertical, translates
// the context to the bar's place and sends drawInContext.
//
// Item keys (colours are colour strings) and what a missing key gives, read in this order:
//   "string_UTF8TEXT"        ""
//   "vertical"               false  (a number, truncated; non-zero is vertical)
//   "textRotation"           270    (non-zero gives 90, zero 270)
//   "textboxPadding"         16
//   "locationUnits"          0      only chooses the default font size
//   "textFontName"           "Apple Chancery"
//   "textFontSize"           32 when "locationUnits" is 0, else 5
//   "dropshadowText"         true
//   "textAlignment_iOS"      1      0 left, 1 centre, 2 right; another value is right in a
//                                   horizontal bar and left in a vertical one
//   "foregroundColor"        black  (alpha 0 draws opaque)
//   "backgroundColor"        none   the bar's fill
//   "dropshadowColor"        grey 0.5  "dropshadowRadius" 1.5  "dropshadowDirection" 0 degrees
//
// Characters of vertical bars are grapheme clusters, as in the arc text drawer.

#include "engine/drawing/CharacterTextDraw.h"
#include "platform/typesetter/TextFrame.h"

#include <QTransform>

#include <functional>
#include <optional>

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

namespace qz {

namespace bartextkeys {
inline const QString vertical = QStringLiteral("vertical");
} // namespace bartextkeys

class barTextDraw : public CharacterTextDraw
{
public:
    static inline const QString kDefaultFontName = QStringLiteral("Apple Chancery");

    // Every field zero, false or no colour.
    barTextDraw();
    ~barTextDraw() override;

    // Resets every field, then reads the item keys above. Always YES. A font name that cannot be
    // drawn becomes "Palatino-Roman".
    bool wmk4LoadObject(const QVariantMap &item) override;

    // Lays out the text (null counts as empty; one final line feed is dropped) with the attributes
    // of its first character completed by the drawer's colour, font and shadow and the alignment as
    // paragraph style. stringSize is the size of the frame holding the whole text at the bar's
    // length (height when vertical, else width) less twice the padding; bounds becomes
    // (0, 0, thickness, height) when vertical, else (0, 0, width, thickness), thickness being
    // stringSize's height plus twice the padding. A length that leaves no room inside the padding
    // lays out nothing (stringSize (0, 0)), and the bar then draws nothing.
    void Update(const AttributedStringRef &text, float width, float height) override;

    // The start of a line of the given width along a vertical bar: centred (1), ending one padding
    // below the top (2), or one padding above the bottom (two at 270 degrees); at 270 degrees plus
    // the width, since such a line runs downwards. Every call logs the figures.
    float alignTextLine(float lineWidth) const;

    // Draws the bar's fill and its text inside bounds with the bar's corner at the origin of the
    // current space (y up); the graphics state is restored afterwards. Drawing a vertical bar drops
    // the paragraph style from the attributes until the next layout.
    void drawInContext(qz::CgContext *context) override;

    // The outlines of the text as drawInContext draws it, and the bar where its colour is seen, in
    // the bar's coordinates.
    QRectF glyphInk() override;
    QRectF fillInk() const override;

    float textboxPadding() const override { return m_textboxPadding; }
    void setTextboxPadding(float padding) override { m_textboxPadding = padding; }
    bool vertical() const override { return m_vertical; }
    void setVertical(bool on) { m_vertical = on; }

    // The drawer's settings as a horizontal, centred banner item with the given text: its characters
    // and the font of its first character ("LucidaGrande" 32 when it has none). "textRotation" is
    // written so that loading the item gives this drawer's turn. Colours only when set.
    QVariantMap wmk4Object(const qz::AttributedString &text) const;

    // ---- fields ----
    // No colour is an invalid QColor.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    double textRotation() const { return m_textRotation; }
    void setTextRotation(double degrees) { m_textRotation = degrees; }
    qint64 textAlignment() const { return m_textAlignment; }
    void setTextAlignment(qint64 alignment) { m_textAlignment = alignment; }

private:
    void resetFields();
    // The frame a horizontal bar draws its text in.
    qz::TextFrame horizontalFrame() const;
    // Sets the characters of a vertical bar as drawInContext draws them: for each its line, the
    // turn drawInContext applies to the context and its text position. Drops the paragraph style
    // from the attributes until the next layout, as drawing does.
    void walkVerticalText(
        const std::function<void(const qz::TextLine &, const QTransform &, const std::optional<QPointF> &)> &visit);

    // The last layout had room for its text inside the padding.
    bool m_laidOut = false;
    bool m_vertical = false;
    float m_textboxPadding = 0.0f;
    double m_textRotation = 0.0;
    qint64 m_textAlignment = 0;
};

} // namespace qz
