/*
 * Fills in, converts and prunes the values of a text item when its kind changes and when it is
 * saved. On a change of kind, convertFontSize has to run before applyKindValues; on a save,
 * applySavedValues comes before applyArcValues, and itemForSaving then makes the copy to store.
 * Nothing is remembered between calls: the item map passed in carries all the state. Defaults go
 * in where a key is missing, so that earlier choices survive, while values a kind dictates are
 * overwritten.
 */
#include "app/editors/TextItemValues.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"

namespace qz::editors {

namespace {

const QString kLocationUnits = QStringLiteral("locationUnits");
const QString kFontSize = QStringLiteral("textFontSize");
const QString kOpacity = QStringLiteral("opacity");
const QString kBlendMode = QStringLiteral("CGBlendMode");
const QString kRotation = QStringLiteral("rotation");
const QString kScale = QStringLiteral("scale");
const QString kScaleType = QStringLiteral("scaleType");
const QString kRepeat = QStringLiteral("repeat");
const QString kEffect = QStringLiteral("effect");
const QString kShadowText = QStringLiteral("dropshadowText");
const QString kShadow = QStringLiteral("dropshadow");
const QString kShadowRadius = QStringLiteral("dropshadowRadius");
const QString kShadowDirection = QStringLiteral("dropshadowDirection");
const QString kPadding = QStringLiteral("textboxPadding");
const QString kAlignment = QStringLiteral("textAlignment");
const QString kAlignmentIOS = QStringLiteral("textAlignment_iOS");
const QString kArcSizeToFit = QStringLiteral("textArcSizeToFit_iOS");
const QString kArcAngle0 = QStringLiteral("textArcAngle0_iOS");
const QString kArcRadius = QStringLiteral("textArcRadius_iOS");

// The blend-mode index of normal drawing.
constexpr qint64 kBlendNormal = 1000;

void insertMissing(QVariantMap &item, const QString &key, const QVariant &value)
{
    // Tests for the key, not its value: a stored 0, false or empty string counts as present and
    // stays.
    if (!item.contains(key))
        item.insert(key, value);
}

void colorWhenMissing(QVariantMap &item, const QString &name, const RgbaColor &color)
{
    // Decides by reading the colour back through RGBAColorString instead of looking for a single
    // key.
    if (!RGBAColorString::read(name, item))
        QuazelGBSettings_RGBAColor::addRGBAColor(name, color, item);
}

bool relativeUnits(const QVariantMap &item)
{
    // A missing key reads as 0, so an item without units counts as relative to the image.
    return DrawItemValue::integer(item, kLocationUnits, 0) == 0;
}

} // namespace

bool TextItemValues::isPanelKind(qint64 kind)
{
    return kind == WatermarkTypeText || kind == WatermarkTypeArcText || kind == WatermarkTypeHiddenText
           || kind == WatermarkTypeBannerText;
}

void TextItemValues::convertFontSize(QVariantMap &item, qint64 fromKind, qint64 toKind)
{
    if (!relativeUnits(item) || !item.contains(kFontSize) || fromKind == toKind)
        return;
    const double size = DrawItemValue::number(item, kFontSize);
    // A banner size of 4 becomes 40 as plain text, and 40 becomes 4 on the way back. Between arc
    // text and banner neither branch applies, as both use the same measure.
    if (toKind == WatermarkTypeText && (fromKind == WatermarkTypeBannerText || fromKind == WatermarkTypeArcText))
        item.insert(kFontSize, size * 10.0);
    else if (fromKind == WatermarkTypeText)
        item.insert(kFontSize, size / 10.0);
}

bool TextItemValues::applyKindValues(QVariantMap &item, qint64 kind)
{
    // Hidden text needs no appearance values, so the item is left as it is and keeps what an
    // earlier kind gave it.
    if (kind == WatermarkTypeHiddenText)
        return true;

    insertMissing(item, kWmkItemTextUTF8, kDefaultWatermarkText);
    colorWhenMissing(item, QStringLiteral("outlineColor"), RgbaColor::rgb(1, 1, 1, 1));
    colorWhenMissing(item, QStringLiteral("foregroundColor"), RgbaColor::rgb(0, 0, 0, 1));
    colorWhenMissing(item, QStringLiteral("dropshadowColor"), RgbaColor::rgb(1, 1, 0, 1));
    // The platform's light grey (two thirds white), mostly transparent.
    colorWhenMissing(item, QStringLiteral("backgroundColor"), RgbaColor::rgb(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.3));

    switch (kind) {
    case WatermarkTypeText:
        insertMissing(item, kOpacity, 1.0);
        // Overwritten even when present, unlike the opacity above it, so plain text starts with
        // normal blending after each change of kind.
        item.insert(kBlendMode, kBlendNormal);
        insertMissing(item, kRotation, qint64(0));
        if (!item.contains(kScaleType)) {
            // Has to be worked out before the next line, which would make a missing scale look
            // like one the item already had. A scale of 40 without a type gets type 1; no scale at
            // all gives 25 with type 0; a stored 0 stays 0, also with type 0.
            const bool hadScale = item.contains(kScale) && DrawItemValue::number(item, kScale) != 0.0;
            insertMissing(item, kScale, qint64(25));
            item.insert(kScaleType, qint64(hadScale ? 1 : 0));
        }
        insertMissing(item, kRepeat, false);
        item.remove(kWmkItemGraphicsPath);
        return true;
    case WatermarkTypeArcText:
        // Arc text is turned by its own start angle, so a rotation left from another kind is
        // reset.
        item.insert(kRotation, qint64(0));
        return true;
    case WatermarkTypeBannerText:
        // These values are forced, so placement and size settings from a previous kind do not
        // carry over. itemForSaving later drops the rotation, scale, scale type and repeat keys
        // from the stored copy.
        item.insert(kEffect, qint64(1));
        item.insert(kBlendMode, kBlendNormal);
        item.insert(kRotation, qint64(0));
        item.insert(kScale, qint64(0));
        item.insert(kScaleType, qint64(0));
        item.insert(kRepeat, false);
        insertMissing(item, kShadowText, true);
        insertMissing(item, kPadding, qint64(32));
        return true;
    default:
        // The text and colour defaults above have already been written by now; false does not mean
        // the item is unchanged.
        return false;
    }
}

QList<std::pair<TextPanelBox, bool>> TextItemValues::boxesForKind(qint64 kind)
{
    using B = TextPanelBox;
    if (kind == WatermarkTypeHiddenText) {
        return {{B::Arc, false},      {B::Banner, false}, {B::Location, false}, {B::Text, false},
                {B::Opacity, false},  {B::Rotation, false}, {B::Size, false},  {B::Hidden, true},
                {B::TextEntry, true}};
    }
    // Border is hidden here first and named again below for the supported kinds. The pairs have to
    // be applied in order, so that for plain text the later "show" wins; an unsupported kind
    // returns early and leaves it hidden.
    QList<std::pair<B, bool>> boxes{{B::Hidden, false}, {B::TextEntry, true}, {B::Border, false}};
    const bool text = kind == WatermarkTypeText;
    const bool arc = kind == WatermarkTypeArcText;
    const bool banner = kind == WatermarkTypeBannerText;
    if (!text && !arc && !banner)
        return boxes;
    boxes << std::pair{B::Border, text} << std::pair{B::Arc, arc} << std::pair{B::Banner, banner}
          << std::pair{B::Location, true} << std::pair{B::Text, true} << std::pair{B::Opacity, text}
          << std::pair{B::Rotation, text} << std::pair{B::Size, !banner};
    return boxes;
}

bool TextItemValues::shadowSwitch(const QVariantMap &item)
{
    // An explicit switch wins over the distance: false with a distance of 2.4 answers off. Without
    // the switch, a distance of 2.4 answers on and a missing one off.
    if (item.contains(kShadowText))
        return DrawItemValue::boolean(item, kShadowText);
    return DrawItemValue::number(item, kShadow) != 0.0;
}

void TextItemValues::applySavedValues(QVariantMap &item, const QString *fieldText, bool textKind)
{
    if (fieldText && textKind) {
        // The older forms hold the same text in other encodings; left in place they would disagree
        // with what the user typed. A null fieldText means there is no field, and all forms stay.
        for (const QString &key : {QStringLiteral("string"), QStringLiteral("string_RTF"), QStringLiteral("string_HTML"),
                                   QStringLiteral("string_NNCoder")})
            item.remove(key);
        item.insert(kWmkItemTextUTF8, *fieldText);
    }

    // The "textAlignment_iOS" value is the source and "textAlignment" its copy, so the copy is
    // removed when there is no source.
    if (item.contains(kAlignmentIOS))
        item.insert(kAlignment, item.value(kAlignmentIOS));
    else
        item.remove(kAlignment);

    // The shadow distance follows the shadow switch: 2.4 points when it is on. An item that never
    // had the switch keeps the distance it was drawn with.
    if (item.contains(kShadowText))
        item.insert(kShadow, DrawItemValue::number(item, kShadowText, 0.0) * 2.4);
    insertMissing(item, kShadowRadius, qint64(2));
    insertMissing(item, kShadowDirection, qint64(135));

    const qint64 scaleType = DrawItemValue::integer(item, kScaleType, 0);
    if (scaleType != 0) {
        // With a scale type set, a scale of 0 is replaced as well as a missing one: 5 for type 2,
        // 25 for other types. With type 0 a stored 0 is kept and just a missing scale becomes 25.
        if (DrawItemValue::integer(item, kScale, 0) == 0)
            item.insert(kScale, qint64(scaleType == 2 ? 5 : 25));
    } else {
        insertMissing(item, kScale, qint64(25));
    }
}

void TextItemValues::applyArcValues(QVariantMap &item, const std::function<double()> &autoRadius)
{
    // Comes before the radius test, which reads this switch: an item that has a radius of 0 but no
    // switch counts as size-to-fit and gets a computed radius.
    insertMissing(item, kArcSizeToFit, true);
    insertMissing(item, kArcAngle0, qint64(0));
    const bool compute = !item.contains(kArcRadius)
                         || (DrawItemValue::boolean(item, kArcSizeToFit) && DrawItemValue::integer(item, kArcRadius) == 0);
    // An automatic radius of 60 is stored as 120. Since that is no longer 0, later saves keep it
    // even if the text changes. With an empty function the radius is left as it was.
    if (compute && autoRadius)
        item.insert(kArcRadius, 2.0 * autoRadius());
}

QVariantMap TextItemValues::itemForSaving(const QVariantMap &item, qint64 kind)
{
    if (kind == WatermarkTypeHiddenText) {
        // Starts from an empty map instead of removing keys, so values left over from another kind
        // cannot reach the stored item.
        QVariantMap hidden;
        if (item.contains(kWmkItemTextUTF8))
            hidden.insert(kWmkItemTextUTF8, item.value(kWmkItemTextUTF8));
        hidden.insert(kWmkItemWatermarkType, kind);
        return hidden;
    }

    QVariantMap saved = item;
    // The kind argument replaces the one in the item, so the stored type matches the pruning done
    // below. The caller's item is not changed, as the work is done on a copy.
    saved.insert(kWmkItemWatermarkType, kind);
    for (const QString &key : {kAuthorTag_iOSMetaData, kCopyrightTag_iOSMetaData, kKeywordTag_iOSMetaData,
                               kCommentTag_iOSMetaData, kNameTag_iOSMetaData})
        saved.remove(key);
    if (kind == WatermarkTypeBannerText) {
        for (const QString &key : {kRotation, kRepeat, QStringLiteral("cornerRadius"), QStringLiteral("frameThickness"),
                                   kScaleType, kScale})
            saved.remove(key);
    }
    // Arc values may remain in the edited item after a switch to another kind; they are dropped
    // from the stored copy here.
    if (kind != WatermarkTypeArcText) {
        for (const QString &key : {kArcSizeToFit, kArcAngle0, kArcRadius})
            saved.remove(key);
    }
    for (const QString &key : {kWmkItemGraphicsPath, QStringLiteral("graphicsHeight"), QStringLiteral("graphicsWidth"),
                               kEmbeddedVectorArtTag_iOS})
        saved.remove(key);
    return saved;
}

} // namespace qz::editors
