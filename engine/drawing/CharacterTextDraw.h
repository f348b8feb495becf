#pragma once

// The base of the drawers that set an item's text character by character and are placed by their
// caller (arc text and banner text): the text with its character measures, the font, the text
// and background colours, the characters' shadow, and the bounds the layout sets. The drawers
// read their own keys and lay out and draw their own shapes; this class holds what they share.

#include "engine/drawing/TextCharacterMeasure.h"
#include "engine/drawing/WatermarkItemDrawer.h"
#include "platform/text/AttributedString.h"

#include <QColor>
#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

namespace qz {

class CharacterTextDraw : public WatermarkItemDrawer
{
public:
    // The font that takes the place of a font name that cannot be drawn.
    static inline const QString kFallbackFontName = QStringLiteral("Palatino-Roman");

    ~CharacterTextDraw() override;

    // Draws what drawInContext draws; the layer is not used.
    void drawLayer(ZUPTextLayer *layer, qz::CgContext *context) override;

    QRectF bounds() const override { return m_bounds; }
    void setBounds(const QRectF &bounds) override { m_bounds = bounds; }
    float fontSize() const override { return m_fontSize; }
    void setFontSize(float size) override { m_fontSize = size; }
    bool dropshadowText() const override { return m_dropshadowText; }
    void setDropshadowText(bool on) override { m_dropshadowText = on; }

    // What the last layout draws, in the coordinates drawInContext draws in (the bounds' corner at
    // the origin): the outlines of its characters, and what it fills behind them (a ring, a disc,
    // a bar) where that colour is seen. Empty for nothing.
    virtual QRectF glyphInk();
    virtual QRectF fillInk() const;

    // The kerning between a character and the one before it, in this layout's attributes.
    float KerningForCharacter(const QString &character, const QString &previous);

    // Completes text attributes: with a colour, the text colour and the drawing colour; the font
    // named at the size (replacing any font); with the shadow switch, a shadow of the colour and
    // blur at offset (1.5, 1.5). The characters' visible shadow is the context shadow the drawers
    // set; this shadow only travels with the attributes.
    static void makeRichStrAttributes(qz::TextAttributes &attributes, const QColor &textColor,
                                      const QString &fontName, double fontSize, bool dropshadow,
                                      float dropshadowBlur, const QColor &dropshadowColor);

    // ---- fields ----
    const qz::TextAttributes &richStrAttributes() const { return m_measure.attributes(); }
    const QHash<QString, float> &kerningCacheDictionary() const { return m_measure.kerningCacheDictionary(); }
    const QString &text() const { return m_text; }
    QSizeF stringSize() const { return m_stringSize; }
    float dropshadowBlur() const { return m_dropshadowBlur; }
    void setDropshadowBlur(float blur) { m_dropshadowBlur = blur; }
    float dropshadowRadians() const { return m_dropshadowRadians; }
    void setDropshadowRadians(float radians) { m_dropshadowRadians = radians; }
    QString fontName() const { return m_fontName; }
    void setFontName(const QString &name) { m_fontName = name; }
    // No colour is an invalid QColor.
    QColor dropshadowColor() const { return m_dropshadowColor; }
    void setDropshadowColor(const QColor &color) { m_dropshadowColor = color; }
    QColor opacity2Color() const { return m_opacity2Color; }
    void setOpacity2Color(const QColor &color) { m_opacity2Color = color; }

protected:
    // Every field zero, false or no colour.
    CharacterTextDraw();

    // Sets every field of this class back to zero, false or no colour, with empty measures.
    void resetCommonFields();
    // Reads the colours and the characters' shadow; a missing key gives the default:
    //   "foregroundColor"      black    the text colour (alpha 0 draws opaque)
    //   "backgroundColor"      none
    //   "dropshadowColor"      grey 0.5
    //   "dropshadowRadius"     1.5      the blur
    //   "dropshadowDirection"  the given number of degrees, kept in radians
    void loadColoursAndShadow(const QVariantMap &item, float defaultShadowDirection);
    // A font name that cannot be drawn becomes kFallbackFontName.
    void replaceUnavailableFont();
    // Takes the text to lay out (null counts as empty): its characters less one final line feed,
    // and the attributes of its first character completed by makeRichStrAttributes from the
    // drawer's text colour, font and shadow with the given blur. False, with default attributes,
    // for a text without characters.
    bool takeText(const AttributedStringRef &text, float shadowBlur, qz::TextAttributes &attributes);
    // With the shadow switch on, the context's shadow for the characters: towards dropshadowRadians
    // (0 casts upwards, pi / 2 to the right) at fontSize / 32, with dropshadowBlur and dropshadowColor.
    void setupTextShadow(qz::CgContext *context) const;
    // Adds to an item written from the drawer the font of the text's first character
    // ("LucidaGrande" 32 when it has none) and the text, shadow and background colours that are set.
    void writeFontAndColours(QVariantMap &item, const qz::AttributedString &text) const;

    TextCharacterMeasure m_measure;
    QString m_text;
    QSizeF m_stringSize;
    bool m_dropshadowText = false;
    float m_fontSize = 0.0f;
    float m_dropshadowBlur = 0.0f;
    float m_dropshadowRadians = 0.0f;
    QColor m_textColor;
    QString m_fontName;
    QColor m_dropshadowColor;
    QColor m_opacity2Color;
    QRectF m_bounds;
};

} // namespace qz
