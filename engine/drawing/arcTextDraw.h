#pragma once

// The arc text drawer (item kind 2): the item's text set character by character along a circle,
// with the letters' tops pointing away from the centre ("outward", the text running clockwise) or
// towards it (running counter-clockwise), on an optional coloured ring with an optional filled
// inner disc. The drawer does not place itself: the caller lets it lay out against the image size,
// reads bounds (the square that holds the circle, origin (0, 0)), translates the context to the
// square's place and sends drawInContext.
//
//   arcTextDraw arc;
//   arc.wmk4LoadObject(item);                     // NO without text, font name or font size
//   arc.setFontSize(...);                         // optional: the renderer scales the font
//   arc.Update(text, imageWidth, imageHeight);    // layout; sets bounds
//   context.translateCTM(x, y);
//   arc.drawInContext(&context);
//
// Item keys (colours are colour strings) and what a missing key gives:
//   "string_UTF8TEXT", "textFontName", "textFontSize"   required
//   "textArcSizeToFit_iOS"   false     the radius follows the text length (autoRadius)
//   "textArcOutward_iOS"     false     letter tops away from the centre
//   "dropshadowText"         true      the characters cast a shadow
//   "textArcRadius_iOS"      144       radius in pixels, or with "pixelsOrRelative" a fraction 0..1
//                                      of the image (1 makes a circle 1.5 x the image's shorter side)
//   "textSpacing_iOS"        1.0       letter spacing factor (below 0.1 counts as 1)
//   "textArcAngle0_iOS"      0         start angle in degrees, 0 at the top, positive to the left
//   "pixelsOrRelative"       false
//   "foregroundColor"        black     (alpha 0 draws opaque)
//   "backgroundColor"        none      the ring behind the text
//   "color3_iOS"             clear     the inner disc
//   "dropshadowColor"        grey 0.5  "dropshadowRadius" 1.5  "dropshadowDirection" 45 degrees
//
// Characters are grapheme clusters: a letter with its combining marks and an emoji sequence are
// each measured and drawn as one.

#include "engine/drawing/CharacterTextDraw.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace qz {

namespace arctextkeys {
inline const QString objType = QStringLiteral("objType");
inline const QString textArcOutward = QStringLiteral("textArcOutward_iOS");
inline const QString textArcSizeToFit = QStringLiteral("textArcSizeToFit_iOS");
inline const QString textArcRadius = QStringLiteral("textArcRadius_iOS");
inline const QString textSpacing = QStringLiteral("textSpacing_iOS");
inline const QString textArcAngle0 = QStringLiteral("textArcAngle0_iOS");
inline const QString pixelsOrRelative = QStringLiteral("pixelsOrRelative");
inline const QString color3 = QStringLiteral("color3_iOS");
// Values of "objType".
inline const QString textArc = QStringLiteral("textArc");
inline const QString hiddenText = QStringLiteral("hiddenText");
} // namespace arctextkeys

class arcTextDraw : public CharacterTextDraw
{
public:
    // Every field zero, false or no colour.
    arcTextDraw();
    ~arcTextDraw() override;

    // Resets every field, then reads the item keys above. NO (with a log line) when the text, the
    // font name or the font size is missing; the fields read until then keep their new values and
    // the others stay reset. A font name that cannot be drawn becomes "Palatino-Roman".
    bool wmk4LoadObject(const QVariantMap &item) override;

    // Lays out the text (null counts as empty) with the attributes of its first character completed
    // by makeRichStrAttributes from the drawer's colour, font and shadow; one final line feed is
    // dropped. Sets stringSize, numOfLines, autoRadius and bounds (0, 0, d, d): d is twice the
    // automatic or the given radius, or in relative units textArcRadius (clamped to 0..1 for good)
    // x 1.5 x min(width, height). A textSpacing below 0.1 becomes 1.0 for good.
    void Update(const AttributedStringRef &text, float width, float height) override;
    float GetAutoRadius() const { return m_autoRadius; }

    // Draws the ring, the disc and the characters inside bounds with the square's corner at the
    // origin of the current space (y up); the graphics state is restored afterwards. A circle whose
    // text baseline radius is not positive (a radius at or below the font's ascent) draws nothing
    // and logs why; lines of a multi-line text that run out of room are left out the same way.
    void drawInContext(qz::CgContext *context) override;

    // The outlines of the characters as drawInContext sets them, in the square's coordinates
    // (bounded); empty when no character is drawn.
    QRectF glyphInk() override;
    // The ring and the disc where their colours are seen.
    QRectF fillInk() const override;

    // 0.01 x the rectangle's shorter side, at least 0.5.
    static float CalcWatermarkShadowSize(const QRectF &rect);

    // The drawer's settings as an arc text item with the given text: its characters, and the font of
    // its first character ("LucidaGrande" 32 when it has none). Colours only when set; the inner
    // disc colour is not written.
    QVariantMap wmk4Object(const qz::AttributedString &text) const;
    // A hidden-text item of the text's characters.
    static QVariantMap wmk4ObjectHidden(const qz::AttributedString &text);

    // ---- fields ----
    int numOfLines() const { return m_numOfLines; }
    float autoRadius() const { return m_autoRadius; }
    bool pixelsOrRelative() const { return m_pixelsOrRelative; }
    void setPixelsOrRelative(bool on) { m_pixelsOrRelative = on; }
    bool textArcSizeToFit() const { return m_textArcSizeToFit; }
    void setTextArcSizeToFit(bool on) { m_textArcSizeToFit = on; }
    bool textArcOutward() const { return m_textArcOutward; }
    void setTextArcOutward(bool on) { m_textArcOutward = on; }
    float textArcRadius() const { return m_textArcRadius; }
    void setTextArcRadius(float radius) { m_textArcRadius = radius; }
    float textArcAngle0() const { return m_textArcAngle0; }
    void setTextArcAngle0(float degrees) { m_textArcAngle0 = degrees; }
    float textSpacing() const { return m_textSpacing; }
    void setTextSpacing(float spacing) { m_textSpacing = spacing; }
    // No colour is an invalid QColor.
    QColor arcTextColor() const { return m_textColor; }
    void setArcTextColor(const QColor &color) { m_textColor = color; }
    QColor opacity3Color() const { return m_opacity3Color; }
    void setOpacity3Color(const QColor &color) { m_opacity3Color = color; }

private:
    void resetFields();
    void drawRingAndDisc(qz::CgContext *context, const QPointF &centre, float outer, float inner) const;
    // The ascent and descent the characters are set with: those of the first character whose line
    // has a descent.
    std::pair<float, float> characterAscentDescent(const QStringList &characters);
    // Whether the first line's baseline circle has a positive radius (else nothing is drawn).
    bool hasBaselineRoom(const QStringList &characters);
    // Sets the characters as drawInContext draws them: for each drawn character its line, the
    // steps drawInContext applies to the context for it, and its text position. NO when a line's
    // circle has no room left (the characters from there on are left out).
    bool walkCharacters(const QStringList &characters,
                        const std::function<void(const qz::TextLine &, const QTransform &, const QPointF &)> &visit);

    int m_numOfLines = 0;
    float m_autoRadius = 0.0f;
    bool m_pixelsOrRelative = false;
    bool m_textArcSizeToFit = false;
    bool m_textArcOutward = false;
    float m_textArcRadius = 0.0f;
    float m_textArcAngle0 = 0.0f;
    float m_textSpacing = 0.0f;
    QColor m_opacity3Color;
};

} // namespace qz
