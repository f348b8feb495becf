// Placement on the nine-position grid, fit and scale factors, rounded corners, the blend-mode
// index and the display names.

#include "engine/drawing/DrawLocationNames.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PixelMeasures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qz;

using qz::test::alphaAt;
using qz::test::LogCapture;
using qz::CgBlendMode;

namespace {

// The expected origin is the item's lower left corner with y running up, so a larger y means
// nearer the top edge.
struct PlacementCase {
    quint64 index;
    QPointF origin;
};

} // namespace

// Rectangle (0, 0, 1000, 500), item 200 x 100, offset (10, 10): offsets push inwards from the
// anchoring edges; the centre column and middle row ignore them.
TEST(Placement, NinePositionsFromTheBottomLeftOrigin)
{
    // Indices run row by row from the top left: column is index % 3, row is index / 3. The right
    // column gives x = 1000 - 200 - 10 = 790 and the top row y = 500 - 100 - 10 = 390. Centring
    // gives x = (1000 - 200) / 2 = 400 and y = (500 - 100) / 2 = 200.
    const PlacementCase cases[] = {
        {0, {10, 390}},  {1, {400, 390}}, {2, {790, 390}}, {3, {10, 200}}, {4, {400, 200}},
        {5, {790, 200}}, {6, {10, 10}},   {7, {400, 10}},  {8, {790, 10}},
    };
    for (const PlacementCase &c : cases) {
        EXPECT_EQ(DrawWatermarkEffects::v3getLocation(QRectF(0, 0, 1000, 500), c.index, 200, 100, QPointF(10, 10)),
                  c.origin)
            << c.index;
        // The padding variant has to agree with v3getLocation on all nine positions for the same
        // arguments.
        EXPECT_EQ(DrawWatermarkEffects::v3getLocationWithPadding(QRectF(0, 0, 1000, 500), c.index, 200, 100,
                                                                 QPointF(10, 10)),
                  c.origin);
    }
    // The target rectangle's origin counts.
    EXPECT_EQ(DrawWatermarkEffects::v3getLocation(QRectF(50, 20, 1000, 500), 8, 200, 100, QPointF(10, 10)),
              QPointF(840, 30));
    // Location 4 ignores the offset; location 3 moves right only.
    EXPECT_EQ(DrawWatermarkEffects::v3getLocation(QRectF(0, 0, 1000, 500), 4, 200, 100, QPointF(30, 40)),
              DrawWatermarkEffects::v3getLocation(QRectF(0, 0, 1000, 500), 4, 200, 100, QPointF(0, 0)));
    // The x offset of 30 is applied at the left edge, while the y offset of 40 is dropped because
    // the middle row centres vertically.
    EXPECT_EQ(DrawWatermarkEffects::v3getLocation(QRectF(0, 0, 1000, 500), 3, 200, 100, QPointF(30, 40)),
              QPointF(30, 200));
}

TEST(Placement, BadIndexFallsBackToTopLeftWithLowBitsLogged)
{
    struct Case {
        quint64 index;
        const char *logged;
    };
    // The range check must use the whole 64-bit index, while the message shows only its low 16
    // bits. 0x10005 is therefore logged as 5, yet it lands at the top left (10, 390) and not at
    // location 5's (790, 200).
    for (const Case c : {Case{9, "Bad location 9- default to Top,Left"},
                         Case{std::numeric_limits<quint64>::max(), "Bad location 65535- default to Top,Left"},
                         Case{0x10005, "Bad location 5- default to Top,Left"}}) {
        // A fresh capture for each case keeps one case's message from satisfying the next one's
        // check.
        LogCapture log;
        EXPECT_EQ(DrawWatermarkEffects::v3getLocation(QRectF(0, 0, 1000, 500), c.index, 200, 100, QPointF(10, 10)),
                  QPointF(10, 390));
        EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << c.logged;
    }
}

TEST(ScaleFactors, FitNeverEnlargesAndScaleTypePicksTheSide)
{
    // The factor is the smaller of the two side ratios, capped at 1. Here they are 800 / 400 = 2
    // and 900 / 300 = 3, so the cap applies; in the next two calls the width (200 / 400) and then
    // the height (150 / 300) limits it to 0.5.
    EXPECT_DOUBLE_EQ(DrawWatermarkEffects::scaleFactorWidth(400, 300, 800, 900), 1.0);
    EXPECT_DOUBLE_EQ(DrawWatermarkEffects::scaleFactorWidth(400, 300, 200, 300), 0.5);
    EXPECT_DOUBLE_EQ(DrawWatermarkEffects::scaleFactorWidth(400, 300, 800, 150), 0.5);

    struct Case {
        int type;
        double factor;
    };
    // Content of 200 x 100 in 500 x 400 has ratios 2.5 by width and 4 by height. Type 0 keeps the
    // size, 1 takes the width ratio, and 2 takes the height ratio, as do the unlisted values 3 and
    // -1. Unlike the fit factor, these may exceed 1.
    for (const Case c : {Case{0, 1.0}, Case{1, 2.5}, Case{2, 4.0}, Case{3, 4.0}, Case{-1, 4.0}})
        EXPECT_DOUBLE_EQ(DrawWatermarkEffects::scaleFactorEnlargeWidth(200, 100, 500, 400, c.type), c.factor)
            << c.type;
    // Content without size is left at its size rather than given an infinite factor.
    EXPECT_DOUBLE_EQ(DrawWatermarkEffects::scaleFactorEnlargeWidth(0, 100, 500, 400, 1), 1.0);
}

TEST(BlendIndex, TableModesAndNames)
{
    struct Case {
        qint64 index;
        CgBlendMode mode;
        const char *name;
    };
    // The table covers 1000 to 1017, and 99 is a second index for Difference, which is displayed
    // as "Inverse". Other values, including 1018 just past the end and negative ones, fall back to
    // Normal.
    const Case cases[] = {
        {1000, CgBlendMode::Normal, "Normal"},         {1001, CgBlendMode::PlusDarker, "PlusDarker"},
        {1002, CgBlendMode::PlusLighter, "PlusLighter"}, {1003, CgBlendMode::Darken, "Darken"},
        {1004, CgBlendMode::Lighten, "Lighten"},       {1005, CgBlendMode::ColorDodge, "ColorDodge"},
        {1006, CgBlendMode::ColorBurn, "ColorBurn"},   {1007, CgBlendMode::SoftLight, "SoftLight"},
        {1008, CgBlendMode::HardLight, "HardLight"},   {1009, CgBlendMode::Hue, "Hue"},
        {1010, CgBlendMode::Saturation, "Saturation"}, {1011, CgBlendMode::Color, "Color"},
        {1012, CgBlendMode::Luminosity, "Luminosity"}, {1013, CgBlendMode::Difference, "Inverse"},
        {1014, CgBlendMode::Multiply, "Multiply"},     {1015, CgBlendMode::Screen, "Screen"},
        {1016, CgBlendMode::Overlay, "Overlay"},       {1017, CgBlendMode::XOR, "XOR"},
        {99, CgBlendMode::Difference, "Inverse"},      {0, CgBlendMode::Normal, "Normal"},
        {2000, CgBlendMode::Normal, "Normal"},         {1018, CgBlendMode::Normal, "Normal"},
        {-5, CgBlendMode::Normal, "Normal"},
    };
    auto ctx = qz::CgContext::createBitmap(4, 4);
    for (const Case &c : cases) {
        // Copy is the result of no row, so a call that left the mode untouched would fail even in
        // the rows expecting Normal.
        ctx->setBlendMode(CgBlendMode::Copy);
        DrawWatermarkEffects::setBlendMode(ctx.get(), c.index);
        EXPECT_EQ(ctx->blendMode(), c.mode) << c.index;
        // The name lookup takes an unsigned index, and -5 would wrap to a huge number, so negative
        // rows check the mode only.
        if (c.index >= 0) {
            EXPECT_EQ(DrawLocationNames::getTransferModeName(quint64(c.index)), QLatin1String(c.name)) << c.index;
        }
    }
    LogCapture log;
    // 1003 is a valid index, which leaves the missing context as the only reason for the message.
    DrawWatermarkEffects::setBlendMode(nullptr, 1003);
    EXPECT_TRUE(log.contains(QStringLiteral("context nil")));
}

TEST(RoundedRect, CornerSizeIsAPercentageOfTheShorterSide)
{
    // 50 on 200 x 100: corners of radius 50, the short sides become half circles.
    auto ctx = qz::CgContext::createBitmap(220, 120);
    DrawWatermarkEffects::addRoundedRectToPath(ctx.get(), QRectF(10, 10, 200, 100), 50, 50);
    // Building the path must leave the transform and the state stack as they were, or whatever the
    // caller draws next would be displaced.
    EXPECT_EQ(ctx->getCTM(), QTransform());
    EXPECT_EQ(ctx->gStateDepth(), 0);
    // The outline is measured before the fill, since filling in Core Graphics consumes the current
    // path.
    const QRectF box = ctx->copyPath().pathBoundingBox();
    EXPECT_NEAR(box.left(), 10, 1e-3);
    EXPECT_NEAR(box.right(), 210, 1e-3);
    EXPECT_NEAR(box.top(), 10, 1e-3);
    EXPECT_NEAR(box.bottom(), 110, 1e-3);
    ctx->fillPath();
    // The pixel's centre (12.5, 12.5) is about 67 from the corner centre (60, 60), well beyond the
    // radius of 50.
    EXPECT_EQ(alphaAt(*ctx, 12, 12), 0);   // outside the rounded corner
    EXPECT_EQ(alphaAt(*ctx, 12, 60), 255); // middle of the left half circle
    EXPECT_EQ(alphaAt(*ctx, 60, 12), 255); // where the straight bottom edge begins
    EXPECT_EQ(alphaAt(*ctx, 25, 25), 255); // 48.8 from the corner centre (60, 60): inside radius 50
    EXPECT_EQ(alphaAt(*ctx, 20, 20), 0);   // 55.9 from it: outside

    // A corner size of 0, or a second size of 0, adds the plain rectangle.
    for (const auto &sizes : {std::pair{0.0f, 20.0f}, std::pair{20.0f, 0.0f}}) {
        auto plain = qz::CgContext::createBitmap(220, 120);
        DrawWatermarkEffects::addRoundedRectToPath(plain.get(), QRectF(10, 10, 200, 100), sizes.first, sizes.second);
        plain->fillPath();
        // These are the outermost corner pixels of the rectangle, whose far edges are at 210 and
        // 110. A 20 % corner would have radius 20 and leave them clear, as they lie about 27.6
        // from its centre.
        EXPECT_EQ(alphaAt(*plain, 10, 10), 255);
        EXPECT_EQ(alphaAt(*plain, 209, 109), 255);
    }
}

TEST(RoundedRect, FrameLineLeavesTheLowerRightOpen)
{
    auto ctx = qz::CgContext::createBitmap(340, 140);
    DrawWatermarkEffects::addEffectFrameLine(ctx.get(), QRectF(20, 20, 300, 100), 10, 10);
    // A width of 4 reaches 2 units to either side of the path, so probes placed exactly on an edge
    // coordinate fall inside the stroke.
    ctx->setLineWidth(4);
    ctx->strokePath();
    EXPECT_GT(alphaAt(*ctx, 170, 120), 0); // top edge
    EXPECT_GT(alphaAt(*ctx, 20, 70), 0);   // left edge
    // The bottom edge runs from x 20 to 320, so a gap of 200 starts at x 120: 60 lies before it
    // and 200 within it.
    EXPECT_GT(alphaAt(*ctx, 60, 20), 0);   // bottom edge before the gap
    EXPECT_EQ(alphaAt(*ctx, 200, 20), 0);  // the last 200 units of the bottom edge stay open
    // The right edge spans y 20 to 120 and is open below its middle at 70, hence the probes at 40
    // and 100.
    EXPECT_EQ(alphaAt(*ctx, 320, 40), 0);  // lower half of the right edge
    EXPECT_GT(alphaAt(*ctx, 320, 100), 0); // upper half of the right edge
}

TEST(DisplayNames, LocationsEffectsAndKinds)
{
    // The order matches the placement grid, so each array position is the location number itself.
    const char *locations[] = {"Top,Left",     "Top,Center",  "Top,Right",     "Center,Left", "Center,Center",
                               "Center,Right", "Bottom,Left", "Bottom,Center", "Bottom,Right"};
    for (quint64 i = 0; i < 9; ++i)
        EXPECT_EQ(DrawLocationNames::v3getLocationName(i), QLatin1String(locations[i]));
    {
        LogCapture log;
        EXPECT_EQ(DrawLocationNames::v3getLocationName(9), QStringLiteral("Top,Left"));
        // This text has a space before the hyphen, unlike the one v3getLocation logs, so the two
        // messages can't be swapped in a check.
        EXPECT_TRUE(log.contains(QStringLiteral("Bad location 9 - default to Top,Left")));
    }

    struct Effect {
        quint64 number;
        const char *name;
    };
    // Several numbers share a name, such as 2 and 22 or 3 and 5, so a name can't be turned back
    // into its effect number.
    for (const Effect e : {Effect{0, "Burnt effect"}, Effect{1, "No effect"}, Effect{2, "Engraved effect"},
                           Effect{3, "Shadow effect"}, Effect{4, "Outline effect"}, Effect{5, "Shadow effect"},
                           Effect{6, "Embossed effect"}, Effect{7, "Textured effect"}, Effect{20, "Textured effect"},
                           Effect{21, "Embossed effect"}, Effect{22, "Engraved effect"},
                           Effect{99, "Inverse effect"}})
        EXPECT_EQ(DrawLocationNames::getEffectName(e.number), QLatin1String(e.name)) << e.number;
    // The values sit just past 22 and on both sides of 99. An unknown effect gets an empty name
    // and a log entry, whereas an unknown location gets a default name.
    for (quint64 bad : {quint64(23), quint64(98), quint64(100)}) {
        LogCapture log;
        EXPECT_TRUE(DrawLocationNames::getEffectName(bad).isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Bad getEffectName %1").arg(bad)));
    }

    const char *kinds[] = {"Text",      "Arc Text", "Graphic", "Vector Graphics (SVG)", "Borders",
                           "QR Code",   "Signature", "Inkveil (invisible text)", "EXIF Tags", "Crop",
                           "Filter",    "Banner Text", "X Lines"};
    // Kinds are numbered from 1 while the array starts at 0, hence k - 1.
    for (int k = 1; k <= 13; ++k)
        EXPECT_EQ(DrawLocationNames::getNameForiOSType(k), QLatin1String(kinds[k - 1]));
    // Kinds just outside 1 to 13 also give an empty name, but without logging anything, unlike
    // unknown effects.
    LogCapture quiet;
    EXPECT_TRUE(DrawLocationNames::getNameForiOSType(0).isEmpty());
    EXPECT_TRUE(DrawLocationNames::getNameForiOSType(14).isEmpty());
    EXPECT_TRUE(quiet.lines().isEmpty());
}
