#pragma once

// The item values of the text option panel, apart from its widgets: what a change of kind fills
// in, which boxes each text kind shows, what a save writes from the controls, and how a text item
// is pruned before it is stored. The panel (ovkTextWatermarkViewCtrl) applies these to its edited
// item; they work on plain item dictionaries so that each rule can be checked on its own.
//
// The text kinds are 1 text, 2 arc text, 8 hidden text and 12 banner text.

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <utility>

namespace qz::editors {

// The text a text kind gets when it has none: the copyright sign, the year and the user's name,
// filled in from the clock and the contact card when the watermark is drawn.
inline const QString kDefaultWatermarkText = QStringLiteral("\u00A9 <year> <me>");

// The boxes of the text panel a change of kind shows or hides.
enum class TextPanelBox {
    Border,      // the border button
    Arc,         // the arc-text settings
    Banner,      // the banner settings
    Location,    // the position box
    Text,        // the text settings (font, colours, shadow)
    Opacity,
    Rotation,
    Size,
    Hidden,      // the hidden-text settings
    TextEntry,   // the text entry area
};

class TextItemValues
{
public:
    TextItemValues() = delete;

    // Whether the kind is one of the four text kinds of the panel.
    static bool isPanelKind(qint64 kind);

    // The font size between kinds measured differently: with sizes relative to the image
    // ("locationUnits" 0 or missing) and a "textFontSize", from kind 12 or 2 to kind 1 the size is
    // multiplied by 10 and from kind 1 to any other kind divided by 10, stored as a real. Other
    // changes keep the size.
    static void convertFontSize(QVariantMap &item, qint64 fromKind, qint64 toKind);

    // The values a change to the kind fills in (after the size conversion and with
    // "watermarkType_iOS" already set): nothing for kind 8; for every other kind the text and the
    // four colours when missing, then the values of kinds 1, 2 and 12. Answers false for a kind
    // other than 1, 2, 8 and 12, which still gets the common values.
    static bool applyKindValues(QVariantMap &item, qint64 kind);

    // The boxes the change to the kind shows (true) or hides (false), in the order they are set;
    // boxes not named keep their state. An unsupported kind names only the border button, the
    // hidden-text box and the text entry area.
    static QList<std::pair<TextPanelBox, bool>> boxesForKind(qint64 kind);

    // Whether the item's text casts its shadow, as the panel's shadow switch shows it:
    // "dropshadowText" when the item has it, else whether it has a shadow distance ("dropshadow").
    static bool shadowSwitch(const QVariantMap &item);

    // What a save writes into the item before the arc values: the text of the text field (when
    // there is one and the kind is a text kind) in place of every older text form, the alignment,
    // the shadow distance from "dropshadowText" (an item without the switch keeps its distance),
    // the shadow defaults and the size defaults.
    static void applySavedValues(QVariantMap &item, const QString *fieldText, bool textKind);

    // The arc values of a save: size-to-fit on and the start angle 0 when missing; a missing
    // radius, or a zero radius with size-to-fit on, becomes twice the automatic radius the
    // function answers (asked for only then). A radius already set stays.
    static void applyArcValues(QVariantMap &item, const std::function<double()> &autoRadius);

    // The item as a text watermark of the kind is stored: kind 8 keeps only its text and kind;
    // the others lose the photo-tag keys, the graphic keys, the arc keys unless they are arc
    // text, and for banners the keys of placement and size a banner does not use.
    static QVariantMap itemForSaving(const QVariantMap &item, qint64 kind);
};

} // namespace qz::editors
