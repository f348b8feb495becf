#pragma once

// The styled text of the text-bearing items (text, arc text, banner text). An item keeps its text
// in one of several forms; these operations turn it into styled text with fonts, colours, shadow
// and paragraph alignment, give plain text the item's style, and copy each run's text colour into
// its drawing colour (the colour the typesetter fills glyphs with).
//
//   std::optional<qz::AttributedString> text = DrawWatermarkAttrText::copyAsAttributeTextValue(item);
//   if (!text)
//       ...; // the item has no text
//
// The forms, first found wins: "string" (plain text, archived styled text as data, or styled text
// held as a qz::AttributedString), then "string_RTF", "string_HTML" and "string_UTF8TEXT". Only
// plain text ("string" as text, "string_UTF8TEXT") takes the item's font, colour and shadow keys;
// the other forms keep their own. Log lines of the forms read go out with debugLevel bit 0x200.

#include "platform/text/AttributedString.h"
#include "platform/text/RgbaColor.h"
#include "platform/text/TextAttributes.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz {

class DrawWatermarkAttrText
{
public:
    DrawWatermarkAttrText() = delete;

    // The font of plain text when the item names none, or names one that cannot be drawn.
    static inline const QString kDefaultFontName = QStringLiteral("LucidaGrande");

    // The text with, when dropShadow is on, a shadow over all of it (the shadow colour only when
    // one is given, else the default shadow colour; the blur rounded to single precision; the
    // offset as given), then the font and the text colour over all of it, each when given.
    static qz::AttributedString newAttributedString(const QString &text, bool dropShadow, double shadowBlur,
                                                    const QSizeF &shadowOffset,
                                                    const std::optional<qz::RgbaColor> &shadowColor,
                                                    const std::optional<qz::TextFont> &font,
                                                    const std::optional<qz::RgbaColor> &color);

    // Plain text styled from the item: colour "foregroundColor" (colour string, else archived
    // colour data, else black), a shadow when "dropshadow" is not 0 (blur "dropshadowRadius",
    // colour "dropshadowColor", offset (sin d, cos d) x "dropshadow" for the direction d of
    // "dropshadowDirection" in degrees), and the font "textFontName" (default "LucidaGrande") at
    // "textFontSize" (default 9 in pixel units, 32 in relative units, where below 9 becomes 9).
    // A font that cannot be drawn is logged and replaced by "LucidaGrande".
    static qz::AttributedString newAttributeText(const QString &text, const QVariantMap &itemAttributes);

    // Gives all of a non-empty text one paragraph style with only an alignment: left for 0,
    // centre for 1, right for any other value; the paragraph settings it had are gone. Answers
    // the same text.
    static qz::AttributedString &setAttributeStr(qz::AttributedString &text, quint64 alignment);

    // Copies the text colour of every run that has one into its drawing colour; runs without a
    // text colour keep theirs. A null text is left alone.
    static void fixNSForegroundColorAttribute(qz::AttributedString *text);

    // The item's text (see above), aligned by "textAlignment" when the item has that key, with
    // drawing colours set; no value when no form gives a text.
    static std::optional<qz::AttributedString> copyAsAttributeTextValue(const QVariantMap &item);
};

} // namespace qz
