/*
 * Checks what happens when an effect number reaches an item: the canvas answers the change by
 * writing the preset's keys back into the same item, and a recorder connected to the item notes
 * each write in order. The recorder has to be connected after the item is added and before the
 * effect is set, or the list holds too much or too little. Further tests follow the number types
 * into the saved property list, and run presets one after another on one item. The last two need
 * no canvas and check how LTView turns item values into a text alignment and a shadow offset.
 */
#include "CanvasFixture.h"

#include "platform/plist/PropertyList.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>

#include <utility>
#include <vector>

using namespace qz;

namespace qz::lighttable::test {
namespace {

// Colours are stored as text with six decimals for each part, so the tests compare them as
// strings. Clear and black differ only in the last part, the alpha.
const QString kClear = QStringLiteral("RGBA:0.000000,0.000000,0.000000,0.000000");
const QString kBlack = QStringLiteral("RGBA:0.000000,0.000000,0.000000,1.000000");
const QString kWhite = QStringLiteral("RGBA:1.000000,1.000000,1.000000,1.000000");

using Writes = std::vector<std::pair<QString, QVariant>>;

// Every announced change of the item, in order, with the value it had right then.
class WriteRecorder
{
public:
    // The item is captured by reference and has to outlive the recorder's use of it. Recording
    // starts here, so values set earlier do not appear in the list.
    explicit WriteRecorder(qz::ObservableItem &item)
    {
        // The value is read inside the notification, so an entry keeps what the key held at that
        // moment even if a later write replaces it.
        QObject::connect(&item, &qz::ObservableItem::changed, &m_context,
                         [this, &item](const QString &key) { writes.emplace_back(key, item.value(key)); });
    }
    Writes writes;

private:
    // Declared after the list, so it is destroyed first and the connection ends while the list
    // still exists. A QObject cannot be copied, which also keeps the recorder, whose address the
    // lambda holds, from being copied.
    QObject m_context;
};

// Builds the text for failure messages. The type name is added because 2.0 and the integer 2 both
// print as 2; a blend mode, for example, reads "CGBlendMode=1000(qlonglong)".
std::string describe(const Writes &writes)
{
    std::string text;
    for (const auto &[key, value] : writes)
        text += key.toStdString() + "=" + value.toString().toStdString() + "(" + value.typeName() + ") ";
    return text;
}

struct PresetCase : qz::test::NamedCase {
    qint64 effect;
    Writes writes; // after the "effect" write itself
};

class EffectPreset : public CanvasFixture, public ::testing::WithParamInterface<PresetCase>
{
};

// An effect number written into an item gives exactly the preset's writes, in order and with their
// number types; a write of an observed key notifies the canvas at once (rotation places the layer).
TEST_P(EffectPreset, WritesExactlyThePresetKeysWithTheirTypes)
{
    const PresetCase &c = GetParam();
    // The opacity starts at 0.5, so the plain preset's 1.0 is a real change of the value.
    const ItemRef item = add(values({{"string", QStringLiteral("Preset")}, {"opacity", 0.5}, {"location", 4}}));
    WriteRecorder recorder(*item);
    item->setValue(QStringLiteral("effect"), c.effect);

    // The canvas hears of "effect" before this recorder does, so the preset's writes come first.
    Writes presetWrites;
    // The writes are split by key because the recorder sees the "effect" write itself as well.
    // Exactly one such notice is expected, so a preset that wrote "effect" again would fail.
    int effectNotices = 0;
    for (const auto &write : recorder.writes) {
        if (write.first == QLatin1String("effect"))
            ++effectNotices;
        else
            presetWrites.push_back(write);
    }
    EXPECT_EQ(effectNotices, 1);
    const Writes &expected = c.writes;
    // This has to stop the test on a mismatch, because the loop below indexes both lists by the
    // expected size and would read past the end of a shorter one.
    ASSERT_EQ(presetWrites.size(), expected.size()) << describe(recorder.writes);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(presetWrites[i].first, expected[i].first) << i;
        // QVariant's own == converts between number types, so the integer 20 would equal 20.0. The
        // comparison therefore goes through ObservableItem::sameValue.
        EXPECT_TRUE(qz::ObservableItem::sameValue(presetWrites[i].second, expected[i].second))
            << expected[i].first.toStdString() << ": " << describe({presetWrites[i]});
    }
    // This holds for the cases with an empty list too, so a number that writes no preset keys
    // still marks the window.
    EXPECT_TRUE(canvas->isWindowModified());
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, EffectPreset,
    ::testing::Values(
        PresetCase{{"colour burn"}, 0, {{QStringLiteral("CGBlendMode"), qint64(1006)}}},
        PresetCase{{"plain"},
                   1,
                   {{QStringLiteral("opacity"), 1.0},
                    {QStringLiteral("backgroundColorRGBA"), kClear},
                    {QStringLiteral("rotation"), 0.0},
                    {QStringLiteral("dropshadowRadius"), 0.0},
                    {QStringLiteral("dropshadow"), 0.0},
                    {QStringLiteral("frameThickness"), 0.0},
                    {QStringLiteral("CGBlendMode"), qint64(1000)}}},
        PresetCase{{"black shadow"},
                   2,
                   {{QStringLiteral("backgroundColorRGBA"), kClear},
                    {QStringLiteral("dropshadowRadius"), 2.0},
                    {QStringLiteral("dropshadowColorRGBA"), kBlack},
                    {QStringLiteral("dropshadowDirection"), 135.0},
                    {QStringLiteral("dropshadow"), 2.0},
                    {QStringLiteral("CGBlendMode"), qint64(1000)}}},
        PresetCase{{"white shadow"},
                   3,
                   {{QStringLiteral("backgroundColorRGBA"), kClear},
                    {QStringLiteral("dropshadowRadius"), 2.0},
                    {QStringLiteral("dropshadowColorRGBA"), kWhite},
                    {QStringLiteral("dropshadowDirection"), 180.0},
                    {QStringLiteral("dropshadow"), 2.0},
                    {QStringLiteral("CGBlendMode"), qint64(1000)}}},
        PresetCase{{"outline"},
                   4,
                   {{QStringLiteral("backgroundColorRGBA"), kClear},
                    {QStringLiteral("dropshadowRadius"), 2.0},
                    {QStringLiteral("dropshadowDirection"), 135.0},
                    {QStringLiteral("dropshadowColorRGBA"), kBlack},
                    {QStringLiteral("CGBlendMode"), qint64(1000)},
                    {QStringLiteral("outlineColorRGBA"), kWhite},
                    {QStringLiteral("outlineThickness"), 2.0}}},
        PresetCase{{"nothing for 5"}, 5, {}},
        PresetCase{{"hard light"}, 6, {{QStringLiteral("CGBlendMode"), qint64(1012)}}},
        PresetCase{{"first texture"},
                   7,
                   {{QStringLiteral("backgroundColorRGBA"), kWhite},
                    {QStringLiteral("frameThickness"), qint64(20)},
                    {QStringLiteral("cornerRadius"), qint64(5)},
                    {QStringLiteral("CGBlendMode"), qint64(1000)}}},
        PresetCase{{"last texture"},
                   20,
                   {{QStringLiteral("backgroundColorRGBA"), kWhite},
                    {QStringLiteral("frameThickness"), qint64(20)},
                    {QStringLiteral("cornerRadius"), qint64(5)},
                    {QStringLiteral("CGBlendMode"), qint64(1000)}}},
        PresetCase{{"nothing past the textures"}, 21, {}},
        PresetCase{{"nothing for a blend-mode number"}, 1003, {}},
        PresetCase{{"nothing for a negative number"}, -1, {}}),
    [](const auto &info) { return std::string("case") + std::to_string(info.index); });

TEST_F(CanvasFixture, PresetNumberTypesSurviveTheSavedList)
{
    const ItemRef item = add(values({{"string", QStringLiteral("Saved")}}));
    // 12 lies inside the texture range of 7 to 20, so it writes 20, 5 and 1000 as integers.
    item->setValue(QStringLiteral("effect"), qint64(12));
    const QString xml = QString::fromUtf8(qz::plist::toXml(controller.contentAsMaps()));
    // The patterns allow any white space between key and value, so they check the element type and
    // number without depending on indentation.
    for (const char *entry : {"<key>frameThickness</key>\\s*<integer>20</integer>",
                              "<key>cornerRadius</key>\\s*<integer>5</integer>",
                              "<key>CGBlendMode</key>\\s*<integer>1000</integer>",
                              "<key>effect</key>\\s*<integer>12</integer>"})
        EXPECT_TRUE(xml.contains(QRegularExpression(QString::fromLatin1(entry)))) << entry << "\n" << xml.toStdString();

    // The same item now gets the plain preset, so frameThickness goes from the integer 20 to the
    // real 0.0. The saved type has to follow the last write.
    item->setValue(QStringLiteral("effect"), qint64(1));
    const QString plain = QString::fromUtf8(qz::plist::toXml(controller.contentAsMaps()));
    // The pattern stops after the first digit, so both 0 and 0.0 match.
    EXPECT_TRUE(plain.contains(QRegularExpression(QStringLiteral("<key>dropshadow</key>\\s*<real>0"))))
        << plain.toStdString();
    EXPECT_TRUE(plain.contains(QRegularExpression(QStringLiteral("<key>frameThickness</key>\\s*<real>0"))))
        << plain.toStdString();
}

// Another reader of the saved list (Python's plistlib) sees the same number types.
TEST_F(CanvasFixture, PresetNumberTypesAsAnotherPropertyListReaderSeesThem)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    const ItemRef item = add(values({{"string", QStringLiteral("Saved")}}));
    // Effect 9 leaves frameThickness 20 and cornerRadius 5. Effect 3 does not write those keys, so
    // they stay beside its own shadow values, and one item shows integers and reals together.
    item->setValue(QStringLiteral("effect"), qint64(9));
    item->setValue(QStringLiteral("effect"), qint64(3));
    const QString path = dir.filePath(QStringLiteral("saved.plist"));
    ASSERT_TRUE(qz::plist::writeXmlFile(path, controller.contentAsMaps()));
    const qz::test::ProcessResult result = qz::test::runPython(
        QStringLiteral("import plistlib, sys\n"
                       "item = plistlib.load(open(sys.argv[1], 'rb'))[0]\n"
                       "for key in ('CGBlendMode', 'frameThickness', 'cornerRadius', 'dropshadow', 'dropshadowDirection'):\n"
                       "    print(key, type(item[key]).__name__, item[key])\n"),
        {path});
    // A key missing from the item raises an error in the script, which ends it with a non-zero
    // code; its error text is then the failure message.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(result.out),
              QStringLiteral("CGBlendMode int 1000\nframeThickness int 20\ncornerRadius int 5\n"
                             "dropshadow float 2.0\ndropshadowDirection float 180.0\n"));
}

TEST_F(CanvasFixture, OutlineThicknessZeroRunsTheOutlinePresetOnceAndKeepsAStoredColour)
{
    const QString red = QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000");
    // The stored shadow colour and background are both white, unlike the black and clear of the
    // outline preset, so the checks below can tell that the preset ran.
    const ItemRef item = add(values({{"string", QStringLiteral("Outline")},
                                     {"outlineColorRGBA", red},
                                     {"outlineThickness", 3.0},
                                     {"dropshadowColorRGBA", kWhite},
                                     {"backgroundColorRGBA", kWhite}}));
    WriteRecorder recorder(*item);
    // The write of 0.0 starts the preset, which writes 2.0 to the same key and so sends a second
    // notice. That one finds a thickness other than 0 and starts nothing, which ends the chain.
    item->setValue(QStringLiteral("outlineThickness"), 0.0);

    EXPECT_EQ(item->value(QStringLiteral("outlineThickness")), QVariant(2.0));
    // Without a stored outline colour the preset writes white, as the "outline" case above
    // expects; here the red stays.
    EXPECT_EQ(item->value(QStringLiteral("outlineColorRGBA")), QVariant(red));
    EXPECT_EQ(item->value(QStringLiteral("dropshadowColorRGBA")), QVariant(kBlack));
    EXPECT_EQ(item->value(QStringLiteral("dropshadowRadius")), QVariant(2.0));
    EXPECT_EQ(item->value(QStringLiteral("dropshadowDirection")), QVariant(135.0));
    EXPECT_EQ(item->value(QStringLiteral("backgroundColorRGBA")), QVariant(kClear));
    // The 0 written, the 2.0 the preset wrote, and no more: the second run finds 2.0.
    int thicknessNotices = 0;
    for (const auto &write : recorder.writes)
        thicknessNotices += write.first == QLatin1String("outlineThickness");
    EXPECT_EQ(thicknessNotices, 2) << describe(recorder.writes);
}

TEST_F(CanvasFixture, EffectFiveWritesNothingYetMarksTheWindowAndPlacesTheLayer)
{
    const ItemRef item = add(values({{"graphicsPath", QStringLiteral("/nowhere/g.png")},
                                     {"graphicsWidth", 100},
                                     {"graphicsHeight", 50},
                                     {"location", 6}}));
    LTMaskLayer *layer = layerOf(item);
    // A deliberately wrong frame, so the last check passes only if the layer is placed again from
    // the item's 100 x 50 size.
    layer->setFrame(QRectF(1, 2, 3, 4));
    const QVariantMap before = item->values();
    // Called directly instead of through the "effect" key, so the item's whole value map can be
    // compared before and after.
    canvas->applyEffect(5, layer);
    EXPECT_EQ(item->values(), before);
    EXPECT_TRUE(canvas->isWindowModified());
    EXPECT_EQ(layer->frame(), QRectF(0, 0, 100, 50));
}

TEST_F(CanvasFixture, ShadowThenPlainPresetRemovesShadowBackgroundRotationAndFrame)
{
    // Effect 2 writes neither rotation nor frameThickness, so 30.0 and 4.0 are still there when
    // effect 1 resets them.
    const ItemRef item = add(values({{"string", QStringLiteral("Twice")}, {"rotation", 30.0}, {"frameThickness", 4.0}}));
    item->setValue(QStringLiteral("effect"), qint64(2));
    item->setValue(QStringLiteral("effect"), qint64(1));
    EXPECT_EQ(item->value(QStringLiteral("dropshadow")), QVariant(0.0));
    EXPECT_EQ(item->value(QStringLiteral("backgroundColorRGBA")), QVariant(kClear));
    EXPECT_EQ(item->value(QStringLiteral("opacity")), QVariant(1.0));
    EXPECT_EQ(item->value(QStringLiteral("rotation")), QVariant(0.0));
    EXPECT_EQ(item->value(QStringLiteral("frameThickness")), QVariant(0.0));
}

// ---- layer styles from an item ----

TEST(LTViewStyles, TextAlignmentOfTheLayer)
{
    EXPECT_EQ(LTView::alignmConvert(nullptr), QStringLiteral("center"));
    // No stored value gives "center", while a stored 0 gives "left", so unset and 0 are not the
    // same. 3 and 4 share "left" with 0.
    const struct {
        QVariant stored;
        const char *mode;
    } cases[] = {{QVariant(), "center"},        {qint64(0), "left"}, {qint64(1), "right"},
                 {qint64(2), "center"},         {qint64(3), "left"}, {qint64(4), "left"}};
    for (const auto &c : cases) {
        qz::ObservableItem item;
        item.setValue(QStringLiteral("textAlignment"), c.stored);
        EXPECT_EQ(LTView::alignmConvert(&item), QString::fromLatin1(c.mode)) << c.stored.toString().toStdString();
    }
}

// A positive height points up, so 0 gives (0, 3) and 180 gives (0, -3). Diagonals use the full
// distance on both axes: 45 gives (3, 3), not about (2.1, 2.1). 100 is none of the eight
// directions and gives (3, 3), the same as 45 and not the nearer 90.
TEST(LTViewStyles, ShadowOffsetCountsClockwiseFromStraightUp)
{
    const double v = 3;
    const struct {
        double direction;
        QSizeF offset;
    } cases[] = {{0, {0, v}},     {45, {v, v}},     {90, {v, 0}},     {135, {v, -v}}, {180, {0, -v}},
                 {225, {-v, -v}}, {270, {-v, 0}},   {315, {-v, v}},   {100, {v, v}}};
    for (const auto &c : cases) {
        // A new item and layer for each direction keep one case's shadow from reaching the next.
        qz::ObservableItem item(values({{"dropshadowDirection", c.direction}, {"dropshadow", v}}));
        LTLayer layer;
        LTView::applyDropshadow(&item, &layer);
        EXPECT_EQ(layer.shadowOffset(), c.offset) << c.direction;
        EXPECT_EQ(layer.shadowOpacity(), 0.5);
    }
}

} // namespace
} // namespace qz::lighttable::test
