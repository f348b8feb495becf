// Output sizes from the resize settings: the box of each resize type, fitting without enlarging,
// rounding up and cutting to the box, rotated orientations, and the size of a reduced decode.

#include "engine/pipeline/OutputSizing.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

struct SizeCase : qz::test::NamedCase {
    quint64 width;
    quint64 height;
    int orientation;
    bool resizing;
    qint64 type;
    double boxWidth;
    double boxHeight;
    QSizeF displayed;
    double outputWidth;   // stored terms
    double outputHeigh;
    bool bad = false;
};

class OutputSize : public ::testing::TestWithParam<SizeCase>
{
};

} // namespace

TEST_P(OutputSize, FitsTheBoxOfTheResizeType)
{
    const SizeCase &c = GetParam();
    bool bad = !c.bad;
    const OutputSizing::Result r =
        OutputSizing::outputSize(c.width, c.height, c.orientation, c.resizing, c.type, c.boxWidth, c.boxHeight, &bad);
    EXPECT_EQ(r.displaySize, c.displayed);
    EXPECT_DOUBLE_EQ(r.outputWidth, c.outputWidth);
    EXPECT_DOUBLE_EQ(r.outputHeigh, c.outputHeigh);
    EXPECT_EQ(bad, c.bad);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputSize,
    ::testing::Values(
        SizeCase{{"BoxExactAspect"}, 4000, 3000, 1, true, 0, 1024, 768, {1024, 768}, 1024, 768},
        SizeCase{{"BoxRoundsUp683"}, 3000, 2000, 1, true, 0, 1024, 768, {1024, 683}, 1024, 683},
        SizeCase{{"NeverEnlarges"}, 800, 600, 1, true, 0, 1024, 768, {800, 600}, 800, 600},
        SizeCase{{"FitHeight"}, 4000, 3000, 1, true, 1, 0, 500, {667, 500}, 667, 500},
        SizeCase{{"FitWidth"}, 4000, 3000, 1, true, 2, 1000, 0, {1000, 750}, 1000, 750},
        SizeCase{{"PercentSmallerWins"}, 4000, 3000, 1, true, 3, 50, 25, {1000, 750}, 1000, 750},
        SizeCase{{"PercentAboveHundred"}, 4000, 3000, 1, true, 3, 150, 150, {4000, 3000}, 4000, 3000},
        SizeCase{{"PercentOfHeight"}, 4000, 3000, 1, true, 4, 0, 10, {400, 300}, 400, 300},
        SizeCase{{"PercentOfWidth"}, 4000, 3000, 1, true, 5, 10, 0, {400, 300}, 400, 300},
        SizeCase{{"BadTypeSizedAsBox"}, 3000, 2000, 1, true, 7, 1024, 768, {1024, 683}, 1024, 683, true},
        SizeCase{{"NegativeTypeSizedAsBox"}, 3000, 2000, 1, true, -1, 1024, 768, {1024, 683}, 1024, 683, true},
        SizeCase{{"OffKeepsSize"}, 4000, 3000, 1, false, 0, 10, 10, {4000, 3000}, 4000, 3000},
        SizeCase{{"OffRotatedExchangesSides"}, 4000, 3000, 6, false, 0, 10, 10, {3000, 4000}, 4000, 3000},
        SizeCase{{"Rotated6IntoBox"}, 4000, 3000, 6, true, 0, 1024, 768, {576, 768}, 768, 576},
        SizeCase{{"Rotated8FitWidth"}, 4000, 3000, 8, true, 2, 600, 0, {600, 800}, 800, 600},
        SizeCase{{"Rotated5NeverEnlarges"}, 400, 300, 5, true, 0, 1024, 768, {300, 400}, 400, 300},
        SizeCase{{"Mirrored2NotRotated"}, 4000, 3000, 2, true, 0, 1024, 768, {1024, 768}, 1024, 768},
        // Percentages are of the stored sides also when the image is turned.
        SizeCase{{"RotatedPercentOfStoredSides"}, 4000, 3000, 6, true, 3, 50, 50, {1500, 2000}, 2000, 1500},
        SizeCase{{"EmptyBoxGivesOnePixel"}, 4000, 3000, 1, true, 0, 0, 0, {1, 1}, 1, 1}));

TEST(OutputSizeRule, NoSettingEverEnlarges)
{
    for (qint64 type = 0; type <= 6; ++type) {
        for (const int orientation : {1, 3, 6, 8}) {
            for (const double box : {1.0, 99.0, 100.0, 150.0, 5000.0, 100000.0}) {
                const OutputSizing::Result r = OutputSizing::outputSize(640, 480, orientation, true, type, box, box);
                EXPECT_LE(r.outputWidth, 640) << type << ' ' << orientation << ' ' << box;
                EXPECT_LE(r.outputHeigh, 480) << type << ' ' << orientation << ' ' << box;
            }
        }
    }
}

TEST(OutputSizeRule, ReducedDecodeOnlyAtHalfOrLess)
{
    // 6000 x 4000 into 2048 x 1366: about a third; the rounded-up height needs 2049 on the long side.
    EXPECT_EQ(OutputSizing::reducedDecodeLongSide(6000, 4000, 2048, 1366), 2049);
    EXPECT_EQ(OutputSizing::reducedDecodeLongSide(6000, 4000, 1500, 1000), 1500);
    // Exactly half still qualifies; one pixel more does not.
    EXPECT_EQ(OutputSizing::reducedDecodeLongSide(4000, 3000, 2000, 1500), 2000);
    EXPECT_EQ(OutputSizing::reducedDecodeLongSide(4000, 3000, 2001, 1500), 0);
    EXPECT_EQ(OutputSizing::reducedDecodeLongSide(4000, 3000, 2000, 1501), 0);
    // A portrait source asks by its height.
    EXPECT_EQ(OutputSizing::reducedDecodeLongSide(3000, 4000, 750, 1000), 1000);
    // A short side cut harder than the long one (a box clamps it) still covers the long side;
    // a short side that needs more than its share asks for more.
    EXPECT_EQ(OutputSizing::reducedDecodeLongSide(4000, 1000, 1000, 500), 2000);
    EXPECT_EQ(OutputSizing::reducedDecodeLongSide(0, 0, 10, 10), 0);
}
