#pragma once

// The attributes one run of styled text carries: font, traits, colours, paragraph style, shadow and
// stroke. A missing optional means "not set": the drawer's default applies (the font defaults to
// Helvetica 12, the text colour to black, a shadow without colour to black at one third alpha).

#include "platform/text/RgbaColor.h"

#include <QSizeF>
#include <QString>

#include <optional>

namespace qz {

// Paragraph alignment as items store it: 0 left, 1 centre, 2 right; 3 justified.
enum class TextAlignment : int { Left = 0, Center = 1, Right = 2, Justified = 3 };

struct ParagraphStyle
{
    TextAlignment alignment = TextAlignment::Left;

    friend bool operator==(const ParagraphStyle &, const ParagraphStyle &) = default;
};

struct TextFont
{
    // The font's PostScript name ("Helvetica-Bold") as documents store it. RTF written by other
    // programs may name a family instead ("Liberation Serif"); an empty name means the default font.
    QString postScriptName;
    double pointSize = 12.0;

    friend bool operator==(const TextFont &, const TextFont &) = default;
};

struct TextShadow
{
    QSizeF offset;                  // points, y up
    double blurRadius = 0.0;        // points
    std::optional<RgbaColor> color; // none: the default shadow colour

    // Black at one third alpha: the colour of a shadow that names none.
    static RgbaColor defaultColor();

    friend bool operator==(const TextShadow &, const TextShadow &) = default;
};

struct TextAttributes
{
    std::optional<TextFont> font;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // The text colour.
    std::optional<RgbaColor> foregroundColor;
    // The colour the text layout engine fills glyphs with. Readers never set it; the drawers copy
    // the text colour into it before they lay text out.
    std::optional<RgbaColor> drawingColor;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<TextShadow> shadow;
    // Stroke width in percent of the font size: 0 fills only, positive strokes only, negative fills
    // and strokes.
    double strokeWidth = 0.0;
    std::optional<RgbaColor> strokeColor;

    bool isEmpty() const { return *this == TextAttributes(); }

    // One line per set attribute, for log lines.
    QString description() const;

    friend bool operator==(const TextAttributes &, const TextAttributes &) = default;
};

} // namespace qz
