/*
 * Draws single watermark items into bitmaps in memory and checks position, size and colour by the
 * pixels left there. An item is a map of settings that goes through preparation first and drawing
 * second; preparation fills the renderer with values such as padding, offset and graphic, which
 * some tests read directly. Ink is measured in device space with y pointing up, so expected
 * rectangles count from the bottom edge. The last tests draw all the kinds listed here with one
 * shared renderer and compare the result with fresh ones, so that state left over from an earlier
 * item shows.
 */
#include "RendererTestSupport.h"

#include "platform/graphics/CgContext.h"
#include "tests/engine/drawing/vector/BsvgWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>

using namespace qz;

using namespace renderertest;

namespace {

const QColor kRed(255, 0, 0);

// Vector art of the view size: one filled rectangle over the whole view, without stroke.
QByteArray squareArt(double width, double height, const QColor &fill = kRed)
{
    QPainterPath path;
    path.addRect(QRectF(0, 0, width, height));
    // The view has the rectangle's size and there is no stroke to stick out, so the ink bounds are
    // those of the placed art itself.
    return qz::test::bsvgPicture({qz::test::PicturePath{path, fill, std::nullopt, 0}}, QRectF(0, 0, width, height));
}

// Starts from an opaque item with offsets in pixels and lets the given values replace these
// defaults, because inserting an existing key overwrites it. A test can so switch to relative
// units with locationUnits 0.
QVariantMap vectorItem(const QByteArray &art, std::initializer_list<ItemValue> values = {})
{
    QVariantMap it = item({{"watermarkType_iOS", 4}, {"opacity", 1.0}, {"locationUnits", 1}, {"embedded-vector-art", art}});
    for (const auto &[key, value] : values)
        it.insert(QLatin1String(key), value);
    return it;
}

// The rectangles agree within one pixel on every edge (antialiased edges of art drawn at a
// fractional scale may half cover one more pixel).
void expectRectNear(const QRect &actual, const QRect &expected)
{
    // Each edge is checked by itself, so a failure names the one that is off.
    EXPECT_LE(std::abs(actual.left() - expected.left()), 1) << "left";
    EXPECT_LE(std::abs(actual.right() - expected.right()), 1) << "right";
    // QRect calls the smallest y its top, but y points up here, so this is the lower edge of the
    // ink; the next check is the upper one.
    EXPECT_LE(std::abs(actual.top() - expected.top()), 1) << "bottom";
    EXPECT_LE(std::abs(actual.bottom() - expected.bottom()), 1) << "top";
}

bool inkAt(const qz::CgContext &bitmap, double x, double y)
{
    // Fractions of a coordinate are cut off, and the faintest coverage counts as ink, unlike in
    // inkBounds, which asks for half.
    return qAlpha(bitmap.pixelAt(int(x), int(y))) > 0;
}

// The bounding box of the pixels at least half covered (device space, y up): the antialiased
// fringe of an edge is left out.
QRect inkBounds(const qz::CgContext &bitmap)
{
    // Starts empty: uniting an empty rectangle with a pixel gives just that pixel, and a bitmap
    // without ink leaves it empty.
    QRect r;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (qAlpha(bitmap.pixelAt(x, y)) >= 128)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

// ---- Vector art: tiling, scaling, padding --------------------------------------------------------

TEST(VectorArtTiles, BrickRowsOfTheHundredPixelExample)
{
    DrawWatermark renderer;
    // The pitch is 100 + 20 = 120. Eight tiles with seven gaps take 940 of the 1000 pixels, and
    // half of the remaining 60 is the start at 30. Four rows take 460 of 500, which gives the
    // start at 20. Odd rows are moved by half a pitch, 30 + 60 = 90, and lose the tile that would
    // no longer fit.
    auto bitmap = drawn(renderer, vectorItem(squareArt(100, 100), {{"repeat", true}, {"tileGap_iOS", 20}}), 1000, 500);

    // Rows at y 20, 140, 260, 380; even rows from x 30 in steps of 120 (8 tiles), odd rows from 90
    // (7 tiles). A tile's middle has ink, the gap after it and the place of a ninth (eighth) tile
    // have none.
    for (int row = 0; row < 4; ++row) {
        const double y = 20 + 120.0 * row;
        const bool odd = row % 2 == 1;
        const double x0 = odd ? 90 : 30;
        const int tiles = odd ? 7 : 8;
        for (int i = 0; i < tiles; ++i) {
            const double x = x0 + 120.0 * i;
            EXPECT_TRUE(inkAt(*bitmap, x + 50, y + 50)) << "row " << row << " tile " << i;
            // This point and the next lie one pixel inside two opposite corners, so a tile that is
            // too small or shifted is noticed although its middle has ink.
            EXPECT_TRUE(inkAt(*bitmap, x + 1, y + 1)) << "row " << row << " tile " << i;
            EXPECT_TRUE(inkAt(*bitmap, x + 98, y + 98)) << "row " << row << " tile " << i;
            // Ten pixels beyond the tile is the middle of the gap of 20.
            EXPECT_FALSE(inkAt(*bitmap, x + 110, y + 50)) << "row " << row << " gap " << i;
            EXPECT_FALSE(inkAt(*bitmap, x + 50, y - 10)) << "row " << row << " below " << i;
        }
        // In odd rows this is x 90 + 840 + 50 = 980, inside the image, where an eighth tile would
        // be cut by the edge at 1000.
        EXPECT_FALSE(inkAt(*bitmap, x0 + 120.0 * tiles + 50, y + 50)) << "row " << row;
        // In odd rows this is x 20, the space the half step leaves free on the left.
        EXPECT_FALSE(inkAt(*bitmap, x0 - 70, y + 50)) << "row " << row;
    }
    expectRectNear(inkBounds(*bitmap), QRect(30, 20, 940, 460));
}

TEST(VectorArtTiles, ColumnsCountTheGapOnce)
{
    // An area 950 wide: (950 + 20) / 120 = 8 columns for vector art.
    DrawWatermark renderer;
    // The offset of 25 is taken off on both sides, which leaves 950 of the 1000 pixels. Without
    // the gap added to the width, 950 / 120 would give only 7 columns. The height of 130 has room
    // for one row, with 15 pixels below and above it.
    auto bitmap = drawn(renderer, vectorItem(squareArt(100, 100), {{"repeat", true}, {"tileGap_iOS", 20}, {"offsetX", 25}}),
                        1000, 130);
    // One row; leftover 950 - 940 = 10, so the first tile starts at 25 + 5.
    expectRectNear(inkBounds(*bitmap), QRect(30, 15, 940, 100));
}

TEST(VectorArtTiles, APitchOfZeroOrLessDrawsNothingAndSaysSo)
{
    DrawWatermark renderer;
    qz::test::LogCapture log;
    // A gap of -100 cancels the tile's width of 100, so the pitch is 0 and no step would ever lead
    // to the next tile.
    auto bitmap = drawn(renderer, vectorItem(squareArt(100, 100), {{"repeat", true}, {"tileGap_iOS", -100}}), 300, 300);
    EXPECT_EQ(inkCount(*bitmap), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("are not drawn")));
}

TEST(VectorArtScale, FitsAShareOfTheImageWidth)
{
    DrawWatermark renderer;
    // Half of the width of 2000 is 1000, so the art grows by 1000 / 400 = 2.5 to 1000 x 500.
    // Centred, that leaves 500 on the left and 250 below.
    auto bitmap = drawn(renderer, vectorItem(squareArt(400, 200), {{"scale", 50}, {"scaleType", 1}, {"location", 4}}),
                        2000, 1000);
    expectRectNear(inkBounds(*bitmap), QRect(500, 250, 1000, 500));
}

TEST(VectorArtScale, AHundredPercentFitsTheWholeImage)
{
    // The same item serves both blocks; only the renderer's setting for keeping art inside the
    // image differs.
    const QVariantMap art = vectorItem(squareArt(400, 200), {{"scale", 100}, {"scaleType", 2}, {"location", 4}});
    {
        // Height fit: 300 / 200 = 1.5, so 600 x 300, wider than the image.
        DrawWatermark renderer;
        // With this off, the art may be larger than the image and is cut at its edges: 600 pixels
        // centred on 400 begin at -100, so the ink covers the full width.
        renderer.driver().setFitsIntoImage(false);
        auto bitmap = drawn(renderer, art, 400, 300);
        expectRectNear(inkBounds(*bitmap), QRect(0, 0, 400, 300));
        EXPECT_TRUE(inkAt(*bitmap, 0, 0));
    }
    {
        // Kept whole: as wide as the image, 400 x 200, in the middle.
        DrawWatermark renderer;
        // Here the renderer keeps its default. The width sets the limit, 400 / 400 = 1, and the
        // height of 200 leaves 50 pixels below and above.
        auto bitmap = drawn(renderer, art, 400, 300);
        expectRectNear(inkBounds(*bitmap), QRect(0, 50, 400, 200));
        // Art made smaller to fit is still drawn, so no lack of room is reported.
        EXPECT_TRUE(renderer.itemNoRoom().isEmpty());
    }
}

TEST(VectorArtScale, ArtThatWouldBeLessThanAPixelHighWhenItFitsIsLeftOutAndSaysSo)
{
    // 2000 x 2 on an image 100 wide: made as wide as the image it would be a tenth of a pixel high.
    DrawWatermark renderer;
    auto bitmap = drawn(renderer, vectorItem(squareArt(2000, 2), {{"location", 4}}), 100, 100);
    EXPECT_EQ(inkCount(*bitmap), 0);
    // The item is left out without ink, so this text is what tells the caller why.
    EXPECT_FALSE(renderer.itemNoRoom().isEmpty());
}

TEST(VectorArtScale, ArtWithoutSizeDrawsNothing)
{
    DrawWatermark renderer;
    qz::test::LogCapture log;
    // Half of the image's width is 100, and the scale for it would be 100 / 0, so art without a
    // width has to be stopped before scaling.
    auto bitmap = drawn(renderer, vectorItem(squareArt(0, 100), {{"scale", 50}, {"scaleType", 1}}), 200, 200);
    EXPECT_EQ(inkCount(*bitmap), 0);
}

TEST(VectorArtPlacement, RelativePaddingMakesTheBoxLargerAndTheArtSitsInside)
{
    // Padding 5 % of 2000 = 100: the box is 200 larger, the art 100 inside its top-left corner.
    DrawWatermark renderer;
    // Location 0 is the top left corner. With y pointing up, the art's lower edge is at 1000 - 100
    // - 200 = 700.
    auto bitmap = drawn(renderer, vectorItem(squareArt(300, 200), {{"locationUnits", 0}, {"textboxPadding", 5}, {"location", 0}}),
                        2000, 1000);
    expectRectNear(inkBounds(*bitmap), QRect(100, 1000 - 100 - 200, 300, 200));
    // The renderer holds the padding already turned into pixels, not the 5 percent of the item.
    EXPECT_DOUBLE_EQ(renderer.padding, 100.0);
}

TEST(VectorArtPlacement, RelativeAndPixelOffsets)
{
    DrawWatermark renderer;
    // In relative units the offset is a share of the width: 10 percent of 2000 is 200.
    auto bitmap = drawn(renderer, vectorItem(squareArt(50, 50), {{"locationUnits", 0}, {"offsetX", 10}, {"location", 6}}),
                        2000, 400);
    EXPECT_DOUBLE_EQ(renderer.offsetPT.x(), 200.0);
    EXPECT_NEAR(inkBounds(*bitmap).left(), 200, 1);
    // The same renderer is used again, so the 200 from before must be replaced by the plain 10
    // pixels and not kept or added to.
    bitmap = drawn(renderer, vectorItem(squareArt(50, 50), {{"locationUnits", 1}, {"offsetX", 10}, {"location", 6}}), 2000, 400);
    EXPECT_DOUBLE_EQ(renderer.offsetPT.x(), 10.0);
    EXPECT_NEAR(inkBounds(*bitmap).left(), 10, 1);
}

TEST(VectorArtData, DataThatDoesNotParseIsLoggedAndNotDrawn)
{
    DrawWatermark renderer;
    qz::test::LogCapture log;
    auto bitmap = drawn(renderer, vectorItem(QByteArray("not vector art at all")), 100, 100);
    EXPECT_EQ(inkCount(*bitmap), 0);
    // The message is matched up to the code's place, so the test does not depend on which error
    // number the parser gives.
    EXPECT_TRUE(log.contains(QStringLiteral("vector graphics data error rc=")));
}

TEST(VectorArtData, AMonochromeStrokeWithAlphaZeroIsDrawnOpaque)
{
    QPainterPath path;
    path.addRect(QRectF(10, 10, 80, 80));
    qz::test::BsvgWriter w;
    // The path has a black stroke 6 wide and no fill, so any ink in the bitmap comes from the
    // stroke.
    const QByteArray art = qz::test::bsvgPicture({qz::test::PicturePath{path, std::nullopt, QColor(Qt::black), 6}},
                                                 QRectF(0, 0, 100, 100));
    DrawWatermark renderer;
    QVariantMap it = vectorItem(art, {{"location", 4}});
    // This colour replaces the art's black. If its alpha of 0 were taken over too, the stroke
    // would be invisible and the count below would be 0.
    it.insert(QStringLiteral("foregroundColorRGBA"), colorText(QColor(0, 0, 255, 0)));
    auto bitmap = drawn(renderer, it, 100, 100);
    EXPECT_GT(inkCount(*bitmap), 0);
}

// ---- Text kinds ---------------------------------------------------------------------------------------

TEST(BannerText, RelativeFontSizeIsAShareOfTheHeightInsideThePaddings)
{
    DrawWatermark renderer;
    // The padding is 2 percent of the height, 1000 x 0.02 = 20. Taken off above and below it
    // leaves 960, and 10 percent of that is the font size of 96.
    drawn(renderer,
          item({{"watermarkType_iOS", 12}, {"opacity", 1.0}, {"locationUnits", 0}, {"textboxPadding", 2},
                {"textFontSize", 10}, {"string_UTF8TEXT", QStringLiteral("Banner")}}),
          600, 1000);
    ASSERT_NE(renderer.bar(), nullptr);
    EXPECT_FLOAT_EQ(renderer.bar()->textboxPadding(), 20.0f);
    EXPECT_FLOAT_EQ(renderer.bar()->fontSize(), 96.0f);
}

TEST(ArcText, RelativeFontSizeIsAShareOfTheShorterSide)
{
    DrawWatermark renderer;
    // The shorter side is the height of 200, and 5 percent of it is 10; the width would give 15.
    drawn(renderer,
          item({{"watermarkType_iOS", 2}, {"opacity", 1.0}, {"locationUnits", 0}, {"textFontSize", 5},
                {"textFontName", QStringLiteral("Helvetica")},
                {"string_UTF8TEXT", QStringLiteral("Arc")}}),
          300, 200);
    ASSERT_NE(renderer.arc(), nullptr);
    // The same share of a 3000 x 2000 image would be 100.
    EXPECT_FLOAT_EQ(renderer.arc()->fontSize(), 10.0f);
}

TEST(ArcText, TilesOfNoPitchAreNotDrawnAndSaySo)
{
    DrawWatermark renderer;
    qz::test::LogCapture log;
    // The negative gap is far larger than a short text of size 12, so the pitch is below zero
    // whatever the exact size of the arc.
    auto bitmap = drawn(renderer,
                        item({{"watermarkType_iOS", 2}, {"opacity", 1.0}, {"locationUnits", 1}, {"textFontSize", 12},
                              {"textFontName", QStringLiteral("Helvetica")}, {"string_UTF8TEXT", QStringLiteral("Arc")},
                              {"repeat", true}, {"tileGap_iOS", -5000}}),
                        300, 200);
    EXPECT_EQ(inkCount(*bitmap), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("are not drawn")));
}

TEST(EmbossedText, HasALightRimOnOneSideAndADarkOneOnTheOther)
{
    auto bitmap = qz::CgContext::createBitmap(400, 200);
    // Ground and letters are both middle grey, so the letters' faces blend in and what stands out
    // lighter or darker is the rims.
    bitmap->setRGBFillColor(0.5, 0.5, 0.5, 1);
    bitmap->fillRect(QRectF(0, 0, 400, 200));
    const QVariantMap it = item({{"watermarkType_iOS", 1}, {"opacity", 1.0}, {"location", 4}, {"locationUnits", 1},
                                 {"effect", 6}, {"textFontSize", 72}, {"string_UTF8TEXT", QStringLiteral("III")},
                                 {"dropshadowColorRGBA", colorText(QColor(0, 0, 0))},
                                 {"foregroundColorRGBA", colorText(QColor(128, 128, 128))}});
    DrawWatermark renderer;
    // Prepared and drawn in separate steps because the item has to go onto the grey bitmap filled
    // above.
    ASSERT_TRUE(prepare(renderer, it));
    draw(renderer, *bitmap, it);
    // The embossed text passes through a graphic the renderer holds, even though the item is a
    // text.
    EXPECT_FALSE(renderer.watermarkGraphic.isNull());

    // Sums of the y positions; divided by the counts they give the mean height of each rim.
    double lightY = 0, darkY = 0;
    int light = 0, dark = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            const int grey = qGray(bitmap->pixelAt(x, y));
            // The limits of 160 and 96 lie 32 on either side of the grey of 128, which keeps
            // rounding and faint edges out of both counts.
            if (grey > 160) {
                lightY += y;
                ++light;
            } else if (grey < 96) {
                darkY += y;
                ++dark;
            }
        }
    }
    // Enough pixels of each kind must be found before the means are formed, which also rules out a
    // division by zero.
    ASSERT_GT(light, 20);
    ASSERT_GT(dark, 20);
    // The two rims lie on different sides of the letters.
    EXPECT_GT(std::abs(lightY / light - darkY / dark), 0.5);
}

TEST(TextItems, ATextItemWithoutTextDrawsNoGraphicLeftFromBefore)
{
    DrawWatermark renderer;
    const QString path = writeGraphic(QStringLiteral("earlier.png"), square(40, kRed));
    // Leaves a loaded graphic in the renderer, and the ink check makes sure that there is
    // something to be left over.
    auto first = drawn(renderer, graphicItem(path), 100, 100);
    ASSERT_GT(inkCount(*first), 0);
    // The item has no text at all, so any ink in the second bitmap could only come from the
    // earlier graphic.
    const QVariantMap empty = item({{"watermarkType_iOS", 1}, {"opacity", 1.0}, {"location", 4}});
    auto second = qz::CgContext::createBitmap(100, 100);
    ASSERT_TRUE(prepare(renderer, empty));
    draw(renderer, *second, empty);
    EXPECT_EQ(inkCount(*second), 0);
}

// ---- Context set-up ---------------------------------------------------------------------------------

struct ShadowCase : qz::test::NamedCase {
    // In degrees, clockwise from straight up: the offset is the distance times sine for x and
    // times cosine for y. With 90 and 10 this gives (10, 0), with 180 and 4 it gives (0, -4).
    double direction;
    double distance;
    QSizeF offset;
};

class DropShadow : public ::testing::TestWithParam<ShadowCase>
{
};

TEST_P(DropShadow, DirectionZeroPointsUp)
{
    DrawWatermark renderer;
    // The values are set on the renderer directly, so the set-up of the shadow is tested without
    // an item or its preparation.
    renderer.dropshadowDirection = GetParam().direction;
    renderer.shadowOffset = GetParam().distance;
    renderer.dropshadowRadius = 3;
    renderer.dropshadowColor = QColor(0, 0, 0, 200);
    auto bitmap = qz::CgContext::createBitmap(10, 10);
    renderer.setupDropShadow(bitmap.get());
    // The tolerance is for sine and cosine, which do not give an exact 0 at 90 or 180 degrees.
    EXPECT_NEAR(renderer.myShadowOffset.width(), GetParam().offset.width(), 1e-5);
    EXPECT_NEAR(renderer.myShadowOffset.height(), GetParam().offset.height(), 1e-5);
    EXPECT_NEAR(bitmap->shadow().offset().width(), GetParam().offset.width(), 1e-5);
    EXPECT_NEAR(bitmap->shadow().offset().height(), GetParam().offset.height(), 1e-5);
    // A distance of 0 means no shadow: the context's colour stays invalid although the renderer
    // has one set.
    EXPECT_EQ(bitmap->shadow().color().isValid(), GetParam().distance != 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, DropShadow,
                         ::testing::Values(ShadowCase{"Up", 0, 10, QSizeF(0, 10)},
                                           ShadowCase{"Right", 90, 10, QSizeF(10, 0)},
                                           ShadowCase{"Down", 180, 4, QSizeF(0, -4)},
                                           ShadowCase{"None", 45, 0, QSizeF(0, 0)}));

TEST(WaterMarkEffect, SetsBlendModeAndTextMode)
{
    DrawWatermark renderer;
    auto bitmap = qz::CgContext::createBitmap(10, 10);
    // The number 1014 has to arrive as Multiply and effect 4 as filled and stroked text.
    renderer.blendMode = 1014;
    renderer.effect = 4;
    renderer.setupWaterMarkEffect(bitmap.get());
    EXPECT_EQ(bitmap->blendMode(), qz::CgBlendMode::Multiply);
    EXPECT_EQ(bitmap->textDrawingMode(), qz::CgTextDrawingMode::FillStroke);
    // The second call on the same context shows that both modes are set back and not left from the
    // item before.
    renderer.blendMode = 1000;
    renderer.effect = 0;
    renderer.setupWaterMarkEffect(bitmap.get());
    EXPECT_EQ(bitmap->blendMode(), qz::CgBlendMode::Normal);
    EXPECT_EQ(bitmap->textDrawingMode(), qz::CgTextDrawingMode::Fill);

    qz::test::LogCapture log;
    // Without a context the call must return after logging instead of using the null pointer.
    renderer.setupWaterMarkEffect(nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("myBitmapContext is")));
}

TEST(SharpenFilter, IsMadeOnceWithRadiusHundred)
{
    DrawWatermark renderer;
    // The filter does not exist until it is asked for.
    EXPECT_FALSE(renderer.sharpenFilter);
    renderer.loadCoreEfects();
    ASSERT_TRUE(renderer.sharpenFilter);
    EXPECT_DOUBLE_EQ(renderer.sharpenFilter->inputRadius, 100.0);
    EXPECT_DOUBLE_EQ(renderer.sharpenValue, 100.0);
    // Changed on purpose: a second load that made a new filter would bring the radius back to 100.
    renderer.sharpenFilter->inputRadius = 3;
    renderer.loadCoreEfects();
    EXPECT_DOUBLE_EQ(renderer.sharpenFilter->inputRadius, 3.0);
}

// ---- Every kind in one sequence ------------------------------------------------------------------------

QList<QVariantMap> everyKind()
{
    // The items differ in blend mode, shadow, rotation, opacity and effect, so a setting that one
    // of them leaves behind would alter a later one that does not set it.
    const QString graphic = writeGraphic(QStringLiteral("every-kind.png"), square(24, QColor(0, 160, 0)));
    const QString shadow = colorText(QColor(0, 0, 0, 200));
    return {
        item({{"watermarkType_iOS", 1}, {"opacity", 0.8}, {"location", 0}, {"locationUnits", 1}, {"offsetX", 5},
              {"offsetY", 5}, {"string_UTF8TEXT", QStringLiteral("Text")}, {"textFontSize", 24}, {"CGBlendMode", 1014},
              {"dropshadow", 4}, {"dropshadowRadius", 2}, {"dropshadowColorRGBA", shadow}, {"rotation", 10}}),
        item({{"watermarkType_iOS", 2}, {"opacity", 1.0}, {"location", 2}, {"locationUnits", 1},
              {"string_UTF8TEXT", QStringLiteral("Arc text")}, {"textFontName", QStringLiteral("Helvetica")},
              {"textFontSize", 18}, {"textArcRadius_iOS", 50}, {"dropshadow", 3},
              {"dropshadowColorRGBA", shadow}, {"CGBlendMode", 1003}}),
        item({{"watermarkType_iOS", 12}, {"opacity", 1.0}, {"location", 7}, {"locationUnits", 1},
              {"string_UTF8TEXT", QStringLiteral("Banner")}, {"textFontSize", 16}, {"backgroundColorRGBA", shadow}}),
        graphicItem(graphic),
        item({{"watermarkType_iOS", 6}, {"opacity", 0.7}, {"location", 8}, {"locationUnits", 1}, {"effect", 9}}),
        vectorItem(squareArt(30, 20, QColor(0, 0, 200)), {{"location", 6}, {"rotation", 30}, {"opacity", 0.6}}),
        item({{"watermarkType_iOS", 5}, {"opacity", 1.0}, {"borderTypeInd", 0}, {"lineWidth", 4},
              {"lineColorStartRGBA", colorText(QColor(200, 0, 0))}}),
        item({{"watermarkType_iOS", 13}, {"opacity", 1.0}, {"lineWidth", 2}, {"lineColorStartRGBA", colorText(QColor(0, 0, 0))}}),
    };
}

// A QR code's graphic comes from the document; the others are loaded by preparation.
QImage graphicFor(const QVariantMap &it)
{
    // Kind 6 gets its graphic handed in; for the others the null image leaves the loading to
    // preparation.
    return it.value(QStringLiteral("watermarkType_iOS")).toInt() == 6 ? square(16, QColor(0, 0, 0)) : QImage();
}

TEST(EveryKind, DrawnInOneSequenceEqualsEachDrawnByAFreshRenderer)
{
    const QList<QVariantMap> items = everyKind();
    // Both bitmaps receive the items in the same order, so overlaps and blending are alike and a
    // difference can only come from what the shared renderer carries along.
    auto together = qz::CgContext::createBitmap(320, 240);
    auto apart = qz::CgContext::createBitmap(320, 240);
    DrawWatermark shared;
    for (const QVariantMap &it : items) {
        // Each item is prepared directly before it is drawn, because the renderer holds the values
        // of one item at a time.
        ASSERT_TRUE(prepare(shared, it, graphicFor(it))) << qPrintable(it.value(QStringLiteral("watermarkType_iOS")).toString());
        draw(shared, *together, it);
        DrawWatermark fresh;
        ASSERT_TRUE(prepare(fresh, it, graphicFor(it)));
        draw(fresh, *apart, it);
    }
    // Two blank bitmaps would be equal as well, so a fair amount of ink is asked for first.
    EXPECT_GT(inkCount(*together), 1000);
    // Compared pixel for pixel without tolerance, since both sides go through the same drawing
    // code.
    EXPECT_EQ(together->bitmap(), apart->bitmap());
}

TEST(EveryKind, EachKindLeavesInk)
{
    for (const QVariantMap &it : everyKind()) {
        // A new renderer and an empty bitmap for each kind, so a kind that draws nothing cannot
        // hide behind the ink of another.
        DrawWatermark renderer;
        auto bitmap = qz::CgContext::createBitmap(320, 240);
        ASSERT_TRUE(prepare(renderer, it, graphicFor(it)));
        draw(renderer, *bitmap, it);
        EXPECT_GT(inkCount(*bitmap), 20) << "kind " << it.value(QStringLiteral("watermarkType_iOS")).toInt();
    }
}

} // namespace
