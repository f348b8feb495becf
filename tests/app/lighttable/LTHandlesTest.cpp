/*
 * Checks the geometry of the eight resize handles around a frame, without a canvas. One index
 * links the functions: handles count clockwise from 0 at the top left to 7 at the left middle, the
 * hit test returns that index or -1, and resizedFrame takes it to decide which edge or corner
 * moves. Coordinates have y up, so the top handles have the larger y.
 */
#include "app/lighttable/LTHandles.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;

namespace qz::lighttable::test {
namespace {

TEST(LTHandles, EightSquaresJustOutsideTheFrameYUp)
{
    const HandleRects rects = dragHandleRects(QRectF(100, 100, 50, 20));
    // The frame covers x 100 to 150 and y 100 to 120. Outer handles start at 100 - 8 = 92 or at
    // the far edge, 150 or 120; middle ones are centred, at 100 + 25 - 4 = 121 and 100 + 10 - 4 =
    // 106.
    const QPointF origins[8] = {{92, 120}, {121, 120}, {150, 120}, {150, 106},
                                {150, 92}, {121, 92},  {92, 92},   {92, 106}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rects[std::size_t(i)], QRectF(origins[i], QSizeF(8, 8))) << "handle " << i;
    }
    dragHandleRects(nullptr, QRectF(0, 0, 1, 1)); // nothing to fill, no crash
}

struct HitCase : qz::test::NamedCase {
    QPointF point;
    int expected;
};

class HandleHits : public ::testing::TestWithParam<HitCase>
{
};

// The near edges belong to a handle, the far edges do not.
TEST_P(HandleHits, FirstContainingHandleWithHalfOpenEdges)
{
    const HandleRects rects = dragHandleRects(QRectF(100, 100, 50, 20));
    EXPECT_EQ(LTHitTestHandles(&rects, GetParam().point), GetParam().expected);
}

// Handle 0 covers x from 92 up to but not including 100, and y from 120 up to but not including
// 128. So (92, 120) and (99.9, 127.9) hit it, while x 100 or y 128 miss.
INSTANTIATE_TEST_SUITE_P(LTHandles, HandleHits,
                         ::testing::Values(HitCase{"TopLeftCorner", {92, 120}, 0},
                                           HitCase{"TopLeftFarX", {100, 121}, -1},
                                           HitCase{"TopLeftFarY", {95, 128}, -1},
                                           HitCase{"TopLeftInside", {99.9, 127.9}, 0},
                                           HitCase{"TopMiddle", {125, 124}, 1},
                                           HitCase{"TopRight", {150, 120}, 2},
                                           HitCase{"RightMiddle", {155, 110}, 3},
                                           HitCase{"BottomRight", {157.9, 92}, 4},
                                           HitCase{"BottomMiddle", {121, 99.9}, 5},
                                           HitCase{"BottomLeft", {92, 92}, 6},
                                           HitCase{"LeftMiddle", {99, 113.9}, 7},
                                           HitCase{"InsideTheFrame", {125, 110}, -1},
                                           HitCase{"FarAway", {0, 0}, -1}));

TEST(LTHandles, NoRectanglesHitNothing)
{
    EXPECT_EQ(LTHitTestHandles(nullptr, QPointF(0, 0)), -1);
}

// A handle dragged across the opposite edge stops at one handle's size, aspect kept (2:1 here,
// so 16 x 8), with the side or corner that stays fixed where it was.
struct ShrinkCase : qz::test::NamedCase {
    int handle;
    QPointF delta;
    QRectF expected;
};

class HandleShrink : public ::testing::TestWithParam<ShrinkCase>
{
};

TEST_P(HandleShrink, StopsAtOneHandleKeepingTheAspect)
{
    const QRectF f = resizedFrame(QRectF(40, 30, 100, 50), GetParam().handle, GetParam().delta);
    EXPECT_EQ(f, GetParam().expected);
}

// The frame's right edge is 140 and its top is 80. Dragging the top left keeps the bottom right
// corner, so x is 140 - 16 = 124. An edge handle keeps the opposite side and the centre along it:
// top middle gives x 90 - 8 = 82. Index 8 names no handle and returns the frame unchanged.
INSTANTIATE_TEST_SUITE_P(LTHandles, HandleShrink,
                         ::testing::Values(ShrinkCase{"TopLeft", 0, {500, 0}, {124, 30, 16, 8}},
                                           ShrinkCase{"TopMiddle", 1, {0, -500}, {82, 30, 16, 8}},
                                           ShrinkCase{"TopRight", 2, {-500, 0}, {40, 30, 16, 8}},
                                           ShrinkCase{"RightMiddle", 3, {-500, 0}, {40, 51, 16, 8}},
                                           ShrinkCase{"BottomRight", 4, {-500, 0}, {40, 72, 16, 8}},
                                           ShrinkCase{"BottomMiddle", 5, {0, 500}, {82, 72, 16, 8}},
                                           ShrinkCase{"BottomLeft", 6, {500, 0}, {124, 72, 16, 8}},
                                           ShrinkCase{"LeftMiddle", 7, {500, 0}, {124, 51, 16, 8}},
                                           ShrinkCase{"NoSuchHandle", 8, {20, 20}, {40, 30, 100, 50}}));

TEST(LTHandles, AFrameSmallerThanAHandleMayGrowButNotShrink)
{
    // At 4 x 2 the frame is already below the 8-point limit, so a shrinking drag returns it as it
    // was and does not enlarge it to the minimum. Growing by 4 gives width 8 and, at 2:1, height
    // 4, which is accepted although it is still under 8.
    const QRectF tiny(10, 10, 4, 2);
    EXPECT_EQ(resizedFrame(tiny, 2, QPointF(-3, 0)), tiny);
    EXPECT_EQ(resizedFrame(tiny, 2, QPointF(4, 0)), QRectF(10, 10, 8, 4));
}

} // namespace
} // namespace qz::lighttable::test
