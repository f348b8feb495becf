/*
 * Holds what text drawers working character by character share: the font, colours and drop shadow
 * of a watermark item, and the plain text to draw. The fields are reset, then filled from the
 * item's map; takeText() merges them into the attributes of the text's first character. At drawing
 * time setupTextShadow() puts the shadow on the context, and writeFontAndColours() carries the
 * values back into an item map. The order matters, because takeText() copies the fields as they
 * stand at that moment.
 */
#include "engine/drawing/CharacterTextDraw.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"
#include "platform/typesetter/FontAvailability.h"

#include <cmath>
#include <optional>

namespace qz {

CharacterTextDraw::CharacterTextDraw() = default;
CharacterTextDraw::~CharacterTextDraw() = default;

void CharacterTextDraw::resetCommonFields()
{
    // Colours go back to invalid rather than to black: the methods below take an invalid text
    // colour as "not set" and skip it.
    m_measure.reset(qz::TextAttributes());
    m_text.clear();
    m_stringSize = QSizeF();
    m_dropshadowText = false;
    m_fontSize = 0.0f;
    m_dropshadowBlur = 0.0f;
    m_dropshadowRadians = 0.0f;
    m_textColor = QColor();
    m_fontName.clear();
    m_dropshadowColor = QColor();
    m_opacity2Color = QColor();
    m_bounds = QRectF();
}

void CharacterTextDraw::loadColoursAndShadow(const QVariantMap &item, float defaultShadowDirection)
{
    m_textColor = DrawItemValue::color(item, kLTViewWmkPropertyTextColor, qz::CgColor::rgba(0, 0, 0, 1));
    m_opacity2Color = DrawItemValue::color(item, kLTViewWmkPropertyBackgroundColor);
    m_dropshadowColor = DrawItemValue::color(item, kLTViewWmkPropertyDropshadowColor, qz::CgColor::gray(0.5));
    m_dropshadowBlur = DrawItemValue::floatNumber(item, kLTViewWmkPropertyDropshadowRaduis, 1.5f);
    const double direction =
        DrawItemValue::floatNumber(item, kLTViewWmkPropertyDropshadowDirection, defaultShadowDirection);
    // The item gives the direction in degrees, the drawing needs radians: 90 becomes about 1.5708.
    m_dropshadowRadians = float(direction * 3.14159265 / 180.0);
    // A fully transparent text colour is made opaque, keeping its red, green and blue; any other
    // alpha stays as it is.
    if (m_textColor.alphaF() == 0.0f)
        m_textColor = qz::CgColor::withAlpha(m_textColor, 1.0);
}

void CharacterTextDraw::replaceUnavailableFont()
{
    // Has to run before takeText(), which copies the font name into the attributes; a later
    // replacement would not reach them.
    if (!qz::isFontAvailable(m_fontName))
        m_fontName = kFallbackFontName;
}

void CharacterTextDraw::makeRichStrAttributes(qz::TextAttributes &attributes, const QColor &textColor,
                                              const QString &fontName, double fontSize, bool dropshadow,
                                              float dropshadowBlur, const QColor &dropshadowColor)
{
    // An invalid colour leaves the colours already in the attributes, while the font is replaced
    // whole in every case.
    if (textColor.isValid()) {
        attributes.foregroundColor = qz::RgbaColor::fromQColor(textColor);
        attributes.drawingColor = attributes.foregroundColor;
    }
    attributes.font = qz::TextFont{fontName, fontSize};
    if (dropshadow) {
        qz::TextShadow shadow;
        // This offset is fixed and ignores the shadow direction; the direction counts only in
        // setupTextShadow().
        shadow.offset = QSizeF(1.5, 1.5);
        shadow.blurRadius = dropshadowBlur;
        if (dropshadowColor.isValid())
            shadow.color = qz::RgbaColor::fromQColor(dropshadowColor);
        attributes.shadow = shadow;
    }
}

bool CharacterTextDraw::takeText(const AttributedStringRef &text, float shadowBlur, qz::TextAttributes &attributes)
{
    m_text.clear();
    // Cleared before the test, so that false leaves the caller with empty text and default
    // attributes, not those of an earlier call.
    attributes = qz::TextAttributes();
    if (!text || text->isEmpty())
        return false;
    // The first character's style stands for the whole text; style changes further on are not
    // kept.
    attributes = text->attributesAt(0);
    makeRichStrAttributes(attributes, m_textColor, m_fontName, m_fontSize, m_dropshadowText, shadowBlur,
                          m_dropshadowColor);
    m_text = text->string();
    // Just one line feed is dropped: "ab\n\n" keeps its first. A text of a single line feed
    // becomes empty, yet the answer is still true.
    if (m_text.endsWith(u'\n'))
        m_text.chop(1);
    return true;
}

float CharacterTextDraw::KerningForCharacter(const QString &character, const QString &previous)
{
    return m_measure.KerningForCharacter(character, previous);
}

void CharacterTextDraw::setupTextShadow(qz::CgContext *context) const
{
    if (!m_dropshadowText)
        return;
    // The shadow's distance grows with the font: size 64 gives 2. Sine goes to x and cosine to y,
    // so direction 0 gives (0, 2) and 90 degrees about (2, 0).
    const float offset = m_fontSize / 32.0f;
    context->setShadowWithColor(QSizeF(std::sin(m_dropshadowRadians) * offset, std::cos(m_dropshadowRadians) * offset),
                                m_dropshadowBlur, m_dropshadowColor);
}

void CharacterTextDraw::drawLayer(ZUPTextLayer *, qz::CgContext *context)
{
    // The layer is not used; whatever is drawn comes from drawInContext().
    drawInContext(context);
}

void CharacterTextDraw::writeFontAndColours(QVariantMap &item, const qz::AttributedString &text) const
{
    // Font name and size come from the text itself, not from m_fontName and m_fontSize, so a
    // fallback name put in the field is not written from there.
    const std::optional<qz::TextFont> font = text.attributesAt(0).font;
    item.insert(kLTViewWmkPropertyTextFontSize, font ? font->pointSize : 32.0);
    item.insert(kLTViewWmkPropertyTextFontName, font ? font->postScriptName : DrawWatermarkAttrText::kDefaultFontName);
    // An invalid colour is not written, so whatever the map already holds under that key stays.
    if (m_dropshadowColor.isValid())
        QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyDropshadowColor,
                                                 qz::RgbaColor::fromQColor(m_dropshadowColor), item);
    if (m_textColor.isValid())
        QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyTextColor, qz::RgbaColor::fromQColor(m_textColor),
                                                 item);
    if (m_opacity2Color.isValid())
        QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyBackgroundColor,
                                                 qz::RgbaColor::fromQColor(m_opacity2Color), item);
}

QRectF CharacterTextDraw::glyphInk()
{
    // A null rectangle adds nothing when it is united with others.
    return QRectF();
}

QRectF CharacterTextDraw::fillInk() const
{
    return QRectF();
}

} // namespace qz
