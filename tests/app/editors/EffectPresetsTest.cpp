/*
 * Checks which keys of a watermark item applyEffectPreset writes for a tag, and in which stored
 * type. Each table case lays its start values over one heavily styled item, applies its tags in
 * order to an ObservableItem, and compares the outcome with the same start overlaid with the
 * expected changes. The comparison runs over the keys of both sides in their property-list form,
 * so a missing write, an extra write and a wrong number type each show up as a difference. A
 * separate test follows the change notices the item sends while a look is applied.
 */
#include "app/editors/EffectPresets.h"

#include "engine/settings/ObservableItem.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

using namespace qz;

using qz::ObservableItem;
using qz::editors::applyEffectPreset;

namespace {

// The components are red, green, blue and alpha. Colours are compared as text, so a look has to
// write the same six decimals to match; kClear is black with alpha 0, and kGreen is half
// transparent.
const QString kClear = QStringLiteral("RGBA:0.000000,0.000000,0.000000,0.000000");
const QString kBlack = QStringLiteral("RGBA:0.000000,0.000000,0.000000,1.000000");
const QString kWhite = QStringLiteral("RGBA:1.000000,1.000000,1.000000,1.000000");
const QString kRed = QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000");
const QString kGreen = QStringLiteral("RGBA:0.000000,1.000000,0.000000,0.500000");

// A styled text item: red on half-green, a soft shadow, a frame, turned and half transparent, so
// that every key a look may write holds something else before.
QVariantMap styledItem()
{
    // No outline key is present, so the tag 4 cases supply their own. The shadow switch starts on,
    // which is why a case that wants to see it turned on first overlays it with false.
    return {
        {QStringLiteral("watermarkType_iOS"), qint64(1)},
        {QStringLiteral("string_UTF8TEXT"), QStringLiteral("Sample")},
        {QStringLiteral("effect"), qint64(-1)},
        {QStringLiteral("CGBlendMode"), qint64(1003)},
        {QStringLiteral("foregroundColorRGBA"), kRed},
        {QStringLiteral("backgroundColorRGBA"), kGreen},
        {QStringLiteral("dropshadowColorRGBA"), kGreen},
        {QStringLiteral("dropshadow"), 5.0},
        {QStringLiteral("dropshadowRadius"), 7.0},
        {QStringLiteral("dropshadowDirection"), 45.0},
        {QStringLiteral("dropshadowText"), true},
        {QStringLiteral("opacity"), 0.5},
        {QStringLiteral("rotation"), 30.0},
        {QStringLiteral("frameThickness"), 3.0},
        {QStringLiteral("cornerRadius"), 1.5},
    };
}

// How a value reads in the stored document: its property-list element, so an integer 20 and a
// real 20.0 differ, as they do for the other editions reading the file.
QString stored(const QVariant &value)
{
    // The value is wrapped in a one-element list so that its own element can be cut out from
    // between the array tags.
    QString xml = QString::fromUtf8(qz::plist::toXml(QVariantList{value}));
    // 7 is the length of the opening array tag, so the cut begins right behind it. Simplifying
    // afterwards removes line breaks and indentation, which would otherwise take part in the
    // comparison.
    const qsizetype from = xml.indexOf(QStringLiteral("<array>")) + 7;
    return xml.mid(from, xml.indexOf(QStringLiteral("</array>")) - from).simplified();
}

// Every key whose stored form differs between the two items, with both forms.
QStringList differences(const QVariantMap &actual, const QVariantMap &expected)
{
    // Taking the keys of both maps catches a key the look added as well as one it failed to write.
    // Without removing duplicates, a key present on both sides would be reported twice.
    QStringList keys = actual.keys() + expected.keys();
    keys.removeDuplicates();
    QStringList out;
    for (const QString &key : std::as_const(keys)) {
        // Asking contains first keeps an absent key apart from a key that holds an empty value.
        const QString a = actual.contains(key) ? stored(actual.value(key)) : QStringLiteral("(missing)");
        const QString e = expected.contains(key) ? stored(expected.value(key)) : QStringLiteral("(missing)");
        if (a != e)
            out << QStringLiteral("%1: %2, expected %3").arg(key, a, e);
    }
    return out;
}

// One key to set or remove when laid over an item; the same type describes the start of a case and
// its expected changes.
struct Entry
{
    const char *key;
    QVariant value; // invalid: the key is absent
};
using Entries = QList<Entry>;

struct PresetCase : qz::test::NamedCase
{
    QList<qint64> tags; // applied in order
    Entries start;      // over styledItem()
    // A key that is not listed must keep its start form, so each case also proves what the look
    // leaves alone.
    Entries changed;    // what must differ from the start afterwards
};

// Works on its own copy of base, so the caller's map stays as it was and can serve again for the
// expected side.
QVariantMap overlay(QVariantMap base, const Entries &over)
{
    for (const Entry &entry : over) {
        if (entry.value.isValid())
            base.insert(QString::fromLatin1(entry.key), entry.value);
        else
            base.remove(QString::fromLatin1(entry.key));
    }
    return base;
}

class EffectPresetCases : public ::testing::TestWithParam<PresetCase>
{
};

// All tags of a case go to the same item, so a later look meets what an earlier one left behind.
TEST_P(EffectPresetCases, WritesOnlyTheLookOfTheTagWithItsTypes)
{
    const PresetCase &c = GetParam();
    const QVariantMap start = overlay(styledItem(), c.start);
    ObservableItem item(start);
    for (qint64 tag : c.tags)
        applyEffectPreset(tag, item);

    // The expected side builds on start rather than on styledItem(), so the case's own start
    // values count as unchanged unless the look is meant to replace them.
    const QStringList diff = differences(item.values(), overlay(start, c.changed));
    EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
}

// A default-constructed QVariant is invalid, which overlay() takes as the order to remove the key.
const QVariant kNone;

INSTANTIATE_TEST_SUITE_P(
    Tags, EffectPresetCases,
    ::testing::Values(
        PresetCase{{"tag5_outside_the_table_sets_only_effect"}, {5}, {}, {{"effect", qint64(5)}}},
        PresetCase{{"tag23_sets_only_effect"}, {23}, {}, {{"effect", qint64(23)}}},
        PresetCase{{"tag100_sets_only_effect"}, {100}, {}, {{"effect", qint64(100)}}},
        PresetCase{{"tagMinus8_sets_only_effect"}, {-8}, {}, {{"effect", qint64(-8)}}},
        PresetCase{{"tag0_colour_burn_only"}, {0}, {}, {{"effect", qint64(0)}, {"CGBlendMode", qint64(1006)}}},
        PresetCase{{"tagMinus7_white_on_black_shadow"}, {-7}, {},
                   {{"effect", qint64(-7)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kClear},
                    {"dropshadowColorRGBA", kBlack}, {"foregroundColorRGBA", kWhite}, {"dropshadow", 2.0},
                    {"dropshadowRadius", 2.0}, {"dropshadowDirection", 180.0}}},
        PresetCase{{"tag3_black_on_white_shadow_switches_shadow_on"}, {3}, {{"dropshadowText", false}},
                   {{"effect", qint64(3)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kClear},
                    {"dropshadowColorRGBA", kWhite}, {"foregroundColorRGBA", kBlack}, {"dropshadow", 2.0},
                    {"dropshadowRadius", 2.0}, {"dropshadowDirection", 180.0}, {"dropshadowText", true}}},
        PresetCase{{"tag22_white_engraved"}, {22}, {},
                   {{"effect", qint64(22)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kClear},
                    {"dropshadowColorRGBA", kWhite}, {"foregroundColorRGBA", kWhite}, {"dropshadow", 2.0},
                    {"dropshadowRadius", 2.0}, {"dropshadowDirection", 135.0}}},
        PresetCase{{"tag21_black_embossed_leaves_shadow_switch"}, {21}, {{"dropshadowText", false}},
                   {{"effect", qint64(21)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kClear},
                    {"dropshadowColorRGBA", kBlack}, {"foregroundColorRGBA", kBlack}, {"dropshadow", 2.0},
                    {"dropshadowRadius", 2.0}, {"dropshadowDirection", 135.0}}},
        PresetCase{{"tag4_keeps_a_chosen_outline"}, {4},
                   {{"outlineThickness", qint64(2)}, {"outlineColor", QStringLiteral("red")}},
                   {{"effect", qint64(4)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kClear},
                    {"dropshadowColorRGBA", kBlack}, {"dropshadowDirection", 135.0}, {"dropshadowRadius", 2.0},
                    {"dropshadowText", false}}},
        PresetCase{{"tag4_thickens_a_hairline_outline"}, {4}, {{"outlineThickness", 0.005}},
                   {{"effect", qint64(4)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kClear},
                    {"dropshadowColorRGBA", kBlack}, {"outlineColorRGBA", kWhite}, {"dropshadowDirection", 135.0},
                    {"dropshadowRadius", 2.0}, {"dropshadowText", false}, {"outlineThickness", 4.0}}},
        PresetCase{{"tag4_without_outline_writes_one"}, {4}, {{"outlineThickness", kNone}},
                   {{"effect", qint64(4)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kClear},
                    {"dropshadowColorRGBA", kBlack}, {"outlineColorRGBA", kWhite}, {"dropshadowDirection", 135.0},
                    {"dropshadowRadius", 2.0}, {"dropshadowText", false}, {"outlineThickness", 4.0}}},
        PresetCase{{"tag4_replaces_only_the_stored_outline_colour_string"}, {4},
                   {{"outlineThickness", 3.0}, {"outlineColorRGBA", kRed}},
                   {{"effect", qint64(4)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kClear},
                    {"dropshadowColorRGBA", kBlack}, {"outlineColorRGBA", kWhite}, {"dropshadowDirection", 135.0},
                    {"dropshadowRadius", 2.0}, {"dropshadowText", false}}},
        PresetCase{{"tag7_first_texture"}, {7}, {},
                   {{"effect", qint64(7)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kWhite},
                    {"frameThickness", qint64(20)}, {"cornerRadius", qint64(5)}}},
        PresetCase{{"tag12_texture_white_framed_background"}, {12}, {},
                   {{"effect", qint64(12)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kWhite},
                    {"frameThickness", qint64(20)}, {"cornerRadius", qint64(5)}}},
        PresetCase{{"tag20_last_texture"}, {20}, {},
                   {{"effect", qint64(20)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kWhite},
                    {"frameThickness", qint64(20)}, {"cornerRadius", qint64(5)}}},
        PresetCase{{"tag98_difference_in_white"}, {98}, {},
                   {{"effect", qint64(98)}, {"CGBlendMode", qint64(1013)}, {"foregroundColorRGBA", kWhite},
                    {"backgroundColorRGBA", kWhite}}},
        PresetCase{{"tag1_plain"}, {1}, {},
                   {{"effect", qint64(1)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kClear},
                    {"dropshadowText", false}, {"dropshadow", qint64(0)}, {"dropshadowRadius", 0.0}, {"opacity", 1.0},
                    {"rotation", 0.0}, {"frameThickness", 0.0}}},
        PresetCase{{"tag2_then_1_drops_the_shadow_keeps_white_colours"}, {2, 1}, {},
                   {{"effect", qint64(1)}, {"CGBlendMode", qint64(1000)}, {"backgroundColorRGBA", kClear},
                    {"dropshadowColorRGBA", kWhite}, {"foregroundColorRGBA", kWhite}, {"dropshadow", qint64(0)},
                    {"dropshadowRadius", 0.0}, {"dropshadowDirection", 135.0}, {"dropshadowText", false},
                    {"opacity", 1.0}, {"rotation", 0.0}, {"frameThickness", 0.0}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The panel's controls follow the item through its notices: a look announces what it changed, each
// key once, and nothing it left alone.
TEST(EffectPresets, AnnouncesEachChangedKeyOnce)
{
    // The styled start holds blend mode 1003 and effect -1, so writing 1006 and 0 for tag 0 really
    // changes both values.
    ObservableItem item(styledItem());
    QSignalSpy spy(&item, &ObservableItem::changed);
    applyEffectPreset(0, item);

    // The first argument of each notice is read as the key. The spy keeps the notices in the order
    // they were sent, so the comparison below fixes the order too: the blend mode comes before the
    // effect.
    QStringList keys;
    for (const QList<QVariant> &call : std::as_const(spy))
        keys << call.at(0).toString();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("CGBlendMode"), QStringLiteral("effect")}));
}

} // namespace
