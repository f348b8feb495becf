// The image drawer: sizes and places a bitmap once or tiles it, checked on the pixels of real
// bitmaps (origin bottom left, y up).

#include "ItemTestSupport.h"

#include "engine/drawing/GraphicDraw.h"
#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/drawing/StandardDrawerFactories.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PixelMeasures.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <algorithm>
#include <map>
#include <vector>

using namespace qz;

using qz::test::connectedAreas;
using qz::test::inkBounds;
using qz::test::LogCapture;

namespace {

constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kGreen = 0xff00ff00u;
constexpr QRgb kBlue = 0xff0000ffu;

QVariantMap item(std::initializer_list<drawingtest::ItemValue> values)
{
    return drawingtest::withValues({{QStringLiteral("watermarkType_iOS"), 3},
                                    {QStringLiteral("opacity"), 1},
                                    {QStringLiteral("locationUnits"), 1}},
                                   values);
}

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

struct Drawn {
    GraphicDraw drawer;
    std::unique_ptr<qz::CgContext> context;
    bool result = false;
};

// Drawn on a canvas of the image's size; fits off draws the item exactly where it says.
std::unique_ptr<Drawn> draw(const QVariantMap &values, const QImage &graphic, QSize canvas, bool fits = true)
{
    auto d = std::make_unique<Drawn>();
    d->context = qz::CgContext::createBitmap(canvas.width(), canvas.height());
    d->drawer.setFitsIntoImage(fits);
    d->drawer.wmk4LoadObjectWithGraphics(values, graphic);
    d->result = d->drawer.imageWatermark(d->context.get(), QRectF(QPointF(0, 0), canvas));
    return d;
}

} // namespace

// A 200 x 100 image on 1000 x 500 with offsets (10, 10), unscaled: its box lands on the grid and
// the image fills exactly its own pixel size there.
TEST(GraphicDrawPlacement, ImageLandsOnTheGrid)
{
    struct Case {
        const char *name;
        int location;
        int rotation;
        bool fits;
        QPointF origin;
        QRect painted; // device space, y up
    };
    const Case cases[] = {
        {"bottom right", 8, 0, true, {790, 10}, {790, 10, 200, 100}},
        {"top left", 0, 0, true, {10, 390}, {10, 390, 200, 100}},
        {"centre ignores offsets", 4, 0, true, {400, 200}, {400, 200, 200, 100}},
        // A quarter turn swaps the box's sides for the placement, though the picture turns about
        // its box's own centre: placed as the item says, it sticks out 40 pixels right and below.
        {"bottom right, turned", 8, 90, false, {890, 10}, {}},
        // Kept whole, it moves in by those 40 pixels, into the corner.
        {"bottom right, turned, kept whole", 8, 90, true, {850, 50}, {900, 0, 100, 200}},
    };
    for (const Case &c : cases) {
        auto d = draw(item({{"location", c.location}, {"offsetX", 10}, {"offsetY", 10}, {"rotation", c.rotation}}),
                      filled(200, 100, kRed), QSize(1000, 500), c.fits);
        ASSERT_TRUE(d->result) << c.name;
        // (A quarter turn in single precision leaves a millionth of a pixel.)
        EXPECT_NEAR(d->drawer.location().x(), c.origin.x(), 1e-3) << c.name;
        EXPECT_NEAR(d->drawer.location().y(), c.origin.y(), 1e-3) << c.name;
        EXPECT_EQ(d->drawer.boarderRect(), QRectF(0, 0, 200, 100)) << c.name;
        if (c.painted.isEmpty())
            continue;
        EXPECT_EQ(inkBounds(*d->context), c.painted) << c.name;
        const QPoint inside = c.painted.topLeft() + QPoint(1, 1);
        EXPECT_EQ(d->context->pixelAt(inside.x(), inside.y()), kRed) << c.name;
        EXPECT_EQ(d->context->pixelAt(c.painted.right() - 1, c.painted.bottom() - 1), kRed) << c.name;
    }
}

// The image is drawn upright in the y-up context and follows the stored flips and the rotation.
TEST(GraphicDrawPlacement, UprightFlippedAndTurned)
{
    // Top half red, bottom half green, the two left columns blue.
    QImage graphic = filled(40, 20, kRed);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            graphic.setPixel(x, y, x < 2 ? kBlue : y < 10 ? kRed : kGreen);

    struct Case {
        const char *name;
        QVariantMap extra;
        QRgb leftTop, middleTop, middleBottom, rightTop;
    };
    const Case cases[] = {
        {"plain", {}, kBlue, kRed, kGreen, kRed},
        {"vertical flip", {{QStringLiteral("vFlip_iOS"), true}}, kBlue, kGreen, kRed, kGreen},
        {"horizontal flip", {{QStringLiteral("hFlip_iOS"), true}}, kRed, kRed, kGreen, kBlue},
        {"flip stored as a number", {{QStringLiteral("vFlip_iOS"), 1}}, kBlue, kRed, kGreen, kRed},
        {"half turn", {{QStringLiteral("rotation"), 180}}, kGreen, kGreen, kRed, kBlue},
    };
    for (const Case &c : cases) {
        QVariantMap values = item({{"location", 4}});
        values.insert(c.extra);
        auto d = draw(values, graphic, QSize(100, 100));
        // The image covers x 30..69 and y 40..59 of the canvas.
        EXPECT_EQ(d->context->pixelAt(31, 55), c.leftTop) << c.name;
        EXPECT_EQ(d->context->pixelAt(50, 55), c.middleTop) << c.name;
        EXPECT_EQ(d->context->pixelAt(50, 44), c.middleBottom) << c.name;
        EXPECT_EQ(d->context->pixelAt(68, 55), c.rightTop) << c.name;
    }
}

TEST(GraphicDrawLayout, ScaledToAShareOfTheImage)
{
    struct Case {
        const char *name;
        QVariantMap values;
        QSizeF canvas;
        double factor;
        QRectF content;
        QSizeF layer;
    };
    const Case cases[] = {
        {"half the width enlarges", item({{"scale", 50}, {"scaleType", 1}}), {1000, 500}, 2.5, {0, 0, 500, 250},
         {500, 250}},
        {"half the height", item({{"scale", 50}, {"scaleType", 2}}), {1000, 500}, 2.5, {0, 0, 500, 250}, {500, 250}},
        {"frame and padding leave a margin",
         item({{"scale", 50}, {"scaleType", 1}, {"frameThickness", 4}, {"textboxPadding", 3}}),
         {1000, 500},
         2.43,
         {0, 0, 486, 243},
         {496, 253}},
        // Turned a quarter on a portrait image, the height share is measured across.
        {"quarter turn on a portrait", item({{"scale", 50}, {"scaleType", 2}, {"rotation", 90}}), {500, 1000}, 2.5,
         {0, 0, 500, 250}, {500, 250}},
        // 100 % takes the output size as it is: 999.5 / 200, not 1000 / 200.
        {"whole width, unrounded", item({{"scale", 100}, {"scaleType", 1}}), {999.5, 500}, 4.9975,
         {0, 0, 1000, 500}, {1000, 500}},
    };
    for (const Case &c : cases) {
        GraphicDraw d;
        d.wmk4LoadObjectWithGraphics(c.values, filled(200, 100, kRed));
        auto ctx = qz::CgContext::createBitmap(10, 10);
        ASSERT_TRUE(d.calulateGraphicLayoutScaled(ctx.get(), QRectF(QPointF(0, 0), c.canvas))) << c.name;
        EXPECT_NEAR(d.scaleResizing(), c.factor, 1e-9) << c.name;
        EXPECT_EQ(d.watermarkImageRect(), c.content) << c.name;
        EXPECT_EQ(d.layerSize(), c.layer) << c.name;
    }
}

// The shadow offset is part of the content: an offset down and to the left draws the image
// smaller than its own size.
TEST(GraphicDrawLayout, ShadowOffsetResizesTheContent)
{
    GraphicDraw d;
    d.wmk4LoadObjectWithGraphics(item({{"frameThickness", 2}, {"textboxPadding", 1.5}}), filled(200, 100, kRed));
    d.setMyShadowOffset(QSizeF(-5, -5));
    ASSERT_TRUE(d.calulateGraphicLayout(nullptr, QRectF(0, 0, 1000, 500)));
    EXPECT_EQ(d.watermarkImageRect(), QRectF(0, 0, 195, 95));
    EXPECT_EQ(d.layerSize(), QSizeF(200, 100));
    EXPECT_EQ(d.boarderRect(), QRectF(0, 0, 200, 100));

    // Drawn with a shadow cast straight down by 5: the image is squeezed to 95 rows.
    auto drawn = draw(item({{"location", 6}, {"dropshadow", 5}, {"dropshadowDirection", 180}}), filled(200, 100, kRed),
                      QSize(300, 200));
    EXPECT_EQ(drawn->context->pixelAt(100, 94), kRed);
    EXPECT_EQ(qAlpha(drawn->context->pixelAt(100, 96)), 0);
}

// 90 x 40 tiles with a gap of 10 over 1000 x 500: steps of 100 x 50, ten rows; the bottom row
// starts half a step in at x 55 and holds 9 tiles, the next starts at x 5 and holds 10.
TEST(GraphicDrawTiling, BrickPatternOverTheWholeImage)
{
    auto d = draw(item({{"repeat", true}, {"tileGap_iOS", 10}, {"location", 8}}), filled(90, 40, kRed), QSize(1000, 500));
    ASSERT_TRUE(d->result);
    const QList<QRect> areas = connectedAreas(*d->context);
    const std::vector<QRect> tiles(areas.begin(), areas.end());
    ASSERT_EQ(tiles.size(), 95u);
    std::map<int, std::vector<int>> rows;
    for (const QRect &t : tiles) {
        EXPECT_EQ(t.size(), QSize(90, 40));
        rows[t.y()].push_back(t.x());
    }
    ASSERT_EQ(rows.size(), 10u);
    int index = 0;
    for (auto &[y, xs] : rows) {
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(y, 5 + 50 * index);
        EXPECT_EQ(xs.front(), index % 2 == 0 ? 55 : 5) << "row " << index;
        EXPECT_EQ(int(xs.size()), index % 2 == 0 ? 9 : 10) << "row " << index;
        ++index;
    }
}

// Offsets are margins on both sides whatever the units; a tile larger than the image is made as
// large as the image allows.
TEST(GraphicDrawTiling, OffsetsAreMarginsAndATileLargerThanTheAreaShrinksIntoIt)
{
    auto d = draw(item({{"repeat", true}, {"tileGap_iOS", 10}, {"offsetX", 100}, {"offsetY", 50}, {"locationUnits", 0}}),
                  filled(90, 40, kRed), QSize(1000, 500));
    const QRect painted = inkBounds(*d->context);
    EXPECT_GE(painted.left(), 100);
    EXPECT_GE(painted.top(), 50);
    EXPECT_LE(painted.right(), 899);
    EXPECT_LE(painted.bottom(), 449);

    // A tile larger than the image is drawn smaller, whole inside it, rather than left out: as
    // large as the image allows (its height), every shifted row moved back inside.
    auto shrunk = draw(item({{"repeat", true}}), filled(90, 40, kRed), QSize(80, 30));
    EXPECT_TRUE(shrunk->result);
    const QRect tiles = inkBounds(*shrunk->context);
    ASSERT_FALSE(tiles.isEmpty());
    EXPECT_TRUE(QRect(0, 0, 80, 30).contains(tiles));
    EXPECT_EQ(shrunk->drawer.watermarkImageRect().height(), 30.0);
    EXPECT_NEAR(shrunk->drawer.watermarkImageRect().width() / shrunk->drawer.watermarkImageRect().height(), 90.0 / 40.0,
                0.3)
        << "the tile keeps its proportions";
}

// A transparent background with a frame of 3: only the frame ring around the box and the image
// itself are painted; the padding between them stays clear.
TEST(GraphicDrawBox, TransparentBackgroundLeavesOnlyTheFrameRing)
{
    auto d = draw(item({{"location", 6},
                        {"frameThickness", 3},
                        {"textboxPadding", 5},
                        {"borderColorRGBA", QStringLiteral("RGBA:0,0,1,1")},
                        {"backgroundColorRGBA", QStringLiteral("RGBA:1,1,0,0")}}),
                  filled(20, 20, kRed), QSize(60, 60));
    ASSERT_TRUE(d->drawer.useBackground());
    EXPECT_EQ(d->drawer.boarderRect(), QRectF(0, 0, 33, 33));
    // Box from 1.5 to 34.5; the ring is 3 wide about its edge, the image sits 6.5 inside it.
    struct Probe {
        int x;
        QRgb colour;
    };
    for (const Probe &p : {Probe{1, kBlue}, Probe{5, 0}, Probe{8, kRed}, Probe{27, kRed}, Probe{30, 0}, Probe{34, kBlue},
                           Probe{37, 0}}) {
        EXPECT_EQ(d->context->pixelAt(p.x, 18), p.colour) << "x " << p.x;
        EXPECT_EQ(d->context->pixelAt(18, p.x), p.colour) << "y " << p.x;
    }
}

TEST(GraphicDrawFailures, NoImageOrNoContext)
{
    GraphicDraw d;
    d.wmk4LoadObjectWithGraphics(item({}), QImage());
    auto ctx = qz::CgContext::createBitmap(50, 50);
    EXPECT_FALSE(d.imageWatermark(ctx.get(), QRectF(0, 0, 50, 50)));
    EXPECT_EQ(d.boarderRect(), QRectF(0, 0, 1, 1));
    EXPECT_TRUE(inkBounds(*ctx).isEmpty());

    LogCapture log;
    d.setWatermarkGraphic(filled(5, 5, kRed));
    EXPECT_FALSE(d.imageWatermark(nullptr, QRectF(0, 0, 50, 50)));
    EXPECT_TRUE(log.contains(QStringLiteral("myBitmapContext is (null)!")));
    d.drawInContext(ctx.get());
    EXPECT_TRUE(log.contains(QStringLiteral("GraphicDraw - drawInContext:  Not used ")));
    EXPECT_TRUE(inkBounds(*ctx).isEmpty());
}

// The standard drawers of the item driver draw graphic items with the image drawer.
TEST(GraphicDrawDriver, GraphicItemsReachTheImageDrawer)
{
    const QString path = qz::test::homePath() + QStringLiteral("/logo.png");
    ASSERT_TRUE(filled(30, 20, kRed).save(path, "PNG"));
    ItemDrawingDriver driver(standardDrawerFactories());
    const QVariantMap it = item({{"graphicsPath", path}, {"location", 2}});
    ASSERT_TRUE(driver.preloadSelectedWatermarkItem(it));
    ASSERT_NE(dynamic_cast<GraphicDraw *>(driver.bitmapGraphic()), nullptr);
    auto ctx = qz::CgContext::createBitmap(100, 80);
    driver.processOneWMKObject(QRectF(0, 0, 100, 80), ctx.get(), it);
    EXPECT_EQ(inkBounds(*ctx), QRect(70, 60, 30, 20));
}
