/*
 * Checks how the canvas turns the items of a bound controller into layers, places and paints them,
 * and answers later writes to their values. The tests add an item or set up the canvas, make a
 * change, and then read layer frames, item values, painted pixels or the modified mark. Placement
 * is worked out on a canvas of 800 by 600 with y counted upwards; locations run row by row from 0
 * at the top left to 8 at the bottom right. Scales and offsets are percentages of the displayed
 * image, which is the image rectangle fitted into the canvas. The parameterized tables hold one
 * rule per row, and the last test reaches placement rules again through key writes alone.
 */
#include "CanvasFixture.h"

#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/LTOverlayLayer.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"

#include <cmath>

using namespace qz;

namespace qz::lighttable::test {
namespace {

const QRgb kRed = qRgb(255, 0, 0);

// ---- layer list ----

TEST_F(CanvasFixture, OverlayIsTheOnlySublayerUntilItemsComeAndThenStaysLast)
{
    LTBackingLayer *backing = canvas->backingLayer();
    // The overlay is there before any item, so each count below is the number of items plus one.
    ASSERT_EQ(backing->sublayerCount(), 1);
    EXPECT_EQ(backing->sublayerAt(0), canvas->overlayLayer());

    const ItemRef a = add({{QStringLiteral("string"), QStringLiteral("a")}});
    const ItemRef b = add({{QStringLiteral("string"), QStringLiteral("a")}}); // equal values, another item
    const ItemRef c = add({{QStringLiteral("string"), QStringLiteral("c")}});
    ASSERT_EQ(backing->sublayerCount(), 4);
    const ItemRef items[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        // The cast gives null for a layer of another kind, so an overlay that had slipped in
        // between the items would stop the test here.
        auto *layer = dynamic_cast<LTMaskLayer *>(backing->sublayerAt(i));
        ASSERT_NE(layer, nullptr) << i;
        // The references are shared pointers, so this compares which object it is; a and b hold
        // equal values and would pass for each other in a comparison by value.
        EXPECT_EQ(layer->source(), items[i]) << "sublayer " << i << " is not item " << i;
        EXPECT_EQ(canvas->findObjectLayer(items[i].get()), layer) << "found by identity, not by equal values";
    }
    EXPECT_EQ(backing->sublayerAt(3), canvas->overlayLayer());
    EXPECT_EQ(canvas->countOfSlides(), 3);

    // An insertion in the middle rebuilds every layer in the new order.
    const ItemRef d = std::make_shared<qz::ObservableItem>(QVariantMap{{QStringLiteral("string"), QStringLiteral("d")}});
    // Index 1 puts d between a and b, so the expected order becomes a, d, b, c with the overlay
    // behind them as the fifth sublayer.
    controller.insertObject(d, 1);
    ASSERT_EQ(backing->sublayerCount(), 5);
    const ItemRef order[] = {a, d, b, c};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<LTMaskLayer *>(backing->sublayerAt(i))->source(), order[i]) << i;
    EXPECT_EQ(backing->sublayerAt(4), canvas->overlayLayer());
}

TEST_F(CanvasFixture, ArrangedChangesOfAnotherKindOrContextLeaveTheLayers)
{
    const ItemRef a = add({{QStringLiteral("string"), QStringLiteral("a")}});
    LTMaskLayer *before = layerOf(a);
    // Calls the observer directly with the right key and context but change kind 2. Getting the
    // same layer pointer back shows that the layers were not rebuilt.
    canvas->observeValueForKeyPath(SlidesArrayController::kArrangedObjects, &controller, 2, kLTOberserverContext);
    EXPECT_EQ(layerOf(a), before);
    // Here the key and the object are real but the context is foreign, and that alone must make
    // the canvas ignore the call.
    canvas->observeValueForKeyPath(QStringLiteral("opacity"), a.get(), 0, QStringLiteral("other.context"));
    EXPECT_FALSE(canvas->isWindowModified());
}

TEST_F(CanvasFixture, ARemovedItemIsNoLongerObserved)
{
    const ItemRef a = add({{QStringLiteral("string"), QStringLiteral("a")}});
    ASSERT_TRUE(controller.removeObject(a.get()));
    EXPECT_EQ(canvas->backingLayer()->sublayerCount(), 1);
    // The item is still alive through the local reference, so a write to it would reach the canvas
    // if the observation had outlived the removal.
    a->setValue(QStringLiteral("opacity"), 0.5);
    EXPECT_FALSE(canvas->isWindowModified());
}

TEST_F(CanvasFixture, UnboundCanvasNoLongerFollowsTheController)
{
    // The binding is dropped before the item is added, so the controller changes while the canvas
    // goes on counting no slides.
    canvas->unbind(kLTViewSlides);
    add({{QStringLiteral("string"), QStringLiteral("a")}});
    EXPECT_EQ(canvas->countOfSlides(), 0);
}

// ---- what the canvas paints ----

TEST_F(CanvasFixture, RedGraphicCoversExactlyItsPlacedBoxAndFollowsItsScaleType)
{
    const QString red = graphicFile(QStringLiteral("red.png"), QSize(200, 100), QColor(Qt::red));
    const ItemRef item = add(with(graphicItem(red, QSize(200, 100)),
                                  {{QStringLiteral("location"), qint64(8)},
                                   {QStringLiteral("offsetX"), qint64(10)},
                                   {QStringLiteral("offsetY"), qint64(10)},
                                   {QStringLiteral("scale"), qint64(50)},
                                   {QStringLiteral("scaleType"), qint64(1)}}));
    // The width is 50 percent of 800, so 400, and the 2 to 1 picture is then 200 high. From the
    // right edge x is 800 - 400 - 80 = 320, and y is 10 percent of 600.
    EXPECT_TRUE(colourExactlyOver(grab().image, QRect(320, 60, 400, 200), kRed));

    // Scale type 0 first (which writes scale 0), then scale type 2 on the scale-0 item: the scale
    // comes back as 50 percent, now of the image's height.
    item->setValue(QStringLiteral("scaleType"), qint64(0));
    EXPECT_EQ(item->value(QStringLiteral("scale")), QVariant(0.0));
    // At 200 by 100 the offset from the right still holds: 800 - 200 - 80 = 520.
    EXPECT_TRUE(colourExactlyOver(grab().image, QRect(520, 60, 200, 100), kRed)) << "natural size";
    item->setValue(QStringLiteral("scaleType"), qint64(2));
    // The 50 is what choosing a type at scale 0 writes, not the earlier scale remembered;
    // ScaleCoupling gets it for an item that never had another scale.
    EXPECT_EQ(item->value(QStringLiteral("scale")), QVariant(50.0));
    // Half of the image's height is 300, which makes the width 600 and x 800 - 600 - 80 = 120.
    EXPECT_TRUE(colourExactlyOver(grab().image, QRect(120, 60, 600, 300), kRed));
    EXPECT_TRUE(canvas->isWindowModified());
}

TEST_F(CanvasFixture, OnlyLayersMarkedForDisplayAreDrawnAgain)
{
    const QString red = graphicFile(QStringLiteral("red.png"), QSize(20, 10), QColor(Qt::red));
    const ItemRef item = add(graphicItem(red, QSize(20, 10)));
    LTMaskLayer *layer = layerOf(item);
    // The first paint uses up the drawing left over from adding the item, so the counts taken next
    // are a steady base.
    grab();
    const int drawn = layer->displayCount();
    const int overlayDrawn = canvas->overlayLayer()->displayCount();
    ASSERT_GE(drawn, 1);

    canvas->redrawOverlay();
    grab();
    EXPECT_EQ(layer->displayCount(), drawn) << "an overlay redraw drew the item again";
    EXPECT_EQ(canvas->overlayLayer()->displayCount(), overlayDrawn + 1);

    item->setValue(QStringLiteral("opacity"), 0.5);
    grab();
    // The opacity write only marks the layer, and the paint that follows draws it once. The count
    // is 1 above the base because the overlay redraw before it added nothing.
    EXPECT_EQ(layer->displayCount(), drawn + 1);

    // Text and frame keys draw the layer at once, without waiting for a paint.
    item->setValue(QStringLiteral("cornerRadius"), 3.0);
    // There is no grab() between the write and this check, so the second extra drawing must have
    // happened inside setValue().
    EXPECT_EQ(layer->displayCount(), drawn + 2);
}

TEST_F(CanvasFixture, EditorColourIndexSetsTheBackgroundAndAnUnknownOneKeepsIt)
{
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    // The settings object is shared by the whole process, so the index is kept and put back at the
    // end. The checks in between are EXPECT and not ASSERT, so a failed one still reaches the
    // restoring line.
    const quint64 saved = settings->editorColorIndex();
    settings->setEditorColorIndex(2);
    canvas->setEditorBGColor();
    EXPECT_EQ(canvas->backingLayer()->backgroundColor(), QColor::fromRgbF(0.9f, 0.9f, 0, 1));
    settings->setEditorColorIndex(5);
    canvas->setEditorBGColor();
    // Index 5 has no colour of its own, and the one set for index 2 has to stay.
    EXPECT_EQ(canvas->backingLayer()->backgroundColor(), QColor::fromRgbF(0.9f, 0.9f, 0, 1));
    settings->setEditorColorIndex(saved);
}

TEST_F(CanvasFixture, InfoAreaAdjustmentGrowsTheOverlayAndBordersTheCanvas)
{
    canvas->adjustForInfoArea(false);
    // The overlay grows by 16 in each direction, from 800 by 600 to 816 by 616, with its origin
    // left at 0.
    EXPECT_EQ(canvas->overlayLayer()->frame(), QRectF(0, 0, 816, 616));
    EXPECT_EQ(canvas->backingLayer()->borderWidth(), 2.0);
    // The point lies inside the overlay's frame, yet the overlay does not claim it.
    EXPECT_FALSE(canvas->overlayLayer()->containsPoint(QPointF(10, 10)));
}

// ---- displayed image rectangle ----

struct ImageRectCase : qz::test::NamedCase {
    // The size of the image in its own units; the expected rectangle is in canvas units.
    QRectF imageRect;
    QRectF expected;
};

class ImageViewRect : public CanvasFixture, public ::testing::WithParamInterface<ImageRectCase>
{
};

// The image keeps its proportions and takes the smaller of the two ratios of canvas to image, then
// is centred in the direction that has room left.
TEST_P(ImageViewRect, FitsTheImageIntoTheCanvasCentred)
{
    canvas->setImageRect(GetParam().imageRect);
    EXPECT_EQ(canvas->makeImageViewRect(), GetParam().expected);
}

// The square has ratios 800/400 = 2 and 600/400 = 1.5; the smaller gives 600 by 600 and leaves 200
// across, so x is 100. The wide one takes 800/1600 = 0.5, is 300 high and starts at y 150. The
// small one grows tenfold, as enlarging is not capped at natural size. The tests are named by
// index because GoogleTest does not accept spaces or commas in parameter names.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageViewRect,
    ::testing::Values(ImageRectCase{{"no image"}, QRectF(0, 0, 800, 600), QRectF(0, 0, 800, 600)},
                      ImageRectCase{{"square, bound by height"}, QRectF(0, 0, 400, 400), QRectF(100, 0, 600, 600)},
                      ImageRectCase{{"wide, bound by width"}, QRectF(0, 0, 1600, 600), QRectF(0, 150, 800, 300)},
                      ImageRectCase{{"small image enlarged"}, QRectF(0, 0, 80, 60), QRectF(0, 0, 800, 600)}),
    [](const auto &info) { return std::string("case") + std::to_string(info.index); });

// ---- placement ----

struct PlacementCase : qz::test::NamedCase {
    // The values the item already has when it is added, so the first placement sees all of them at
    // once.
    QVariantMap values;
    QRectF imageRect;
    QRectF expected;
};

class Placement : public CanvasFixture, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(Placement, PlacesTheLayerOnTheDisplayedImage)
{
    const PlacementCase &c = GetParam();
    // The image rectangle is set before the item is added, so that the layer is placed against it
    // from the start.
    canvas->setImageRect(c.imageRect);
    const ItemRef item = add(c.values);
    const QRectF frame = layerOf(item)->frame();
    // The tolerance is needed for turned items, whose boxes come from irrational lengths such as
    // 141.42.
    EXPECT_NEAR(frame.x(), c.expected.x(), 1e-3) << c.name;
    EXPECT_NEAR(frame.y(), c.expected.y(), 1e-3) << c.name;
    EXPECT_NEAR(frame.width(), c.expected.width(), 1e-3) << c.name;
    EXPECT_NEAR(frame.height(), c.expected.height(), 1e-3) << c.name;
}

// Builds the values of a graphic with a stored size. The path leads to no file, so placement has
// to work from the stored width and height. The entries go in last and replace a default that has
// the same key.
QVariantMap sized(int w, int h, Entries entries)
{
    QVariantMap m{{QStringLiteral("graphicsPath"), QStringLiteral("/nowhere/g.png")},
                  {QStringLiteral("graphicsWidth"), qint64(w)},
                  {QStringLiteral("graphicsHeight"), qint64(h)}};
    for (const auto &[key, value] : entries)
        m.insert(QString::fromLatin1(key), value);
    return m;
}

// The side of the upright box around a 100 by 100 square turned by 45 degrees, about 141.42.
const double kDiag = 100 * std::sqrt(2.0);
// An image rectangle equal to the canvas fills it without scaling, so 1 percent is 8 units across
// and 6 units up.
const QRectF kNoImage(0, 0, 800, 600);

// For the quarter turn, 50 percent is taken of the image's height 600: the picture is 300 by 150
// before turning and its box 150 by 300 after, centred at (325, 150). For pixel units the 400 by
// 400 image is shown 600 wide from x 100, so an offset of 10 gives 100 + 60 = 160. In the centre
// column x stays (800 - 100) / 2 = 350 while y still moves down from the top, 600 - 100 - 60 =
// 440. Empty text with a frame of 4 is 1 + 4 by 10 + 4.
INSTANTIATE_TEST_SUITE_P(
    Items, Placement,
    ::testing::Values(
        PlacementCase{{"bottom right, width scaled, offsets in percent"},
                      sized(200, 100, {{"location", 8}, {"offsetX", 10}, {"offsetY", 10}, {"scale", 50}, {"scaleType", 1}}),
                      kNoImage, QRectF(320, 60, 400, 200)},
        PlacementCase{{"height scale type against the image height"},
                      sized(200, 100, {{"location", 0}, {"scale", 50}, {"scaleType", 2}}), kNoImage,
                      QRectF(0, 300, 600, 300)},
        PlacementCase{{"scale without a type counts as width"}, sized(200, 100, {{"location", 6}, {"scale", 25}}),
                      kNoImage, QRectF(0, 0, 200, 100)},
        PlacementCase{{"scale type without a scale keeps the natural size"},
                      sized(200, 100, {{"location", 6}, {"scaleType", 1}}), kNoImage, QRectF(0, 0, 200, 100)},
        PlacementCase{{"empty text is 1 x 10 plus the frame once"},
                      values({{"string", QString()}, {"frameThickness", 4.0}, {"location", 6}}), kNoImage, QRectF(0, 0, 5, 14)},
        PlacementCase{{"graphic without a stored size is 100 x 100"},
                      values({{"graphicsPath", QStringLiteral("/nowhere/g.png")}, {"location", 0}}), kNoImage, QRectF(0, 500, 100, 100)},
        PlacementCase{{"quarter turn scales the width against the image height"},
                      sized(200, 100, {{"location", 4}, {"scale", 50}, {"scaleType", 1}, {"rotation", 90}}), kNoImage,
                      QRectF(325, 150, 150, 300)},
        PlacementCase{{"45 degrees takes the turned box, placed on the grid"},
                      sized(100, 100, {{"location", 4}, {"rotation", 45}}), kNoImage,
                      QRectF(400 - kDiag / 2, 300 - kDiag / 2, kDiag, kDiag)},
        PlacementCase{{"offsets are percentages even in pixel units"},
                      sized(100, 100, {{"location", 6}, {"offsetX", 10}, {"locationUnits", 1}}), QRectF(0, 0, 400, 400),
                      QRectF(160, 0, 100, 100)},
        PlacementCase{{"the centre column ignores the x offset"},
                      sized(100, 100, {{"location", 1}, {"offsetX", 10}, {"offsetY", 10}}), kNoImage,
                      QRectF(350, 440, 100, 100)},
        PlacementCase{{"a bad location is placed top left"}, sized(100, 100, {{"location", 12}}), kNoImage,
                      QRectF(0, 500, 100, 100)}),
    [](const auto &info) { return std::string("case") + std::to_string(info.index); });

// ---- observed keys ----

TEST_F(CanvasFixture, FrameMovesTheLayerWithoutMarkingTheWindowWhileOtherKeysMarkIt)
{
    const ItemRef item = add(sized(100, 100, {}));
    // A written frame is used as it is, without working out the placement again.
    item->setValue(QStringLiteral("frame"), QRectF(10, 20, 30, 40));
    EXPECT_EQ(layerOf(item)->frame(), QRectF(10, 20, 30, 40));
    // The frame is also accepted as a string, with the origin in the first inner braces and the
    // size in the second.
    item->setValue(QStringLiteral("frame"), QStringLiteral("{{1, 2}, {3, 4}}"));
    EXPECT_EQ(layerOf(item)->frame(), QRectF(1, 2, 3, 4));
    EXPECT_FALSE(canvas->isWindowModified());

    // A key the canvas does not observe changes nothing either.
    item->setValue(QStringLiteral("CGBlendMode"), qint64(1003));
    EXPECT_FALSE(canvas->isWindowModified());

    // An observed key without any effect on the frame; it shows that the mark stayed clear above
    // because of the keys written, not because writes go unnoticed.
    item->setValue(QStringLiteral("repeat"), true);
    EXPECT_TRUE(canvas->isWindowModified());
}

TEST_F(CanvasFixture, LocationKeysPlaceTheLayerAgain)
{
    const ItemRef item = add(sized(100, 100, {{"location", 6}}));
    item->setValue(QStringLiteral("location"), qint64(2));
    // At the top right x is 800 - 100 and y is 600 - 100.
    EXPECT_EQ(layerOf(item)->frame(), QRectF(700, 500, 100, 100));
    item->setValue(QStringLiteral("offsetX"), qint64(10));
    // In the right column the offset counts inwards from the right edge, so 10 percent of 800
    // moves the layer left from 700 to 620.
    EXPECT_EQ(layerOf(item)->frame(), QRectF(620, 500, 100, 100));
}

struct CouplingCase : qz::test::NamedCase {
    // These values are merged in before the item is added, so the write under test is the only one
    // that the canvas sees.
    QVariantMap before;
    const char *key;
    // The value carries its number type as well, which the comparison afterwards takes into
    // account.
    QVariant written;
    QVariant scale;     // expected afterwards; invalid: absent
    QVariant scaleType; // expected afterwards; invalid: absent
};

class ScaleCoupling : public CanvasFixture, public ::testing::WithParamInterface<CouplingCase>
{
};

// Makes one write and then reads both keys, since the canvas may answer a write to one by writing
// the other. sameValue() is used because QVariant's own comparison takes an integer 1 and a double
// 1.0 as equal.
TEST_P(ScaleCoupling, KeepsScaleAndScaleTypeConsistent)
{
    const CouplingCase &c = GetParam();
    const ItemRef item = add(with(sized(100, 100, {}), c.before));
    item->setValue(QString::fromLatin1(c.key), c.written);
    // Same value and same number type.
    EXPECT_TRUE(qz::ObservableItem::sameValue(item->value(QStringLiteral("scale")), c.scale))
        << c.name << ": scale " << item->value(QStringLiteral("scale")).toString().toStdString();
    EXPECT_TRUE(qz::ObservableItem::sameValue(item->value(QStringLiteral("scaleType")), c.scaleType))
        << c.name << ": scaleType " << item->value(QStringLiteral("scaleType")).toString().toStdString();
}

// Type 0 means no scaling and goes with scale 0. Writing scale 40 on type 0 therefore turns the
// type to 1, and writing type 0 over scale 30 sets the scale to 0. Choosing type 2 at scale 0
// writes 50, as the graphic would otherwise have no size to scale to. An item without a type gets
// type 0 only when scale 0 is written; with scale 40 the type stays absent, and placement then
// counts the scale as width.
INSTANTIATE_TEST_SUITE_P(
    Writes, ScaleCoupling,
    ::testing::Values(
        CouplingCase{{"scale on type 0 turns width scaling on"}, values({{"scaleType", qint64(0)}}), "scale", 40.0, 40.0, qint64(1)},
        CouplingCase{{"scale 0 on type 0 keeps it off"}, values({{"scaleType", qint64(0)}, {"scale", 10.0}}), "scale", 0.0, 0.0, qint64(0)},
        CouplingCase{{"scale 0 without a type writes type 0"}, values({}), "scale", 0.0, 0.0, qint64(0)},
        CouplingCase{{"scale without a type is left alone"}, values({{"scale", 20.0}}), "scale", 40.0, 40.0, QVariant()},
        CouplingCase{{"scale on a height type keeps the type"}, values({{"scaleType", qint64(2)}, {"scale", 20.0}}), "scale", 40.0, 40.0, qint64(2)},
        CouplingCase{{"a type with scale 0 writes 50"}, values({{"scale", 0.0}}), "scaleType", qint64(2), 50.0, qint64(2)},
        CouplingCase{{"type 0 with a scale writes scale 0"}, values({{"scale", 30.0}, {"scaleType", qint64(1)}}), "scaleType", qint64(0), 0.0, qint64(0)}),
    [](const auto &info) { return std::string("case") + std::to_string(info.index); });

// ---- knock-out check ----

struct KnockOutCase : qz::test::NamedCase {
    // None stands for a text item, and Missing for a graphic whose path leads to no file.
    enum Graphic { None, Opaque, Transparent, Missing } graphic;
    bool staysOn;
};

class KnockOut : public CanvasFixture, public ::testing::WithParamInterface<KnockOutCase>
{
};

// Switching the option on is a request that the canvas may take back: where it cannot apply, the
// value reads false again after the write and one beep is heard.
TEST_P(KnockOut, TurnsOffWithABeepWhereWhiteCannotBeKnockedOut)
{
    const KnockOutCase &c = GetParam();
    // Set up before the write, so that a beep is counted here.
    qz::test::ScriptedInteraction user;
    QVariantMap values{{QStringLiteral("string"), QStringLiteral("text")}};
    if (c.graphic == KnockOutCase::Opaque)
        values = graphicItem(graphicFile(QStringLiteral("o.png"), QSize(8, 8), QColor(Qt::white)), QSize(8, 8));
    else if (c.graphic == KnockOutCase::Transparent)
        values = graphicItem(graphicFile(QStringLiteral("t.png"), QSize(8, 8), QColor(255, 255, 255, 128)), QSize(8, 8));
    else if (c.graphic == KnockOutCase::Missing)
        values = graphicItem(dir.filePath(QStringLiteral("gone.png")), QSize(8, 8));
    // Both picture files are plain white and differ only in alpha, 255 against 128, so
    // transparency alone decides between them.
    const ItemRef item = add(values);

    item->setValue(QStringLiteral("knockOutWhite"), true);
    EXPECT_EQ(item->value(QStringLiteral("knockOutWhite")).toBool(), c.staysOn) << c.name;
    EXPECT_EQ(user.beeps(), c.staysOn ? 0 : 1) << c.name;
    // The window is marked in both outcomes, also when the option ends up off again.
    EXPECT_TRUE(canvas->isWindowModified());
}

// A graphic that does not load keeps the option on, so only a text or a picture found to have
// transparency turns it off.
INSTANTIATE_TEST_SUITE_P(Items, KnockOut,
                         ::testing::Values(KnockOutCase{{"text item"}, KnockOutCase::None, false},
                                           KnockOutCase{{"graphic with transparency"}, KnockOutCase::Transparent, false},
                                           KnockOutCase{{"opaque graphic"}, KnockOutCase::Opaque, true},
                                           KnockOutCase{{"graphic that does not load"}, KnockOutCase::Missing, true}),
                         [](const auto &info) { return std::string("case") + std::to_string(info.index); });

} // namespace
} // namespace qz::lighttable::test

namespace qz::lighttable::test {
namespace {

// The same rules reached only through key writes on shown items, as the editor's commands reach
// them: every write of a location key places the layer again with all the item's values.
TEST_F(CanvasFixture, KeyWritesPlaceLayersByTheSameRules)
{
    const ItemRef text = add(values({{"string", QStringLiteral("Hello")}, {"location", 4}}));
    // The text is emptied and framed first, so that the location write after it places the layer
    // with both values: 1 + 4 wide and 10 + 4 high.
    text->setValue(QStringLiteral("string"), QString());
    text->setValue(QStringLiteral("frameThickness"), 4.0);
    text->setValue(QStringLiteral("location"), qint64(6));
    EXPECT_EQ(layerOf(text)->frame(), QRectF(0, 0, 5, 14)) << "empty text";

    const ItemRef graphic = add(values({{"graphicsPath", QStringLiteral("/nowhere/g.png")}, {"location", 4}}));
    graphic->setValue(QStringLiteral("location"), qint64(0));
    EXPECT_EQ(layerOf(graphic)->frame(), QRectF(0, 500, 100, 100)) << "graphic without a stored size";
    // The turned box is about 141.42 on each side and keeps touching the top edge, so its y drops
    // from 500 to about 458.58.
    graphic->setValue(QStringLiteral("rotation"), qint64(45));
    const double diag = 100 * std::sqrt(2.0);
    EXPECT_NEAR(layerOf(graphic)->frame().width(), diag, 1e-3) << "turned by 45 degrees";
    EXPECT_NEAR(layerOf(graphic)->frame().y(), 600 - diag, 1e-3) << "still on the top row";

    const ItemRef wide = add(sized(200, 100, {{"location", 4}, {"scaleType", qint64(0)}}));
    // The item starts with type 0, so this write also switches the type to 1. The box becomes 400
    // by 200, centred at (800 - 400) / 2 and (600 - 200) / 2.
    wide->setValue(QStringLiteral("scale"), 50.0);
    EXPECT_EQ(wide->value(QStringLiteral("scaleType")), QVariant(qint64(1)));
    EXPECT_EQ(layerOf(wide)->frame(), QRectF(200, 200, 400, 200)) << "half the image's width";
    // The same 50 percent is now taken of 600 and not of 800: 300 by 150 before the turn, 150 by
    // 300 after it.
    wide->setValue(QStringLiteral("rotation"), qint64(90));
    const QRectF turned = layerOf(wide)->frame();
    EXPECT_NEAR(turned.width(), 150, 1e-3) << "a quarter turn scales the width against the image's height";
    EXPECT_NEAR(turned.height(), 300, 1e-3);

    // Offsets stay percentages of the displayed image with pixel units (not an observed key).
    canvas->setImageRect(QRectF(0, 0, 400, 400));
    const ItemRef offset = add(sized(100, 100, {{"location", 6}}));
    // Written before the offset, because this key does not place the layer itself; the offset
    // write then does so with the pixel units already stored and still arrives at 100 + 60 = 160.
    offset->setValue(QStringLiteral("locationUnits"), qint64(1));
    offset->setValue(QStringLiteral("offsetX"), qint64(10));
    EXPECT_EQ(layerOf(offset)->frame(), QRectF(160, 0, 100, 100));
}

} // namespace
} // namespace qz::lighttable::test
