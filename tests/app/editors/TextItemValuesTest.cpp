/*
 * Checks the rules that turn a text watermark's item, a plain QVariantMap, into the values a kind
 * needs, the values written on save and the keys that remain in the saved item. Most tests are
 * tables: a row's start entries become a map, one TextItemValues function works on it, and
 * expectEntries() compares the listed keys by presence, type and value. No panel or window is
 * involved, and each case builds its own map, so cases share no state. The numbers 1, 2, 8 and 12
 * are the kinds that the rows call text, arc, hidden and banner, while 5 serves as an unsupported
 * one.
 */
#include "app/editors/TextItemValues.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QMetaType>

#include <cctype>
#include <string>

using namespace qz;

using qz::editors::TextItemValues;
using qz::editors::TextPanelBox;

namespace {

// One key with its value, used both to build a start item and to state an expectation. The C++
// type of the value counts: 4, qint64(4) and 4.0 are three different expectations.
struct Entry
{
    const char *key;
    QVariant value; // invalid: the key must be absent
};

// An entry with an invalid value would still be inserted as a key, so "absent" can only be
// expressed in expected lists. In a start list the key is simply left out.
QVariantMap itemOf(const QList<Entry> &entries)
{
    QVariantMap item;
    for (const Entry &entry : entries)
        item.insert(QString::fromLatin1(entry.key), entry.value);
    return item;
}

// Each expected entry against the item: the same value of the same type, or absent.
void expectEntries(const QVariantMap &item, const QList<Entry> &expected)
{
    // Only the listed keys are checked. Other keys in the item pass unnoticed, so a row that cares
    // about a removal must name the key.
    for (const Entry &entry : expected) {
        const QString key = QString::fromLatin1(entry.key);
        // A null QString wrapped in a QVariant is still valid. An expected QString() therefore
        // demands a key with empty text, while {} demands that there is no key.
        if (!entry.value.isValid()) {
            EXPECT_FALSE(item.contains(key)) << entry.key << " should be absent, holds " << item.value(key).toString().toStdString();
            continue;
        }
        // ASSERT leaves only this helper, so the first missing key hides the entries after it but
        // the calling test goes on.
        ASSERT_TRUE(item.contains(key)) << entry.key << " missing";
        // The type is compared by itself because QVariant treats equal numbers of different types
        // as equal: qint64(4) == 4.0 would pass on the value check alone.
        EXPECT_EQ(item.value(key).metaType(), entry.value.metaType()) << entry.key << " stored as " << item.value(key).typeName();
        EXPECT_EQ(item.value(key), entry.value) << entry.key;
    }
}

// A test name from a row's name.
template<class Info>
std::string caseName(const Info &info)
{
    // GoogleTest accepts only letters, digits and underscores here, so "arc to text, units 0"
    // becomes "arc_to_text__units_0". Names must still differ after this replacement, since
    // duplicates within a suite are rejected.
    std::string name = info.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// ---- change of kind: the font size ---------------------------------------------------------------

struct SizeCase : qz::test::NamedCase
{
    QList<Entry> start;
    // Each neighbouring pair is one change, so {12, 1, 12} converts twice, and the size is checked
    // only at the end.
    QList<qint64> kinds; // the first is the kind the item has
    QVariant size;       // after the last change
};

class FontSizeBetweenKinds : public ::testing::TestWithParam<SizeCase>
{};

TEST_P(FontSizeBetweenKinds, ConvertsOnlyRelativeSizesBetweenTextAndTheOthers)
{
    // The same map goes through all the changes in turn, which lets the there-and-back rows show
    // that a conversion and its reverse cancel out.
    QVariantMap item = itemOf(GetParam().start);
    for (qsizetype i = 1; i < GetParam().kinds.size(); ++i)
        TextItemValues::convertFontSize(item, GetParam().kinds[i - 1], GetParam().kinds[i]);
    expectEntries(item, {{"textFontSize", GetParam().size}});
}

// Text sizes are ten times the relative sizes of the other kinds: 4 becomes 40.0 from banner to
// text, and 48 becomes 4.8 from text to arc. Missing units count as relative, while units 1 mean
// pixels and keep the number. Hidden text is one-sided: going to 8 divides, coming back from 8
// keeps. A converted size is stored as a double, and an untouched one keeps its int type.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FontSizeBetweenKinds,
    ::testing::Values(
        SizeCase{{"banner to text, relative"}, {{"textFontSize", 4}}, {12, 1}, 40.0},
        SizeCase{{"banner to text and back"}, {{"textFontSize", 4}}, {12, 1, 12}, 4.0},
        SizeCase{{"arc to text, units 0"}, {{"textFontSize", 3.5}, {"locationUnits", 0}}, {2, 1}, 35.0},
        SizeCase{{"text to arc to text"}, {{"textFontSize", 48}}, {1, 2, 1}, 48.0},
        SizeCase{{"text to hidden"}, {{"textFontSize", 48}}, {1, 8}, 4.8},
        SizeCase{{"size stored as text"}, {{"textFontSize", QStringLiteral("48.000000")}}, {1, 12}, 4.8},
        SizeCase{{"pixels banner to text"}, {{"textFontSize", 4}, {"locationUnits", 1}}, {12, 1}, 4},
        SizeCase{{"pixels there and back"}, {{"textFontSize", 4}, {"locationUnits", 1}}, {12, 1, 12}, 4},
        SizeCase{{"hidden to text keeps"}, {{"textFontSize", 4}}, {8, 1}, 4},
        SizeCase{{"arc to banner keeps"}, {{"textFontSize", 4}}, {2, 12}, 4},
        SizeCase{{"first kind keeps"}, {{"textFontSize", 4}}, {-1, 1}, 4},
        SizeCase{{"no size stays absent"}, {}, {12, 1}, QVariant()}),
    caseName<::testing::TestParamInfo<SizeCase>>);

// ---- change of kind: the values filled in ---------------------------------------------------------

struct KindCase : qz::test::NamedCase
{
    qint64 kind;
    QList<Entry> start;
    QList<Entry> expected;
    // Expected return value of applyKindValues(). Rows leave it out unless the kind is
    // unsupported, so it has to stay the last member.
    bool supported = true;
};

class KindValues : public ::testing::TestWithParam<KindCase>
{};

// The return value and the item are checked apart, because an unsupported kind returns false and
// yet still fills in the common text and colours.
TEST_P(KindValues, FillTheValuesTheKindNeeds)
{
    QVariantMap item = itemOf(GetParam().start);
    EXPECT_EQ(TextItemValues::applyKindValues(item, GetParam().kind), GetParam().supported);
    expectEntries(item, GetParam().expected);
}

// Colours are stored and compared as strings, so the six decimals are part of the expectation:
// "RGBA:1,1,1,1" would not match.
const QString kWhite = QStringLiteral("RGBA:1.000000,1.000000,1.000000,1.000000");
const QString kBlack = QStringLiteral("RGBA:0.000000,0.000000,0.000000,1.000000");
const QString kYellow = QStringLiteral("RGBA:1.000000,1.000000,0.000000,1.000000");
const QString kGrey = QStringLiteral("RGBA:0.666667,0.666667,0.666667,0.300000");
const QString kRed = QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000");

// Some values are only filled when missing, others are forced. Text keeps its own opacity,
// rotation and repeat, but its blend mode 1013 becomes 1000 and graphicsPath goes. An empty text
// counts as present, and a dropshadowColor keeps dropshadowColorRGBA from being added. For text a
// missing scaleType follows the scale: 30 gives 1, 0 or no scale gives 0. Arc forces rotation to 0
// and adds no scaleType. Banner forces effect and placement, yet keeps an existing padding and
// shadow switch.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindValues,
    ::testing::Values(
        KindCase{{"text gets the default text and colours"}, 1, {},
                 {{"string_UTF8TEXT", QStringLiteral("\u00A9 <year> <me>")},
                  {"outlineColorRGBA", kWhite},
                  {"foregroundColorRGBA", kBlack},
                  {"dropshadowColorRGBA", kYellow},
                  {"backgroundColorRGBA", kGrey},
                  {"opacity", 1.0},
                  {"CGBlendMode", qint64(1000)},
                  {"rotation", qint64(0)},
                  {"scale", qint64(25)},
                  {"scaleType", qint64(0)},
                  {"repeat", false}}},
        KindCase{{"hidden text gets nothing"}, 8, {},
                 {{"string_UTF8TEXT", {}}, {"foregroundColorRGBA", {}}, {"CGBlendMode", {}}}},
        KindCase{{"own text and colours stay"}, 2,
                 {{"string_UTF8TEXT", QString()}, {"foregroundColorRGBA", kRed}, {"dropshadowColor", kRed}},
                 {{"string_UTF8TEXT", QString()},
                  {"foregroundColorRGBA", kRed},
                  {"dropshadowColorRGBA", {}},
                  {"outlineColorRGBA", kWhite},
                  {"rotation", qint64(0)}}},
        KindCase{{"text with a scale gets scaleType 1"}, 1, {{"scale", 30}},
                 {{"scale", 30}, {"scaleType", qint64(1)}}},
        KindCase{{"text with scale 0 gets scaleType 0"}, 1, {{"scale", 0}},
                 {{"scale", 0}, {"scaleType", qint64(0)}}},
        KindCase{{"text keeps its scaleType and scale"}, 1, {{"scaleType", 2}, {"scale", 7}},
                 {{"scaleType", 2}, {"scale", 7}}},
        KindCase{{"text keeps what it has"}, 1,
                 {{"opacity", 0.4}, {"rotation", 33}, {"repeat", true}, {"CGBlendMode", 1013}, {"graphicsPath", QStringLiteral("/x")}},
                 {{"opacity", 0.4}, {"rotation", 33}, {"repeat", true}, {"CGBlendMode", qint64(1000)}, {"graphicsPath", {}}}},
        KindCase{{"arc always turns upright"}, 2, {{"rotation", 45}, {"scale", 30}},
                 {{"rotation", qint64(0)}, {"scale", 30}, {"scaleType", {}}}},
        KindCase{{"banner overrides placement"}, 12,
                 {{"effect", 4}, {"CGBlendMode", 1006}, {"rotation", 15}, {"scale", 30}, {"scaleType", 2}, {"repeat", true}},
                 {{"effect", qint64(1)},
                  {"CGBlendMode", qint64(1000)},
                  {"rotation", qint64(0)},
                  {"scale", qint64(0)},
                  {"scaleType", qint64(0)},
                  {"repeat", false},
                  {"dropshadowText", true},
                  {"textboxPadding", qint64(32)}}},
        KindCase{{"banner keeps its padding and shadow switch"}, 12, {{"textboxPadding", 8}, {"dropshadowText", false}},
                 {{"textboxPadding", 8}, {"dropshadowText", false}}},
        KindCase{{"unsupported kind gets the common values"}, 5, {},
                 {{"string_UTF8TEXT", QStringLiteral("\u00A9 <year> <me>")}, {"foregroundColorRGBA", kBlack}, {"CGBlendMode", {}}},
                 false}),
    caseName<::testing::TestParamInfo<KindCase>>);

// ---- change of kind: the boxes ----------------------------------------------------------------------

TEST(TextPanelBoxes, EachKindShowsItsBoxes)
{
    using B = TextPanelBox;
    // Collects the pairs in a map so that a box the kind does not mention is missing from it,
    // which is different from a box reported as hidden.
    const auto visible = [](qint64 kind) {
        QMap<B, bool> state;
        for (const auto &[box, shown] : TextItemValues::boxesForKind(kind))
            state.insert(box, shown);
        return state;
    };
    // The order here fixes the meaning of the columns in the table below, which are matched by
    // index. A box added to one must be added at the same place in the other.
    const QList<B> all{B::Border, B::Arc, B::Banner, B::Location, B::Text, B::Opacity, B::Rotation, B::Size, B::Hidden, B::TextEntry};
    const QMap<qint64, QList<bool>> table{
        // border arc banner location text opacity rotation size hidden entry
        {1, {true, false, false, true, true, true, true, true, false, true}},
        {2, {false, true, false, true, true, false, false, true, false, true}},
        {12, {false, false, true, true, true, false, false, false, false, true}},
    };
    for (auto row = table.cbegin(); row != table.cend(); ++row) {
        const QMap<B, bool> state = visible(row.key());
        for (qsizetype i = 0; i < all.size(); ++i) {
            // value() would return false for a missing box and so pass wherever false is expected,
            // hence the check for presence first.
            ASSERT_TRUE(state.contains(all[i])) << "kind " << row.key() << " box " << i;
            EXPECT_EQ(state.value(all[i]), row.value()[i]) << "kind " << row.key() << " box " << i;
        }
    }

    const QMap<B, bool> hidden = visible(8);
    EXPECT_FALSE(hidden.contains(B::Border)) << "the border button keeps its state for hidden text";
    // The default of true makes a box that is missing fail here, so each of these has to be
    // reported as hidden and not merely left out.
    for (B box : {B::Arc, B::Banner, B::Location, B::Text, B::Opacity, B::Rotation, B::Size})
        EXPECT_FALSE(hidden.value(box, true));
    EXPECT_TRUE(hidden.value(B::Hidden));
    EXPECT_TRUE(hidden.value(B::TextEntry));

    const QMap<B, bool> unsupported = visible(5);
    // keys() comes sorted by the enum's order, so this compares the whole set: an unsupported kind
    // reports these three boxes and leaves the others as they are.
    EXPECT_EQ(unsupported.keys(), (QList<B>{B::Border, B::Hidden, B::TextEntry}));
    EXPECT_FALSE(unsupported.value(B::Border));
}

// ---- save ---------------------------------------------------------------------------------------------

struct SaveCase : qz::test::NamedCase
{
    QList<Entry> start;
    QList<Entry> expected;
};

class SavedValues : public ::testing::TestWithParam<SaveCase>
{};

// The null pointer means that there is no text field, so the rows see only the shadow, scale and
// alignment rules and leave the text forms to the SavedText test.
TEST_P(SavedValues, WriteShadowSizeAndAlignment)
{
    QVariantMap item = itemOf(GetParam().start);
    TextItemValues::applySavedValues(item, nullptr, true);
    expectEntries(item, GetParam().expected);
}

// A switch that is on writes a distance of 2.4 whatever was stored, so 7.0 is lost, and one that
// is off writes 0.0. Scale types 1 and 2 replace a scale below 1 by 25 and 5, so 0.6 becomes 25.
// Scale type 0 keeps a stored 0, but a missing scale still gets 25. textAlignment mirrors
// textAlignment_iOS and is removed when there is nothing to copy.
INSTANTIATE_TEST_SUITE_P(
    Save, SavedValues,
    ::testing::Values(
        SaveCase{{"shadow on"}, {{"dropshadowText", true}, {"dropshadow", 7.0}}, {{"dropshadow", 2.4}}},
        SaveCase{{"shadow off"}, {{"dropshadowText", false}, {"dropshadow", 7.0}}, {{"dropshadow", 0.0}}},
        // An item that never had the switch keeps the shadow it is drawn with.
        SaveCase{{"shadow switch missing"}, {{"dropshadow", 3.0}}, {{"dropshadow", 3.0}, {"dropshadowRadius", qint64(2)}, {"dropshadowDirection", qint64(135)}}},
        SaveCase{{"shadow defaults stay"}, {{"dropshadowRadius", 0.0}, {"dropshadowDirection", 315}},
                 {{"dropshadowRadius", 0.0}, {"dropshadowDirection", 315}}},
        SaveCase{{"height share of 0"}, {{"scaleType", 2}, {"scale", 0}}, {{"scale", qint64(5)}}},
        SaveCase{{"width share of 0"}, {{"scaleType", 1}, {"scale", 0}}, {{"scale", qint64(25)}}},
        SaveCase{{"width share below 1"}, {{"scaleType", 1}, {"scale", 0.6}}, {{"scale", qint64(25)}}},
        SaveCase{{"width share missing"}, {{"scaleType", 1}}, {{"scale", qint64(25)}}},
        SaveCase{{"share kept"}, {{"scaleType", 2}, {"scale", 12}}, {{"scale", 12}}},
        SaveCase{{"natural size keeps 0"}, {{"scaleType", 0}, {"scale", 0}}, {{"scale", 0}}},
        SaveCase{{"natural size missing scale"}, {}, {{"scale", qint64(25)}}},
        SaveCase{{"alignment copied"}, {{"textAlignment_iOS", 2}, {"textAlignment", 0}}, {{"textAlignment", 2}}},
        SaveCase{{"alignment removed"}, {{"textAlignment", 1}}, {{"textAlignment", {}}}}),
    caseName<::testing::TestParamInfo<SaveCase>>);

// The panel's shadow switch shows what the drawers draw: the switch when the item has one, else
// whether the item has a shadow distance.
TEST(ShadowSwitch, FollowsTheSwitchOrElseTheDistance)
{
    struct Row {
        QList<Entry> item;
        bool on;
    };
    // The first two rows set the switch against the distance, so they pass only if the switch
    // wins. With neither key present the answer is off.
    const QList<Row> rows{{{{"dropshadowText", true}, {"dropshadow", 0.0}}, true},
                          {{{"dropshadowText", false}, {"dropshadow", 7.0}}, false},
                          {{{"dropshadow", 3.0}}, true},
                          {{{"dropshadow", 0.0}}, false},
                          {{}, false}};
    for (const Row &row : rows) {
        const QVariantMap item = itemOf(row.item);
        EXPECT_EQ(TextItemValues::shadowSwitch(item), row.on) << item.keys().join(u',').toStdString();
    }
}

TEST(SavedText, TheFieldTextReplacesEveryOlderForm)
{
    // Holds the text in all five forms at once. Each scenario below starts again from this map, as
    // applySavedValues() changes the item it is given.
    const QVariantMap start = itemOf({{"string", QByteArray("archived")},
                                      {"string_RTF", QStringLiteral("{\\rtf1 old}")},
                                      {"string_HTML", QStringLiteral("<b>old</b>")},
                                      {"string_NNCoder", QByteArray("old")},
                                      {"string_UTF8TEXT", QStringLiteral("old")}});
    const QString text = QStringLiteral("Line one\nline two");

    QVariantMap item = start;
    // The text is passed by pointer to keep two cases apart: null means there is no field to read,
    // while a pointer to an empty string means the user emptied it.
    TextItemValues::applySavedValues(item, &text, true);
    expectEntries(item, {{"string", {}}, {"string_RTF", {}}, {"string_HTML", {}}, {"string_NNCoder", {}},
                         {"string_UTF8TEXT", text}});

    // An emptied field empties the text, so that the save prompts see it.
    const QString empty;
    item = start;
    TextItemValues::applySavedValues(item, &empty, true);
    expectEntries(item, {{"string_UTF8TEXT", QString()}, {"string_RTF", {}}});

    // Without a text field, or for another kind, the text forms stay.
    for (const auto &[field, textKind] : {std::pair<const QString *, bool>{nullptr, true}, {&text, false}}) {
        // The two rounds test one condition each: first no field with a text kind, then a field
        // whose text must be ignored because the kind is not a text one.
        item = start;
        TextItemValues::applySavedValues(item, field, textKind);
        expectEntries(item, {{"string_RTF", QStringLiteral("{\\rtf1 old}")}, {"string_UTF8TEXT", QStringLiteral("old")}});
    }
}

struct ArcCase : qz::test::NamedCase
{
    QList<Entry> start;
    QList<Entry> expected;
    // Whether the radius callback must run. It is checked besides the values, since a needless
    // call would leave no trace in the item.
    bool asksForRadius;
};

class ArcValues : public ::testing::TestWithParam<ArcCase>
{};

TEST_P(ArcValues, ComputeTheRadiusOnlyWhenItIsMissingOrFittedAndZero)
{
    QVariantMap item = itemOf(GetParam().start);
    bool asked = false;
    // The callback's 123.25 is stored doubled, as 246.5. Such an unusual number makes sure that a
    // radius found in the item came from this call.
    TextItemValues::applyArcValues(item, [&] {
        asked = true;
        return 123.25;
    });
    EXPECT_EQ(asked, GetParam().asksForRadius);
    expectEntries(item, GetParam().expected);
}

// A radius is computed when the item has none, or when the arc is fitted and its radius is below
// 1, as with 0 and 0.4. An arc that is not fitted keeps its 0, and a fitted one keeps a radius of
// 90. A new arc becomes fitted with a start angle of 0.
INSTANTIATE_TEST_SUITE_P(
    Save, ArcValues,
    ::testing::Values(
        ArcCase{{"new arc"}, {}, {{"textArcSizeToFit_iOS", true}, {"textArcAngle0_iOS", qint64(0)}, {"textArcRadius_iOS", 246.5}}, true},
        ArcCase{{"fitted zero radius"}, {{"textArcSizeToFit_iOS", true}, {"textArcRadius_iOS", 0}},
                {{"textArcRadius_iOS", 246.5}}, true},
        ArcCase{{"fitted radius below 1"}, {{"textArcSizeToFit_iOS", true}, {"textArcRadius_iOS", 0.4}},
                {{"textArcRadius_iOS", 246.5}}, true},
        ArcCase{{"unfitted zero radius"}, {{"textArcSizeToFit_iOS", false}, {"textArcRadius_iOS", 0}},
                {{"textArcRadius_iOS", 0}}, false},
        ArcCase{{"fitted set radius stays"}, {{"textArcSizeToFit_iOS", true}, {"textArcRadius_iOS", 90.0}, {"textArcAngle0_iOS", 30}},
                {{"textArcRadius_iOS", 90.0}, {"textArcAngle0_iOS", 30}}, false}),
    caseName<::testing::TestParamInfo<ArcCase>>);

// ---- clean-up ---------------------------------------------------------------------------------------------

TEST(TextItemForSaving, PrunesTheKeysEachKindDoesNotUse)
{
    // Holds 21 keys, among them each key that some kind prunes, so that one start item serves all
    // four kinds.
    const QVariantMap full = itemOf({{"string_UTF8TEXT", QStringLiteral("Hi")},
                                     {"textFontName", QStringLiteral("Times-Roman")},
                                     {"watermarkType_iOS", 1},
                                     {"authorTag_iOS", QStringLiteral("a")},
                                     {"copyrightTag_iOS", QStringLiteral("c")},
                                     {"keywordsTag_iOS", QStringLiteral("k")},
                                     {"commentsTag_iOS", QStringLiteral("m")},
                                     {"nameTag_iOS", QStringLiteral("n")},
                                     {"rotation", 10},
                                     {"repeat", true},
                                     {"cornerRadius", 3},
                                     {"frameThickness", 2},
                                     {"scaleType", 1},
                                     {"scale", 20},
                                     {"textArcSizeToFit_iOS", true},
                                     {"textArcAngle0_iOS", 0},
                                     {"textArcRadius_iOS", 100.0},
                                     {"graphicsPath", QStringLiteral("/p")},
                                     {"graphicsHeight", 5},
                                     {"graphicsWidth", 5},
                                     {"embedded-vector-art", QByteArray("v")}});
    // These nine go for text, arc and banner alike, so they are added to each of the three
    // expectations below.
    const QStringList tagAndGraphic{QStringLiteral("authorTag_iOS"),  QStringLiteral("copyrightTag_iOS"),
                                    QStringLiteral("keywordsTag_iOS"), QStringLiteral("commentsTag_iOS"),
                                    QStringLiteral("nameTag_iOS"),     QStringLiteral("graphicsPath"),
                                    QStringLiteral("graphicsHeight"),  QStringLiteral("graphicsWidth"),
                                    QStringLiteral("embedded-vector-art")};
    const QStringList arc{QStringLiteral("textArcSizeToFit_iOS"), QStringLiteral("textArcAngle0_iOS"), QStringLiteral("textArcRadius_iOS")};
    const QStringList banner{QStringLiteral("rotation"), QStringLiteral("repeat"), QStringLiteral("cornerRadius"),
                             QStringLiteral("frameThickness"), QStringLiteral("scaleType"), QStringLiteral("scale")};

    // full.keys() is sorted and removing entries keeps that order, so the result can be compared
    // directly with the keys() of a pruned item. The comparison finds keys wrongly kept as well as
    // keys wrongly dropped.
    const auto keysLeft = [&](const QStringList &removed) {
        QStringList keys = full.keys();
        for (const QString &key : removed)
            keys.removeAll(key);
        return keys;
    };

    const QVariantMap text = TextItemValues::itemForSaving(full, 1);
    EXPECT_EQ(text.keys(), keysLeft(tagAndGraphic + arc));
    EXPECT_EQ(text.value(QStringLiteral("watermarkType_iOS")), QVariant(qint64(1)));

    // The item still says kind 1, so the 2 must come from the argument. Arc keeps its three arc
    // keys along with rotation and scale.
    const QVariantMap arcItem = TextItemValues::itemForSaving(full, 2);
    EXPECT_EQ(arcItem.keys(), keysLeft(tagAndGraphic));
    EXPECT_EQ(arcItem.value(QStringLiteral("watermarkType_iOS")), QVariant(qint64(2)));

    // Banner drops 18 of the 21 keys, which leaves the text, the font name and the kind.
    const QVariantMap bannerItem = TextItemValues::itemForSaving(full, 12);
    EXPECT_EQ(bannerItem.keys(), keysLeft(tagAndGraphic + arc + banner));
    EXPECT_EQ(bannerItem.value(QStringLiteral("textFontName")), QStringLiteral("Times-Roman"));

    // Hidden text goes further and loses even the font name. The whole map is compared here, so
    // any extra key or changed text would fail.
    const QVariantMap hidden = TextItemValues::itemForSaving(full, 8);
    EXPECT_EQ(hidden, (QVariantMap{{QStringLiteral("string_UTF8TEXT"), QStringLiteral("Hi")},
                                   {QStringLiteral("watermarkType_iOS"), qint64(8)}}));
}

} // namespace
