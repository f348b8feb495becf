// What the arc and the banner text drawers have in common, one table of both kinds per behaviour:
// the text shadow and its switch, grapheme clusters set as one character, and the percent offsets
// that move the item away from its edge when the renderer places it.

#include "ArcBannerTestSupport.h"

#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/drawing/StandardDrawerFactories.h"
#include "engine/drawing/arcTextDraw.h"
#include "engine/drawing/barTextDraw.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <algorithm>
#include <optional>

using namespace qz;

using namespace arcbannertest;

namespace {

enum class Kind { Arc, Banner };

// The kind's item with the text and the extra keys put over it.
QVariantMap itemOfKind(Kind kind, const QString &text, const QVariantMap &extra)
{
    QVariantMap values = kind == Kind::Arc ? arcItem(text) : barItem(text);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

// A drawer of the kind laid out for the item's own text: an arc on 1000 x 1000, a banner on 800 x 600.
std::unique_ptr<WatermarkItemDrawer> laidOutOfKind(Kind kind, const QVariantMap &values)
{
    if (kind == Kind::Arc)
        return laidOutDrawer<arcTextDraw>(values, 1000, 1000);
    return laidOutDrawer<barTextDraw>(values, 800, 600);
}

bool isShadowRed(QRgb p)
{
    return p == 0xffff0000u;
}

// The mean position of the pixels that pass the test (y up).
QPointF centreOf(const qz::CgContext &c, bool (*test)(QRgb))
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (test(c.pixelAt(x, y))) {
                sx += x;
                sy += y;
                ++n;
            }
    return n ? QPointF(sx / n, sy / n) : QPointF();
}

} // namespace

// --- Text shadow ----------------------------------------------------------------------------------

// The characters cast the item's shadow colour fontSize / 32 away in the item's direction (90: to
// the right; 0: upwards); without "dropshadowText" they cast none.
struct ShadowCase : qz::test::NamedCase
{
    Kind kind;
    QString text;
    QVariantMap extra;
    int moreShadowThan; // red pixels; 0: none at all
    QPointF towards;    // the side the shadow lies on, from the text's black ink (y up)
};

class ArcAndBannerShadow : public testing::TestWithParam<ShadowCase>
{
};

TEST_P(ArcAndBannerShadow, FollowsDirectionAndSwitch)
{
    const ShadowCase &c = GetParam();
    QVariantMap extra = c.extra;
    extra.insert(QStringLiteral("textFontSize"), 96);
    extra.insert(QStringLiteral("dropshadowRadius"), 0);
    extra.insert(QStringLiteral("dropshadowColorRGBA"), kOpaqueRed);
    extra.insert(QStringLiteral("dropshadowText"), c.moreShadowThan > 0);
    auto context = drawnAlone(*laidOutOfKind(c.kind, itemOfKind(c.kind, c.text, extra)));
    const int red = pixelCount(*context, isShadowRed);
    if (c.moreShadowThan == 0) {
        EXPECT_EQ(red, 0);
        return;
    }
    EXPECT_GT(red, c.moreShadowThan);
    const QPointF shadow = centreOf(*context, isShadowRed);
    const QPointF text = centreOf(*context, [](QRgb p) { return qAlpha(p) > 128 && qRed(p) < 60; });
    const QPointF away = shadow - text;
    EXPECT_GT(away.x() * c.towards.x() + away.y() * c.towards.y(), 1.0) << "shadow at " << shadow.x() << ", "
                                                                          << shadow.y() << "; text at " << text.x()
                                                                          << ", " << text.y();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcAndBannerShadow,
    testing::Values(
        // A strip 3 pixels wide along the letter's height.
        ShadowCase{"ArcToTheRight", Kind::Arc, QStringLiteral("I"),
                   QVariantMap{{QStringLiteral("textArcRadius_iOS"), 200},
                               {QStringLiteral("textArcOutward_iOS"), true},
                               {QStringLiteral("dropshadowDirection"), 90}},
                   100, QPointF(1, 0)},
        ShadowCase{"ArcWithoutTheSwitch", Kind::Arc, QStringLiteral("I"),
                   QVariantMap{{QStringLiteral("textArcRadius_iOS"), 200},
                               {QStringLiteral("textArcOutward_iOS"), true},
                               {QStringLiteral("dropshadowDirection"), 90}},
                   0, QPointF()},
        // The default direction 0: a strip 3 pixels high along the underscores.
        ShadowCase{"BannerUpwards", Kind::Banner, QStringLiteral("____"), QVariantMap(), 200, QPointF(0, 1)},
        ShadowCase{"BannerWithoutTheSwitch", Kind::Banner, QStringLiteral("____"), QVariantMap(), 0, QPointF()}),
    [](const testing::TestParamInfo<ShadowCase> &info) { return std::string(info.param.name); });

// --- Grapheme clusters ----------------------------------------------------------------------------

// Drawers that set their text character by character draw a letter made of a base and a combining
// mark as they draw the precomposed letter, and an emoji with a skin-tone modifier in the one place
// of the plain emoji (the same shape in another colour).
struct ClusterCase : qz::test::NamedCase
{
    Kind kind;
    QVariantMap extra;
    QString decomposed;
    QString precomposed;
    int moreInkThan;
    bool shapeOnly = false; // compare where the ink is, not its colour
};

namespace {

// Pixels inked in one drawing and not in the other.
int differingShapes(const qz::CgContext &a, const qz::CgContext &b)
{
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if ((qAlpha(a.pixelAt(x, y)) > 128) != (qAlpha(b.pixelAt(x, y)) > 128))
                ++count;
    return count;
}

} // namespace

class ArcAndBannerClusters : public testing::TestWithParam<ClusterCase>
{
};

TEST_P(ArcAndBannerClusters, EachClusterDrawsAsOneCharacter)
{
    const ClusterCase &c = GetParam();
    auto decomposed = drawnAlone(*laidOutOfKind(c.kind, itemOfKind(c.kind, c.decomposed, c.extra)));
    auto precomposed = drawnAlone(*laidOutOfKind(c.kind, itemOfKind(c.kind, c.precomposed, c.extra)));
    const Ink ink = inkOf(*decomposed);
    ASSERT_GT(ink.count, c.moreInkThan);
    EXPECT_EQ(decomposed->width(), precomposed->width());
    EXPECT_EQ(decomposed->height(), precomposed->height());
    if (c.shapeOnly)
        EXPECT_LT(differingShapes(*decomposed, *precomposed), ink.count / 50);
    else
        EXPECT_LT(differingPixels(*decomposed, *precomposed), ink.count / 50);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcAndBannerClusters,
    testing::Values(
        // With an emoji sequence of four UTF-16 units after the letter.
        ClusterCase{"AlongTheArc", Kind::Arc,
                    QVariantMap{{QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")},
                                {QStringLiteral("textArcRadius_iOS"), 160},
                                {QStringLiteral("textArcOutward_iOS"), true}},
                    QStringLiteral("Ae\u0301 \U0001F44D\U0001F3FDB"), QStringLiteral("A\u00E9 \U0001F44D\U0001F3FDB"), 200},
        ClusterCase{"DownAVerticalBanner", Kind::Banner,
                    QVariantMap{{QStringLiteral("vertical"), 1}, {QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")}},
                    QStringLiteral("Ae\u0301B"), QStringLiteral("A\u00E9B"), 100},
        ClusterCase{"SkinToneDownAVerticalBanner", Kind::Banner,
                    QVariantMap{{QStringLiteral("vertical"), 1}, {QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")}},
                    QStringLiteral("A\U0001F44D\U0001F3FDB"), QStringLiteral("A\U0001F44DB"), 200, true}),
    [](const testing::TestParamInfo<ClusterCase> &info) { return std::string(info.param.name); });

// --- Percent offsets through the item driver ------------------------------------------------------

// Offsets in percent units are shares of the image's width (x) and height (y), counted from the edge
// the item is placed at: on 800 x 600, 10 % across is 80 pixels and 5 % up or down 30. A banner
// keeps only the offset across its direction. The ink box is in pixels from the bottom left (y up);
// an edge left out is not checked.
struct OffsetCase : qz::test::NamedCase
{
    Kind kind;
    QVariantMap extra;
    std::optional<int> left, right, bottom, top;
    QSize atMost; // the ink box's largest size
};

class ArcAndBannerOffsets : public testing::TestWithParam<OffsetCase>
{
};

TEST_P(ArcAndBannerOffsets, PercentOffsetsCountFromTheEdge)
{
    const OffsetCase &c = GetParam();
    QVariantMap extra = c.extra;
    extra.insert(QStringLiteral("locationUnits"), 0);
    extra.insert(QStringLiteral("textFontSize"), 5); // 5 % of 600: 30
    extra.insert(QStringLiteral("opacity"), 1);
    extra.insert(QStringLiteral("backgroundColorRGBA"), kOpaqueBlue);
    const QVariantMap values = itemOfKind(c.kind, QStringLiteral("Quazel Pro"), extra);
    auto context = qz::CgContext::createBitmap(800, 600);
    ItemDrawingDriver driver(standardDrawerFactories());
    ASSERT_TRUE(driver.preloadSelectedWatermarkItem(values));
    driver.processOneWMKObject(QRectF(0, 0, 800, 600), context.get(), values);
    EXPECT_EQ(context->gStateDepth(), 0);

    const Ink ink = inkOf(*context);
    ASSERT_GT(ink.count, 0);
    EXPECT_LE(ink.box.width(), c.atMost.width());
    EXPECT_LE(ink.box.height(), c.atMost.height());
    const int tolerance = c.kind == Kind::Arc ? 1 : 0; // the ring's edge is smoothed, the bar's is not
    if (c.left) {
        EXPECT_NEAR(ink.box.left(), *c.left, tolerance);
    }
    if (c.right) {
        EXPECT_NEAR(ink.box.right(), *c.right, tolerance);
    }
    if (c.bottom) {
        EXPECT_NEAR(ink.box.top(), *c.bottom, tolerance); // QRect's top is the lowest row here
    }
    if (c.top) {
        EXPECT_NEAR(ink.box.bottom(), *c.top, tolerance);
    }
}

namespace {

// A ring of radius 100 pixels: a square of 200 x 200 on the image.
QVariantMap ringAt(int location)
{
    return {{QStringLiteral("location"), location},
            {QStringLiteral("textArcRadius_iOS"), 100},
            {QStringLiteral("offsetX"), 10},
            {QStringLiteral("offsetY"), 5}};
}

QVariantMap bannerAt(int location, bool vertical)
{
    return {{QStringLiteral("location"), location},
            {QStringLiteral("vertical"), vertical ? 1 : 0},
            {QStringLiteral("offsetX"), 10},
            {QStringLiteral("offsetY"), 5}};
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcAndBannerOffsets,
    testing::Values(
        OffsetCase{"ArcAtTheTopLeft", Kind::Arc, ringAt(0), 80, 279, 370, 569, QSize(201, 201)},
        OffsetCase{"ArcAtTheTopRight", Kind::Arc, ringAt(2), 520, 719, 370, 569, QSize(201, 201)},
        OffsetCase{"ArcAtTheBottomLeft", Kind::Arc, ringAt(6), 80, 279, 30, 229, QSize(201, 201)},
        OffsetCase{"ArcAtTheBottomRight", Kind::Arc, ringAt(8), 520, 719, 30, 229, QSize(201, 201)},
        // A horizontal bar spans the width whatever the x offset.
        OffsetCase{"BannerAtTheTop", Kind::Banner, bannerAt(0, false), 0, 799, std::nullopt, 569, QSize(800, 299)},
        OffsetCase{"BannerAtTheBottom", Kind::Banner, bannerAt(6, false), 0, 799, 30, std::nullopt, QSize(800, 299)},
        // A vertical bar spans the height whatever the y offset.
        OffsetCase{"VerticalBannerAtTheLeft", Kind::Banner, bannerAt(0, true), 80, std::nullopt, 0, 599, QSize(399, 600)},
        OffsetCase{"VerticalBannerAtTheRight", Kind::Banner, bannerAt(8, true), std::nullopt, 719, 0, 599, QSize(399, 600)}),
    [](const testing::TestParamInfo<OffsetCase> &info) { return std::string(info.param.name); });

// --- Room inside the image ------------------------------------------------------------------------

// A circle or bar the image would cut is drawn whole inside it: moved inward, and smaller only
// where it is larger than the image; where its text made smaller would no longer be legible,
// nothing is drawn and the driver answers NO. The image sits inside a larger bitmap, so ink past
// its edges shows.
struct FitCase : qz::test::NamedCase
{
    Kind kind;
    QString text;
    QVariantMap extra;
    int width;
    int height;
    bool drawn;
    // The image's edges the mark's place holds it to, which it still touches once it is smaller.
    Qt::Edges holdsTo = {};
};

class ArcAndBannerFit : public testing::TestWithParam<FitCase>
{
};

TEST_P(ArcAndBannerFit, WholeInsideTheImageOrNotAtAll)
{
    const FitCase &c = GetParam();
    constexpr int kMargin = 200;
    const QVariantMap values = itemOfKind(c.kind, c.text, c.extra);
    auto context = qz::CgContext::createBitmap(c.width + 2 * kMargin, c.height + 2 * kMargin);
    ItemDrawingDriver driver(standardDrawerFactories());
    ASSERT_TRUE(driver.preloadSelectedWatermarkItem(values));
    driver.processOneWMKObject(QRectF(kMargin, kMargin, c.width, c.height), context.get(), values);
    const bool room = driver.noRoom().isEmpty();
    EXPECT_EQ(context->gStateDepth(), 0);
    EXPECT_EQ(room, c.drawn);
    const Ink ink = inkOf(*context, 0);
    if (!c.drawn) {
        EXPECT_EQ(ink.count, 0);
        return;
    }
    ASSERT_GT(ink.count, 0);
    EXPECT_TRUE(QRect(kMargin, kMargin, c.width, c.height).contains(ink.box))
        << ink.box.x() - kMargin << "," << ink.box.y() - kMargin << " " << ink.box.width() << "x" << ink.box.height();
    if (c.holdsTo & Qt::LeftEdge) {
        EXPECT_NEAR(ink.box.left(), kMargin, 1);
    }
    if (c.holdsTo & Qt::RightEdge) {
        EXPECT_NEAR(ink.box.right(), kMargin + c.width - 1, 1);
    }
    if (c.holdsTo & Qt::BottomEdge) {
        EXPECT_NEAR(ink.box.top(), kMargin, 1); // QRect's top is the lowest row here
    }
    if (c.holdsTo & Qt::TopEdge) {
        EXPECT_NEAR(ink.box.bottom(), kMargin + c.height - 1, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArcAndBannerFit,
    testing::Values(
        // A circle of 400 on 300 x 300 shrinks to the image.
        FitCase{{"ArcLargerThanTheImage"}, Kind::Arc, QStringLiteral("Quazel arc text all round"),
                {{QStringLiteral("textArcRadius_iOS"), 200}, {QStringLiteral("locationUnits"), 1}, {QStringLiteral("location"), 8}},
                300, 300, true},
        // Tiles of 100 with a gap of 20 on an image 180 wide: one column at their own size, the
        // shifted rows (half a step in) moved back inside.
        FitCase{{"ArcTilesWiderThanTheImage"}, Kind::Arc, QStringLiteral("Quazel"),
                {{QStringLiteral("textArcRadius_iOS"), 50}, {QStringLiteral("textFontSize"), 12}, {QStringLiteral("locationUnits"), 1},
                 {QStringLiteral("repeat"), true}, {QStringLiteral("tileGap_iOS"), 20},
                 {QStringLiteral("backgroundColorRGBA"), kOpaqueBlue}},
                180, 500, true},
        // Shrunk to 40 pixels the circle's lines would be about 5 pixels high.
        FitCase{{"ArcBelowTheLegibleSize"}, Kind::Arc, QStringLiteral("Quazel arc text all round"),
                {{QStringLiteral("textArcRadius_iOS"), 200}, {QStringLiteral("locationUnits"), 1}}, 40, 40, false},
        // Letters of a tenth of the height on a bar 100 wide: a line per letter, taller than the image.
        FitCase{{"BannerTallerThanTheImage"}, Kind::Banner, QStringLiteral("Quazel banner"),
                {{QStringLiteral("locationUnits"), 0}, {QStringLiteral("textFontSize"), 10}, {QStringLiteral("textboxPadding"), 1}},
                100, 1200, true},
        // A vertical bar draws each line along it unbroken: a line longer than the image shrinks.
        FitCase{{"VerticalBannerLineLongerThanTheImage"}, Kind::Banner, QStringLiteral("A long line of banner text"),
                {{QStringLiteral("vertical"), 1}}, 800, 300, true},
        // The same bar at the right, on its fill: made smaller, it is placed again by its new
        // thickness, against the right edge.
        FitCase{{"VerticalBannerAtTheRightMadeSmaller"}, Kind::Banner, QStringLiteral("A long line of banner text"),
                {{QStringLiteral("vertical"), 1}, {QStringLiteral("location"), 2},
                 {QStringLiteral("backgroundColorRGBA"), kOpaqueBlue}},
                800, 300, true, Qt::RightEdge},
        // A bar 20 high at a quarter of its height has lines about 6 pixels high: drawn as the item
        // asks, since it lies inside the image.
        FitCase{{"BannerSmallButWhole"}, Kind::Banner, QStringLiteral("Quazel banner"),
                {{QStringLiteral("locationUnits"), 0}, {QStringLiteral("textFontSize"), 25}, {QStringLiteral("textboxPadding"), 10}},
                300, 20, true},
        // A line of 40-pixel letters along a vertical bar 60 high: made short enough for the bar,
        // its letters would be about 5 pixels high.
        FitCase{{"VerticalBannerShrunkBelowTheLegibleSize"}, Kind::Banner, QStringLiteral("A long line of banner text"),
                {{QStringLiteral("vertical"), 1}, {QStringLiteral("locationUnits"), 1}, {QStringLiteral("textFontSize"), 40},
                 {QStringLiteral("textboxPadding"), 2}},
                800, 60, false}),
    testing::PrintToStringParamName());
