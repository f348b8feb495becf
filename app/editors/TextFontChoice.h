#pragma once

// Fonts of a text item as the text panel hands them to the shared font panel and takes them back.
// The item names its font by "textFontName" and "textFontSize"; when either is missing the panel
// works from "Times" at 32 points (drawn with its stand-in from the font substitution table).
//
// The shared font panel reports whole fonts. What the user changed is the difference between the
// font the panel showed (the selected font, set by the panel) and the one it reports now; only that
// change is applied to the item's font, so choosing a size keeps the item's family and choosing a
// family keeps its size. Main thread only.

#include <QFont>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace qz::editors {

class TextFontChoice
{
public:
    TextFontChoice() = delete;

    static inline const QString kFallbackName = QStringLiteral("Times");
    static constexpr double kFallbackSize = 32.0;

    // The item's font at its size; Times 32 when the name or the size is missing.
    static QFont itemFont(const QVariantMap &item);

    // The font with the change from shown to chosen applied: family (with its style), weight,
    // slant and size, each only when it changed. With no shown font, chosen is taken whole.
    static QFont convertFont(const QFont &font, const std::optional<QFont> &shown, const QFont &chosen);

    // The name a document stores for the font: its PostScript name, else its family.
    static QString fontName(const QFont &font);
    // A size as the font panel's change stores it: the text of "%f" (48 gives "48.000000").
    static QString sizeText(double points);

    // The font the shared font panel shows: set by the panel (quietly, so that the panel does not
    // report it back), and moved on by every change the panel reports.
    static void setSelectedFont(const QFont &font);
    static std::optional<QFont> selectedFont();
    static void clearSelectedFont();
};

} // namespace qz::editors
