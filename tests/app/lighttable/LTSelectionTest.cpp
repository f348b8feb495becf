// Clicks, moves and handle resizes on the canvas, driven by Qt mouse events through the trackers.

#include "TableCanvasFixture.h"

#include "app/lighttable/LTHandles.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

using namespace qz;

namespace qz::lighttable::test {
namespace {

using Selection = TableCanvas;

TEST_F(Selection, ClickOnEmptyCanvasEmptiesTheSelection)
{
    addGraphic(100, 50, 6, 10, 10);
    canvas->setSelectionIndexes({0});
    click({300, 250});
    EXPECT_TRUE(canvas->selectionIndexes().isEmpty());
}

TEST_F(Selection, ClickOnOverlappingItemsSelectsTheBackMost)
{
    addGraphic(100, 50, 6, 10, 10);   // (40, 30, 100, 50)
    addGraphic(100, 50, 6, 20, 20);   // (80, 60, 100, 50)
    click({100, 70});
    EXPECT_EQ(canvas->selectionIndexes(), IndexSet({0}));
    click({170, 100});
    EXPECT_EQ(canvas->selectionIndexes(), IndexSet({1}));
}

TEST_F(Selection, CtrlClickTogglesAndAPlainClickOnASelectedItemKeepsTheOthers)
{
    addGraphic(100, 50, 6, 10, 10);   // (40, 30, 100, 50)
    addGraphic(60, 40, 2, 10, 10);    // upper right
    const QPointF first(60, 40);
    const QPointF second = layerOf(controller.arrangedObjects()[1])->frame().center();

    click(first);
    click(second, Qt::ControlModifier);
    EXPECT_EQ(canvas->selectionIndexes(), IndexSet({0, 1}));
    click(second);
    EXPECT_EQ(canvas->selectionIndexes(), IndexSet({0, 1}));
    click(first, Qt::ControlModifier);
    EXPECT_EQ(canvas->selectionIndexes(), IndexSet({1}));
    click(first, Qt::ShiftModifier);
    EXPECT_EQ(canvas->selectionIndexes(), IndexSet({0}));
}

// The handle lies outside the item: a press there selects nothing new and empties nothing.
TEST_F(Selection, PressOnAHandleKeepsTheSelectionAndTheDragResizes)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10, {{QStringLiteral("scaleType"), qint64(1)},
                                                          {QStringLiteral("scale"), 25.0}});
    addGraphic(20, 20, 6, 37, 1); // (148, 3): under the bottom-right handle's neighbourhood, not on it
    canvas->setSelectionIndexes({0});
    ASSERT_EQ(layerOf(item)->frame(), QRectF(40, 30, 100, 50));
    clock += 5000;
    mouse(QEvent::MouseButtonPress, {144, 26});
    EXPECT_EQ(canvas->selectionIndexes(), IndexSet({0}));
    mouse(QEvent::MouseMove, {154, 26});
    mouse(QEvent::MouseMove, {164, 26});
    EXPECT_EQ(layerOf(item)->frame(), QRectF(40, 20, 120, 60));
    mouse(QEvent::MouseButtonRelease, {164, 26});
    EXPECT_EQ(canvas->selectionIndexes(), IndexSet({0}));
}

// ---- moves ----

TEST_F(Selection, DragCommitsTheNearestCornerAndWholePercentages)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10);
    ASSERT_EQ(layerOf(item)->frame(), QRectF(40, 30, 100, 50));
    // Anchored at the top right first, so the commit has something to change.
    item->setValue(QStringLiteral("location"), qint64(2));
    const QPointF inside = layerOf(item)->frame().center();

    drag(inside, {inside + QPointF(20, 0), inside});
    EXPECT_EQ(item->value(QStringLiteral("location")), QVariant(qint64(2)));
    EXPECT_EQ(canvas->selectionIndexes(), IndexSet({0}));

    item->setValue(QStringLiteral("location"), qint64(6));
    drag({60, 40}, {{80, 40}, {60, 40}});
    EXPECT_EQ(item->value(QStringLiteral("location")), QVariant(qint64(6)));
    EXPECT_EQ(item->value(QStringLiteral("offsetX")), QVariant(qint64(10)));
    EXPECT_EQ(item->value(QStringLiteral("offsetY")), QVariant(qint64(10)));

    drag({60, 40}, {{65, 40}, {70, 40}});
    EXPECT_EQ(item->value(QStringLiteral("offsetX")), QVariant(qint64(12))); // 12.5 truncated
    // The layer stays where the pointer left it; placed from the keys it is at 12 %.
    canvas->updateWatermarkLocationScaleOffset(layerOf(item), *item, true);
    EXPECT_EQ(layerOf(item)->frame(), QRectF(48, 30, 100, 50));

    drag({60, 40}, {{200, 40}, {900, 40}});
    EXPECT_EQ(item->value(QStringLiteral("location")), QVariant(qint64(8)));
    EXPECT_EQ(item->value(QStringLiteral("offsetX")), QVariant(qint64(-75)));
    EXPECT_TRUE(canvas->inputTrackers()[0]->isEnabled());
    EXPECT_TRUE(canvas->inputTrackers()[2]->isEnabled());

    // The saved list carries integers another reader sees as such.
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    const QString path = dir.filePath(QStringLiteral("saved.plist"));
    ASSERT_TRUE(qz::plist::writeXmlFile(path, controller.contentAsMaps()));
    const qz::test::ProcessResult result = qz::test::runPython(
        QStringLiteral("import plistlib, sys\n"
                       "item = plistlib.load(open(sys.argv[1], 'rb'))[0]\n"
                       "print(*(repr(item[k]) for k in ('location', 'offsetX', 'offsetY')))\n"),
        {path});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(result.out).trimmed(), QStringLiteral("8 -75 10"));
}

struct QuadrantCase : qz::test::NamedCase {
    QRectF frame;
    qint64 location, offsetX, offsetY;
};

class DragQuadrants : public TableCanvas, public ::testing::WithParamInterface<QuadrantCase>
{
};

// The commit measured on a 400 x 300 image: a centre on the horizontal mid-line is lower on the
// left half and upper on the right half; distances past an edge are negative and stop at -75.
TEST_P(DragQuadrants, CommitMeasuresFromTheCornerOfTheCentresQuadrant)
{
    const ItemRef item = addGraphic(100, 50, 6, 0, 0);
    LTMaskLayer *layer = layerOf(item);
    layer->setFrame(GetParam().frame);
    canvas->commitFrameChangeOfLayerResetCtrls(layer, true, false);
    EXPECT_EQ(item->value(QStringLiteral("location")), QVariant(GetParam().location));
    EXPECT_EQ(item->value(QStringLiteral("offsetX")), QVariant(GetParam().offsetX));
    EXPECT_EQ(item->value(QStringLiteral("offsetY")), QVariant(GetParam().offsetY));
}

INSTANTIATE_TEST_SUITE_P(
    Selection, DragQuadrants,
    ::testing::Values(QuadrantCase{"LowerLeft", {40, 30, 100, 50}, 6, 10, 10},
                      QuadrantCase{"MidLineLeftIsLower", {40, 125, 100, 50}, 6, 10, 41},
                      QuadrantCase{"MidLineRightIsUpper", {250, 125, 100, 50}, 2, 12, 41},
                      QuadrantCase{"UpperRight", {250, 200, 100, 50}, 2, 12, 16},
                      QuadrantCase{"TruncatedTowardZero", {-6, 30, 100, 50}, 6, -1, 10},
                      QuadrantCase{"PastTheLeftEdge", {-350, 30, 100, 50}, 6, -75, 10},
                      QuadrantCase{"PastTheTop", {40, 700, 100, 50}, 0, 10, -75}));

TEST_F(Selection, NothingMovesWhileATextIsEdited)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10);
    canvas->setSelectionIndexes({0});
    canvas->setEditingSlide(layerOf(item));
    drag({60, 40}, {{100, 40}, {140, 40}});
    EXPECT_EQ(item->value(QStringLiteral("offsetX")), QVariant(qint64(10)));
    EXPECT_EQ(layerOf(item)->frame(), QRectF(40, 30, 100, 50));
    canvas->setEditingSlide(nullptr);
}

// ---- resizes ----

struct HandleCase : qz::test::NamedCase {
    int handle;
    QPointF delta;
    QRectF during;     // the layer frame while the handle is held
    qint64 location;   // written at the release
};

class HandleDrags : public TableCanvas, public ::testing::WithParamInterface<HandleCase>
{
};

// Frame (40, 30, 100, 50) of a scale-type-1 item at 25 %; every handle keeps the aspect 2:1 and
// its opposite side or corner.
TEST_P(HandleDrags, EachHandleResizesFromTheInitialFrameAndCommitsOnRelease)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10, {{QStringLiteral("scaleType"), qint64(1)},
                                                          {QStringLiteral("scale"), 25.0}});
    canvas->setSelectionIndexes({0});
    ASSERT_EQ(layerOf(item)->frame(), QRectF(40, 30, 100, 50));
    const QPointF handle = dragHandleRects(QRectF(40, 30, 100, 50))[std::size_t(GetParam().handle)].center();

    clock += 5000;
    mouse(QEvent::MouseButtonPress, handle);
    mouse(QEvent::MouseMove, handle + GetParam().delta * 0.5);
    mouse(QEvent::MouseMove, handle + GetParam().delta * 0.75);
    mouse(QEvent::MouseMove, handle + GetParam().delta);
    EXPECT_EQ(layerOf(item)->frame(), GetParam().during);
    EXPECT_EQ(item->value(QStringLiteral("scale")), QVariant(25.0)) << "written before the release";
    EXPECT_FALSE(canvas->inputTrackers()[0]->isEnabled());

    mouse(QEvent::MouseButtonRelease, handle + GetParam().delta);
    EXPECT_EQ(item->value(QStringLiteral("location")), QVariant(GetParam().location));
    EXPECT_FLOAT_EQ(item->value(QStringLiteral("scale")).toFloat(), 30.0f);
    EXPECT_EQ(item->value(QStringLiteral("scale")).typeId(), QMetaType::Float);
    EXPECT_NEAR(layerOf(item)->frame().width(), 120, 0.01);
    EXPECT_NEAR(layerOf(item)->frame().height(), 60, 0.01);
    EXPECT_TRUE(canvas->inputTrackers()[0]->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Selection, HandleDrags,
    ::testing::Values(HandleCase{"TopLeft", 0, {-20, 0}, {20, 30, 120, 60}, 6},
                      HandleCase{"TopMiddle", 1, {0, 10}, {30, 30, 120, 60}, 6},
                      HandleCase{"TopRight", 2, {20, 0}, {40, 30, 120, 60}, 6},
                      HandleCase{"RightMiddle", 3, {20, 0}, {40, 25, 120, 60}, 6},
                      HandleCase{"BottomRight", 4, {20, 0}, {40, 20, 120, 60}, 6},
                      HandleCase{"BottomMiddle", 5, {0, -10}, {30, 20, 120, 60}, 6},
                      HandleCase{"BottomLeft", 6, {-20, 0}, {20, 20, 120, 60}, 6},
                      HandleCase{"LeftMiddle", 7, {-20, 0}, {20, 25, 120, 60}, 6}));

struct ReplaceCase : qz::test::NamedCase {
    qint64 scaleType;
    double scale;
    double rotation;
};

class ResizeReplaced : public TableCanvas, public ::testing::WithParamInterface<ReplaceCase>
{
};

// The scale written at the release places the item again at the size it was dragged to, whatever
// side of the image its scale type measures and whatever quarter turn it has.
TEST_P(ResizeReplaced, ReleasedSizeSurvivesAPlacementFromTheKeys)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10,
                                    {{QStringLiteral("scaleType"), GetParam().scaleType},
                                     {QStringLiteral("scale"), GetParam().scale},
                                     {QStringLiteral("rotation"), GetParam().rotation}});
    canvas->setSelectionIndexes({0});
    const QRectF start = layerOf(item)->frame();
    const QPointF handle = dragHandleRects(start)[4].center();
    drag(handle, {handle + QPointF(20, 0), handle + QPointF(40, 0)});
    const QSizeF released = layerOf(item)->frame().size();
    ASSERT_NEAR(released.width(), start.width() + 40, 0.01);

    canvas->updateWatermarkLocationScaleOffset(layerOf(item), *item, true);
    EXPECT_NEAR(layerOf(item)->frame().width(), released.width(), 1.0);
    EXPECT_NEAR(layerOf(item)->frame().height(), released.height(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Selection, ResizeReplaced,
                         ::testing::Values(ReplaceCase{"WidthScaled", 1, 25.0, 0.0},
                                           ReplaceCase{"HeightScaled", 2, 20.0, 0.0},
                                           ReplaceCase{"WidthScaledQuarterTurn", 1, 20.0, 90.0},
                                           ReplaceCase{"NaturalSizeWithAType", 1, 0.0, 0.0}));

TEST_F(Selection, HandlePastTheOppositeEdgeLeavesAPositiveScaleAndOneHandleAtLeast)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10, {{QStringLiteral("scaleType"), qint64(1)},
                                                          {QStringLiteral("scale"), 25.0}});
    canvas->setSelectionIndexes({0});
    drag({144, 26}, {{100, 26}, {-200, 26}});
    EXPECT_GT(item->value(QStringLiteral("scale")).toFloat(), 0.0f);
    const QRectF f = layerOf(item)->frame();
    EXPECT_GE(f.width(), 8.0 - 0.5);
    EXPECT_GE(f.height(), 8.0 - 0.5);
}

TEST_F(Selection, ResizeOfAnItemWithoutScaleTypeTakesTheGestureButChangesNothing)
{
    const ItemRef item = addGraphic(100, 50, 6, 10, 10);
    canvas->setSelectionIndexes({0});
    const QVariantMap before = item->values();
    clock += 5000;
    mouse(QEvent::MouseButtonPress, {144, 26});
    mouse(QEvent::MouseMove, {164, 26});
    mouse(QEvent::MouseMove, {184, 26});
    EXPECT_FALSE(canvas->inputTrackers()[0]->isEnabled());
    EXPECT_EQ(layerOf(item)->frame(), QRectF(40, 30, 100, 50));
    mouse(QEvent::MouseButtonRelease, {184, 26});
    EXPECT_EQ(item->values(), before);
    EXPECT_TRUE(canvas->inputTrackers()[0]->isEnabled());
}

// A middle handle moving along the free axis of a centre location keeps that location and
// measures from the edge the location names.
TEST_F(Selection, MiddleHandleKeepsACentreLocation)
{
    const ItemRef item = addGraphic(100, 50, 1, 0, 10, {{QStringLiteral("scaleType"), qint64(1)},
                                                         {QStringLiteral("scale"), 25.0}});
    canvas->setSelectionIndexes({0});
    const QRectF start = layerOf(item)->frame();
    ASSERT_EQ(start, QRectF(150, 220, 100, 50));
    const QPointF top = dragHandleRects(start)[1].center();
    drag(top, {top + QPointF(0, 5), top + QPointF(0, 10)});
    EXPECT_EQ(item->value(QStringLiteral("location")), QVariant(qint64(1)));
    EXPECT_EQ(item->value(QStringLiteral("offsetY")), QVariant(qint64(6))); // 20 of 300, truncated

    const QRectF now = layerOf(item)->frame();
    const QPointF corner = dragHandleRects(now)[0].center();
    drag(corner, {corner + QPointF(-5, 0), corner + QPointF(-10, 0)});
    EXPECT_EQ(item->value(QStringLiteral("location")), QVariant(qint64(0)));
}

} // namespace
} // namespace qz::lighttable::test
