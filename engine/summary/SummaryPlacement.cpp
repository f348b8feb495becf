/*
 * Writes the placement block of one watermark item into the summary page. appendSummary reads the
 * item into a Placement, turns its position into text with locationText, and hands both to the
 * writer of the preview form or of the technical form, which appends to the page. What both forms
 * must agree on, such as whether the item counts as scaled, which offsets are shown and the
 * escaped padding, is settled in Placement. Blend mode, outline, shadow and arc values are read
 * from the item by the one writer that prints them.
 */
#include "engine/summary/SummaryPlacement.h"

#include "engine/drawing/barTextDraw.h"
#include "engine/drawing/arcTextDraw.h"
#include "engine/settings/WatermarkLocation.h"
#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawLocationNames.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/summary/HTMLColorSwatch.h"
#include "engine/summary/HTMLEscaping.h"
#include "engine/summary/SummaryValues_p.h"

#include <optional>

namespace qz {

namespace {

struct Placement {
    double opacity = 0;
    qint64 rotation = 0;
    qint64 location = 0;
    bool repeat = false;
    double tileGap = 0;
    qint64 scale = 0;
    qint64 scaleType = 0;
    bool pixels = false;
    qint64 shownOffsetX = 0;
    qint64 shownOffsetY = 0;
    bool vertical = false;
    std::optional<QString> padding; // escaped text, when the item has one

    // Both must be set: a scale of 50 with a stored type of 0 prints as unscaled.
    bool scaled() const { return scale != 0 && scaleType != 0; }
    // Type 2 alone is vertical; the writers print any other nonzero type as horizontal.
    bool scaledVertically() const { return scaleType == 2; }
    // Offsets in percent print as 16-bit values, pixel offsets as 32-bit values.
    int printedOffset(qint64 offset) const { return pixels ? int(offset) : int(qint16(offset)); }
    int printedScale() const { return int(qint16(scale)); }
    QString paddingUnit() const { return pixels ? QStringLiteral("px") : QStringLiteral("%"); }
};

// Reads the values that both forms share. The item is only read, so zeroing an offset here changes
// what is shown and not what is stored.
Placement readPlacement(const QVariantMap &item)
{
    Placement p;
    p.opacity = DrawItemValue::number(item, kLTViewWmkPropertyOpacity);
    p.rotation = DrawItemValue::integer(item, kLTViewWmkPropertyRotation);
    p.location = DrawItemValue::integer(item, kLTViewWmkPropertyLocation);
    p.repeat = DrawItemValue::boolean(item, kLTViewWmkPropertyRepeat);
    p.tileGap = DrawItemValue::number(item, ktileGap_iOS);
    p.scale = DrawItemValue::integer(item, kLTViewWmkPropertyScale);
    // Without a stored type a nonzero scale counts as type 1, so a scale of 50 alone prints as 50%
    // horizontal. A stored type is kept even when it is 0.
    p.scaleType = item.contains(kLTViewWmkPropertyScaleType)
        ? DrawItemValue::integer(item, kLTViewWmkPropertyScaleType)
        : (p.scale != 0 ? 1 : 0);
    p.pixels = DrawItemValue::integer(item, kLTViewWmkPropertyLocationUnits) != 0;
    p.vertical = DrawItemValue::boolean(item, bartextkeys::vertical);
    // Presence of the key decides, not its value: a stored 0 prints as padding 0, while an absent
    // key drops the padding text. The text is escaped here because the writers put it into the
    // page as it is.
    if (item.contains(kWmkItemTextboxPadding))
        p.padding = textToHTMLEntity(summary::describeObject(item.value(kWmkItemTextboxPadding)));

    // The centred positions show their centred offset as 0; the item itself keeps its values.
    p.shownOffsetX = DrawItemValue::integer(item, kLTViewWmkPropertyOffsetX);
    p.shownOffsetY = DrawItemValue::integer(item, kLTViewWmkPropertyOffsetY);
    if (qz::isCentredHorizontally(p.location))
        p.shownOffsetX = 0;
    if (qz::isCentredVertically(p.location))
        p.shownOffsetY = 0;
    return p;
}

// The same stored value reads differently by direction: 0 is left on a horizontal banner and
// bottom on a vertical one, 2 is right or top. An absent or other value adds nothing.
QString bannerAlignmentNote(const QVariantMap &item, bool vertical)
{
    if (!item.contains(kLTViewWmkPropertyTextAlignment))
        return QString();
    switch (DrawItemValue::integer(item, kLTViewWmkPropertyTextAlignment)) {
    case 0: return vertical ? QStringLiteral("; Text Align bottom") : QStringLiteral("; Text align left");
    case 1: return QStringLiteral("; Text Center align");
    case 2: return vertical ? QStringLiteral("; Text Align top") : QStringLiteral("; Text Align right");
    default: return QString();
    }
}

// Builds the position text that both writers embed. It is inserted into HTML without further
// escaping, so only fixed names, notes and numbers belong in it.
QString locationText(const QVariantMap &item, const Placement &p, int kind)
{
    QString name = DrawLocationNames::v3getLocationName(quint64(p.location));
    if (kind == WatermarkTypeBannerText) {
        // A banner shows one half of the comma-separated name: the second when vertical, the first
        // otherwise. value() answers an empty text when there is no such part, where indexing
        // would go out of range.
        const QStringList parts = name.split(u',');
        name = p.vertical ? parts.value(1) : parts.value(0);
        name += bannerAlignmentNote(item, p.vertical);
        // A banner prints a single offset, the vertical one, in both directions; it is 0 for a
        // vertically centred position.
        const int offset = p.printedOffset(p.shownOffsetY);
        return p.pixels ? QString::asprintf("Location: %ls (offset %d pixels)\n", qUtf16Printable(name), offset)
                        : QString::asprintf("Location: %ls (offset %d%%)\n", qUtf16Printable(name), offset);
    }
    // A repeating item shows its spacing in place of position and offsets. Banners have returned
    // above, so their repeat flag has no effect here.
    if (p.repeat)
        return QString::asprintf("Repeating with spacing %0.1fpx", p.tileGap);
    // The units decide the width: an offset of 40000 prints as 40000 in pixels but wraps to -25536
    // in percent.
    const int x = p.printedOffset(p.shownOffsetX);
    const int y = p.printedOffset(p.shownOffsetY);
    return p.pixels ? QString::asprintf("Location: %ls (offset %d x %d pixels)\n", qUtf16Printable(name), x, y)
                    : QString::asprintf("Location: %ls (offset %d%% x %d%%)\n", qUtf16Printable(name), x, y);
}

void appendPreviewVariant(const QVariantMap &item, QString &page, const Placement &p, int kind,
                          const QString &location)
{
    // An item without the key is looked up as 1000, which keeps it apart from a stored 0.
    const qint64 blendMode = item.contains(kLTViewWmkPropertyCGBlendMode)
        ? DrawItemValue::integer(item, kLTViewWmkPropertyCGBlendMode)
        : 1000;
    const QString blendName = DrawLocationNames::getTransferModeName(quint64(blendMode));

    QString outlineNote;
    const double outlineThickness = DrawItemValue::number(item, kLTViewWmkPropertyOutlineThickness);
    // The outline is mentioned only for effect 4 with a nonzero thickness. Without a colour swatch
    // the thickness is still printed, unlike the drop shadow below, which then has no line.
    if (DrawItemValue::integer(item, kLTViewWmkPropertyEffect) == 4 && outlineThickness != 0) {
        const std::optional<QString> swatch = getHTMLColorSpanStr(kLTViewWmkPropertyOutlineColor, item);
        outlineNote = swatch ? QString::asprintf(",<br> Text Outline %.2f pixels Color: %ls ", outlineThickness,
                                                 qUtf16Printable(*swatch))
                             : QString::asprintf(", Text Outline %.2f pixels", outlineThickness);
    }

    if (kind == WatermarkTypeBannerText)
        page += QString::asprintf("[%ls]\n", qUtf16Printable(location));
    else if (p.scaled() && p.scaledVertically())
        page += QString::asprintf("Scaled %d%% Vertical, %ls<br>\n", p.printedScale(), qUtf16Printable(location));
    else if (p.scaled())
        page += QString::asprintf("Scaled %d%% Horizontal, %ls<br>\n", p.printedScale(), qUtf16Printable(location));
    else
        page += QString::asprintf("Unscaled, %ls<br>\n", qUtf16Printable(location));

    const QString repeating = p.repeat ? QStringLiteral("Yes") : QStringLiteral("No");
    // Banner and arc items print at most their padding; blend mode, opacity, rotation, repeat and
    // the outline note built above are left out for them.
    if (kind == WatermarkTypeBannerText || kind == WatermarkTypeArcText) {
        if (p.padding)
            page += QString::asprintf("Padding %ls\n", qUtf16Printable(*p.padding));
    } else if (p.padding) {
        page += QString::asprintf("Blend Mode: %ls, Opacity %.2f, Rotation %.0f, Padding %ls, Repeating %ls%ls\n",
                                  qUtf16Printable(blendName), p.opacity, double(p.rotation),
                                  qUtf16Printable(*p.padding), qUtf16Printable(repeating),
                                  qUtf16Printable(outlineNote));
    } else {
        page += QString::asprintf("Blend Mode: %ls, Opacity %.2f, Rotation %.0f, Repeating %ls%ls\n",
                                  qUtf16Printable(blendName), p.opacity, double(p.rotation),
                                  qUtf16Printable(repeating), qUtf16Printable(outlineNote));
    }

    // "dropshadow" is both the shadow switch and its offset.
    const double dropshadow = DrawItemValue::number(item, kLTViewWmkPropertyDropshadow);
    if (dropshadow != 0) {
        const std::optional<QString> swatch = getHTMLColorSpanStr(kLTViewWmkPropertyDropshadowColor, item);
        if (swatch) {
            page += QString::asprintf("<br>DropShadow Offset %0.1f Radius %0.1f,  Direction %0.1f Color: %ls\n",
                                      dropshadow, DrawItemValue::number(item, kLTViewWmkPropertyDropshadowRaduis),
                                      DrawItemValue::number(item, kLTViewWmkPropertyDropshadowDirection),
                                      qUtf16Printable(*swatch));
        }
    }
}

void appendTechnicalVariant(const QVariantMap &item, QString &page, const Placement &p, int kind,
                            const QString &location)
{
    // A banner is complete in one bracket, with no scaling, opacity or rotation, so it returns
    // before the shared opening below.
    if (kind == WatermarkTypeBannerText) {
        if (p.padding)
            page += QString::asprintf("[%ls, Padding %ls%ls]\n", qUtf16Printable(location),
                                      qUtf16Printable(*p.padding), qUtf16Printable(p.paddingUnit()));
        else
            page += QString::asprintf("[%ls]\n", qUtf16Printable(location));
        return;
    }

    // Each of these branches opens a bracket and leaves it open; the branch that follows must
    // close it. A scale of 50 with type 2 starts the line with "[Scaled 50% V, ".
    if (p.scaled() && p.scaledVertically())
        page += QString::asprintf("[Scaled %d%% V, %ls", p.printedScale(), qUtf16Printable(location));
    else if (p.scaled())
        page += QString::asprintf("[Scaled %d%% H, %ls", p.printedScale(), qUtf16Printable(location));
    else
        page += QString::asprintf("[No Scaling (Natural), %ls", qUtf16Printable(location));

    if (kind == WatermarkTypeArcText) {
        // Arc text shows its own start angle here, not the item's rotation, and leaves out opacity
        // and padding.
        const qint64 angle = DrawItemValue::integer(item, arctextkeys::textArcAngle0);
        const QString autoRadius = DrawItemValue::boolean(item, arctextkeys::textArcSizeToFit) ? QStringLiteral("YES")
                                                                                             : QStringLiteral("NO");
        page += QString::asprintf("Rotate %.0f°, Auto Radius %ls]\n", double(angle), qUtf16Printable(autoRadius));
    } else if (p.padding) {
        // The rotation is a 64-bit integer, and %.0f takes a double from the argument list, so the
        // cast is required.
        page += QString::asprintf(", Opacity %.2f, Rotation %.0f, Padding %ls%ls]\n", p.opacity, double(p.rotation),
                                  qUtf16Printable(*p.padding), qUtf16Printable(p.paddingUnit()));
    } else {
        page += QString::asprintf(", Opacity %.2f, Rotation %.0f]\n", p.opacity, double(p.rotation));
    }
}

} // namespace

// The kind comes from the caller and is not checked against the item; it alone selects the banner
// and arc layouts. The closing break is added for both forms, so the writers need not end with
// one.
void appendSummary(const QVariantMap &item, QString &page, bool technical, int kind)
{
    const Placement placement = readPlacement(item);
    const QString location = locationText(item, placement, kind);
    if (technical)
        appendTechnicalVariant(item, page, placement, kind, location);
    else
        appendPreviewVariant(item, page, placement, kind, location);
    page += QStringLiteral("<br>");
}

} // namespace qz
