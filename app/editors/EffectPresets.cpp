/*
 * Turns an effect tag into a set of item keys and merges them into an item. effectPresetValues
 * starts a new map with the tag, and the switch adds the keys of the look; the item passed in is
 * read only for its outline keys. applyEffectPreset feeds it the item's present values and hands
 * the result back to the item in one call.
 */
#include "app/editors/EffectPresets.h"

#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"

namespace qz::editors {

namespace {

// Blend-mode indexes of the drawers.
constexpr qint64 kBlendNormal = 1000;
constexpr qint64 kBlendColorBurn = 1006;
constexpr qint64 kBlendDifference = 1013;

const RgbaColor kClear = RgbaColor::rgb(0, 0, 0, 0);
const RgbaColor kBlack = RgbaColor::rgb(0, 0, 0, 1);
const RgbaColor kWhite = RgbaColor::rgb(1, 1, 1, 1);

void color(QVariantMap &values, const QString &name, const RgbaColor &value)
{
    QuazelGBSettings_RGBAColor::addRGBAColor(name, value, values);
}

// A shadow of two points' offset and blur in the direction, drawn behind the text.
void shadow(QVariantMap &values, double direction)
{
    // The variant takes the C++ type of the literal, so 2 in place of 2.0 would store an integer
    // where a real is expected.
    values.insert(QStringLiteral("dropshadow"), 2.0);
    values.insert(QStringLiteral("dropshadowRadius"), 2.0);
    values.insert(QStringLiteral("dropshadowDirection"), direction);
}

void blend(QVariantMap &values, qint64 mode)
{
    values.insert(QStringLiteral("CGBlendMode"), mode);
}

} // namespace

QVariantMap effectPresetValues(qint64 tag, const QVariantMap &item)
{
    QVariantMap values;
    // Written before the switch, so tags that share a case still differ in the item: -6 and 3 give
    // the same look but keep their own "effect".
    values.insert(QStringLiteral("effect"), tag);

    switch (tag) {
    case -7:
        blend(values, kBlendNormal);
        color(values, QStringLiteral("backgroundColor"), kClear);
        color(values, QStringLiteral("dropshadowColor"), kBlack);
        color(values, QStringLiteral("foregroundColor"), kWhite);
        shadow(values, 180.0);
        values.insert(QStringLiteral("dropshadowText"), true);
        break;
    case -6:
    case 3:
        blend(values, kBlendNormal);
        color(values, QStringLiteral("backgroundColor"), kClear);
        color(values, QStringLiteral("dropshadowColor"), kWhite);
        color(values, QStringLiteral("foregroundColor"), kBlack);
        shadow(values, 180.0);
        values.insert(QStringLiteral("dropshadowText"), true);
        break;
    case 0:
        // Writes neither colours nor shadow, so those of an earlier look stay: after -7 the
        // foreground is still white, and only the blend goes from 1000 to 1006.
        blend(values, kBlendColorBurn);
        break;
    case 1:
        blend(values, kBlendNormal);
        color(values, QStringLiteral("backgroundColor"), kClear);
        values.insert(QStringLiteral("dropshadowText"), false);
        // An integer here but a real in shadow(), so code that reads this key must accept both
        // types.
        values.insert(QStringLiteral("dropshadow"), qint64(0));
        values.insert(QStringLiteral("dropshadowRadius"), 0.0);
        values.insert(QStringLiteral("opacity"), 1.0);
        values.insert(QStringLiteral("rotation"), 0.0);
        values.insert(QStringLiteral("frameThickness"), 0.0);
        break;
    case 2:
    case 22:
        blend(values, kBlendNormal);
        color(values, QStringLiteral("backgroundColor"), kClear);
        color(values, QStringLiteral("dropshadowColor"), kWhite);
        color(values, QStringLiteral("foregroundColor"), kWhite);
        shadow(values, 135.0);
        values.insert(QStringLiteral("dropshadowText"), true);
        break;
    case 4:
        blend(values, kBlendNormal);
        color(values, QStringLiteral("backgroundColor"), kClear);
        // shadow() is not called for this look: "dropshadow" is left out of the map, so the item
        // keeps the offset it had.
        color(values, QStringLiteral("dropshadowColor"), kBlack);
        // An outline the user already chose keeps its colour and its thickness.
        if (!item.contains(QStringLiteral("outlineColor")))
            color(values, QStringLiteral("outlineColor"), kWhite);
        values.insert(QStringLiteral("dropshadowDirection"), 135.0);
        values.insert(QStringLiteral("dropshadowRadius"), 2.0);
        values.insert(QStringLiteral("dropshadowText"), false);
        // A missing key reads as 0.0 and counts as no outline. A thickness of 0 becomes 4.0, while
        // 0.5 stays out of the map and so is kept.
        if (item.value(QStringLiteral("outlineThickness")).toDouble() <= 0.01)
            values.insert(QStringLiteral("outlineThickness"), 4.0);
        break;
    case 6:
    case 21:
        blend(values, kBlendNormal);
        color(values, QStringLiteral("backgroundColor"), kClear);
        color(values, QStringLiteral("dropshadowColor"), kBlack);
        color(values, QStringLiteral("foregroundColor"), kBlack);
        shadow(values, 135.0);
        break;
    case 98:
    case 99:
        blend(values, kBlendDifference);
        color(values, QStringLiteral("foregroundColor"), kWhite);
        color(values, QStringLiteral("backgroundColor"), kWhite);
        break;
    default:
        // Tags 21 and 22 have cases of their own above. A tag such as 5 or 30 matches nothing and
        // leaves with "effect" alone.
        if (tag >= 7 && tag <= 20) {
            blend(values, kBlendNormal);
            color(values, QStringLiteral("backgroundColor"), kWhite);
            values.insert(QStringLiteral("frameThickness"), qint64(20));
            values.insert(QStringLiteral("cornerRadius"), qint64(5));
        }
        break;
    }
    return values;
}

void applyEffectPreset(qint64 tag, ObservableItem &item)
{
    // The values are read before anything is written, so the outline tests see the item as it was.
    item.setValuesForKeys(effectPresetValues(tag, item.values()));
}

} // namespace qz::editors
