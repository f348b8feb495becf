// The banner text drawer: loading with its defaults, the bar the layout makes (horizontal and
// vertical, and a bar without room inside its padding), the fill, the paragraph of a horizontal
// bar, the characters of a vertical bar with their turn, stacking and line alignment, the item
// writer, and drawing through the item driver as the renderer does. What the banner shares with
// the arc (text shadow, grapheme clusters, percent offsets) is tested in ArcAndBannerTest.cpp.

#include "ArcBannerTestSupport.h"

#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/drawing/StandardDrawerFactories.h"
#include "engine/drawing/barTextDraw.h"
#include "platform/core/DebugLog.h"
#include "platform/graphics/CgContext.h"
#include "platform/typesetter/Framesetter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <optional>

using namespace qz;

using qz::test::LogCapture;
using namespace arcbannertest;

namespace {

std::unique_ptr<barTextDraw> laidOut(const QVariantMap &values, float width = 800, float height = 600)
{
    return laidOutDrawer<barTextDraw>(values, width, height);
}

double lineHeightOf(const barTextDraw &d)
{
    return qz::measuredSize(QStringLiteral("Banner"), d.richStrAttributes()).height();
}

// The ink of the columns [x0, x1] (y up).
Ink columnsInk(const qz::CgContext &c, int x0, int x1)
{
    return inkOf(c, 128, QRect(QPoint(x0, 0), QPoint(x1, c.height() - 1)));
}

} // namespace

// --- Loading ------------------------------------------------------------------------------------

TEST(barTextDrawLoad, MissingKeysTakeTheirDefaults)
{
    barTextDraw d;
    EXPECT_TRUE(d.wmk4LoadObject(QVariantMap()));
    EXPECT_EQ(d.text(), QString());
    EXPECT_FALSE(d.vertical());
    EXPECT_EQ(d.textRotation(), 270.0);
    EXPECT_EQ(d.textboxPadding(), 16.0f);
    EXPECT_EQ(d.fontName(), QStringLiteral("Apple Chancery")); // drawn with its stand-in
    EXPECT_EQ(d.fontSize(), 32.0f);
    EXPECT_TRUE(d.dropshadowText());
    EXPECT_EQ(d.textAlignment(), 1);
    EXPECT_EQ(d.textColor(), QColor(Qt::black));
    EXPECT_FALSE(d.opacity2Color().isValid());
    EXPECT_EQ(d.dropshadowColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(d.dropshadowBlur(), 1.5f);
    EXPECT_EQ(d.dropshadowRadians(), 0.0f);

    // Pixel units make the default font size 5.
    EXPECT_TRUE(d.wmk4LoadObject(item({{"locationUnits", 1}})));
    EXPECT_EQ(d.fontSize(), 5.0f);
}

TEST(barTextDrawLoad, StoredValuesAndConversions)
{
    barTextDraw d;
    EXPECT_TRUE(d.wmk4LoadObject(item({{"string_UTF8TEXT", QStringLiteral("Banner")},
                                       {"vertical", 1.0},
                                       {"textRotation", 1},
                                       {"textboxPadding", 8},
                                       {"textFontName", QStringLiteral("NoSuchFontAnywhere")},
                                       {"textFontSize", QStringLiteral("18.5")},
                                       {"textAlignment_iOS", 5},
                                       {"foregroundColorRGBA", kClearRed},
                                       {"backgroundColorRGBA", kOpaqueBlue},
                                       {"dropshadowDirection", 90}})));
    EXPECT_EQ(d.text(), QStringLiteral("Banner"));
    EXPECT_TRUE(d.vertical());
    EXPECT_EQ(d.textRotation(), 90.0);
    EXPECT_EQ(d.textboxPadding(), 8.0f);
    EXPECT_EQ(d.fontName(), QStringLiteral("Palatino-Roman"));
    EXPECT_EQ(d.fontSize(), 18.5f);
    EXPECT_EQ(d.textAlignment(), 5);
    EXPECT_EQ(d.textColor(), QColor(Qt::red)); // alpha 0 becomes opaque
    EXPECT_EQ(d.opacity2Color(), QColor(Qt::blue));
    EXPECT_NEAR(d.dropshadowRadians(), 3.14159265 / 2, 1e-6);

    // "vertical" is an integer: a fraction below 1 is horizontal; "textRotation" 0 reads downwards.
    EXPECT_TRUE(d.wmk4LoadObject(item({{"vertical", 0.6}, {"textRotation", 0}})));
    EXPECT_FALSE(d.vertical());
    EXPECT_EQ(d.textRotation(), 270.0);
    // Nothing of the previous item stays.
    EXPECT_FALSE(d.opacity2Color().isValid());
    EXPECT_EQ(d.textboxPadding(), 16.0f);
}

// --- Layout -------------------------------------------------------------------------------------

TEST(barTextDrawLayout, HorizontalBarSpansTheWidth)
{
    auto d = laidOut(barItem(QStringLiteral("Quazel banner")));
    ASSERT_EQ(lineHeightOf(*d), 40.0); // the font's line height, which the figures below assume
    EXPECT_EQ(d->stringSize().height(), 40.0);
    EXPECT_EQ(d->bounds(), QRectF(0, 0, 800, 72));
    EXPECT_FALSE(d->vertical());
    EXPECT_EQ(d->richStrAttributes().paragraphStyle, qz::ParagraphStyle{qz::TextAlignment::Center});

    // The text lies inside (16, 16, 768, 40), centred.
    auto context = drawnAlone(*d);
    const Ink ink = inkOf(*context);
    ASSERT_GT(ink.count, 100);
    EXPECT_GE(ink.box.top(), 16);
    EXPECT_LE(ink.box.bottom(), 56);
    EXPECT_NEAR(ink.box.center().x(), 400, 6);

    // One final line feed is not a line.
    auto withFeed = laidOut(barItem(QStringLiteral("Quazel banner")));
    withFeed->Update(plain(QStringLiteral("Quazel banner\n")), 800, 600);
    EXPECT_EQ(withFeed->text(), QStringLiteral("Quazel banner"));
    EXPECT_EQ(withFeed->bounds(), d->bounds());
}

TEST(barTextDrawLayout, LongTextWrapsAtTheWidthInsideThePadding)
{
    // Twice the text in a bar whose inside is narrower than both: two lines, a thicker bar.
    const QString text = QStringLiteral("Quazel banner text");
    const double oneLine = qz::measuredSize(text, laidOut(barItem(text))->richStrAttributes()).width();
    const float width = float(oneLine * 1.5 + 32);
    auto d = laidOut(barItem(text + QLatin1Char(' ') + text), width, 600);
    EXPECT_EQ(d->bounds(), QRectF(0, 0, width, 2 * 40 + 32));
    EXPECT_LE(d->stringSize().width(), width - 32);
}

TEST(barTextDrawLayout, VerticalBarSpansTheHeight)
{
    // The text is measured against the height less the padding; the bar is its thickness wide.
    const QString text = QStringLiteral("Quazel vertical banner text");
    auto d = laidOut(barItem(text, {{"vertical", 1}}));
    const qz::AttributedString styled(text, d->richStrAttributes());
    const QSizeF expected =
        qz::Framesetter(styled).suggestFrameSize(QSizeF(600 - 32, qz::Framesetter::kUnlimited));
    EXPECT_EQ(d->stringSize(), expected);
    EXPECT_EQ(d->bounds(), QRectF(0, 0, expected.height() + 32, 600));
}

TEST(barTextDrawLayout, NoRoomInsideThePaddingDrawsNothing)
{
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        // 2 x 300 leaves nothing of 600 (the height of a vertical bar, more than enough width).
        auto d = laidOut(barItem(QStringLiteral("Banner"), {{"vertical", vertical ? 1 : 0},
                                                             {"textboxPadding", vertical ? 300 : 400},
                                                             {"backgroundColorRGBA", kOpaqueRed}}));
        EXPECT_EQ(d->takeNoRoom(), QStringLiteral("the banner text does not fit inside its padding"));
        EXPECT_EQ(d->stringSize(), QSizeF(0, 0));
        auto context = qz::CgContext::createBitmap(800, 800);
        d->drawInContext(context.get());
        EXPECT_EQ(inkOf(*context, 0).count, 0);
    }
}

// --- Drawing ------------------------------------------------------------------------------------

TEST(barTextDrawDrawing, FillCoversTheBarUnlessItsAlphaIsZero)
{
    auto filled = laidOut(barItem(QString(), {{"backgroundColorRGBA", kOpaqueBlue}}));
    ASSERT_EQ(filled->bounds(), QRectF(0, 0, 800, 32)); // no text: the padding alone
    auto context = qz::CgContext::createBitmap(800, 100);
    filled->drawInContext(context.get());
    const Ink ink = inkOf(*context);
    EXPECT_EQ(ink.count, 800 * 32);
    EXPECT_EQ(ink.box, QRect(0, 0, 800, 32));
    EXPECT_EQ(context->pixelAt(400, 16), 0xff0000ffu);

    auto clear = laidOut(barItem(QStringLiteral("Banner"), {{"backgroundColorRGBA", kClearRed}}));
    auto text = drawnAlone(*clear);
    EXPECT_EQ(qAlpha(text->pixelAt(2, 2)), 0);
    EXPECT_GT(inkOf(*text).count, 100);
}

TEST(barTextDrawDrawing, HorizontalAlignment)
{
    // 0 left, 1 centred, 2 and any other value right, inside the padding.
    struct Case { int alignment; double expectedCentre; };
    const QString text = QStringLiteral("Quazel");
    const double width = qz::measuredSize(text, laidOut(barItem(text))->richStrAttributes()).width();
    for (const Case c : {Case{0, 16 + width / 2}, Case{1, 400}, Case{2, 784 - width / 2}, Case{5, 784 - width / 2}}) {
        SCOPED_TRACE(c.alignment);
        auto d = laidOut(barItem(text, {{"textAlignment_iOS", c.alignment}}));
        const Ink ink = inkOf(*drawnAlone(*d));
        EXPECT_NEAR(ink.box.center().x(), c.expectedCentre, 6);
    }
}

TEST(barTextDrawDrawing, VerticalBarStacksItsCharacters)
{
    // At 270 degrees the characters read downwards with their tops towards the right edge; at 90
    // upwards with their tops towards the left edge. Either way they stack along the bar.
    for (const int rotation : {0, 1}) {
        SCOPED_TRACE(rotation ? "90" : "270");
        auto d = laidOut(barItem(QStringLiteral("TTTT"), {{"vertical", 1}, {"textRotation", rotation}}));
        ASSERT_EQ(d->bounds(), QRectF(0, 0, 72, 600));
        auto context = drawnAlone(*d);
        const Ink ink = inkOf(*context);
        ASSERT_GT(ink.count, 100);
        EXPECT_GT(ink.box.height(), 3 * ink.box.width());
        EXPECT_GE(ink.box.left(), 16);
        EXPECT_LE(ink.box.right(), 56);
        // A "T"'s bar is its top: the column with the most ink lies on the side its tops face.
        int bestColumn = 0, best = -1;
        for (int x = ink.box.left(); x <= ink.box.right(); ++x) {
            const int n = columnsInk(*context, x, x).count;
            if (n > best) {
                best = n;
                bestColumn = x;
            }
        }
        if (rotation)
            EXPECT_LT(bestColumn, ink.box.center().x());
        else
            EXPECT_GT(bestColumn, ink.box.center().x());
    }
}

TEST(barTextDrawDrawing, VerticalLinesStackAcrossTheBar)
{
    // Two lines at 270 degrees: the first ("IIIIII", the longer) nearest the right edge; at 90
    // nearest the left edge.
    for (const int rotation : {0, 1}) {
        SCOPED_TRACE(rotation ? "90" : "270");
        auto d = laidOut(barItem(QStringLiteral("IIIIII\nI"), {{"vertical", 1}, {"textRotation", rotation}}));
        ASSERT_EQ(d->bounds(), QRectF(0, 0, 2 * 40 + 32, 600));
        auto context = drawnAlone(*d);
        const Ink left = columnsInk(*context, 0, 55);
        const Ink right = columnsInk(*context, 56, 111);
        ASSERT_GT(left.count, 20);
        ASSERT_GT(right.count, 20);
        const Ink &first = rotation ? left : right;
        const Ink &second = rotation ? right : left;
        EXPECT_GT(first.box.height(), 3 * second.box.height());
    }
}

TEST(barTextDrawDrawing, VerticalLineAlignment)
{
    // Where a line of width 100 starts along a bar 600 high with padding 16; the drawing bit logs it.
    struct DrawingBit {
        DrawingBit() { qz::setDebugLevel(qz::DebugDrawing); }
        ~DrawingBit() { qz::setDebugLevel(0); }
    };
    std::optional<DrawingBit> bit(std::in_place);
    struct Case { int alignment; int rotation; float start; };
    for (const Case c : {Case{0, 1, 16}, Case{1, 1, 250}, Case{2, 1, 484}, Case{5, 1, 16},
                         Case{0, 0, 132}, Case{1, 0, 350}, Case{2, 0, 584}}) {
        SCOPED_TRACE(testing::Message() << c.alignment << " at " << (c.rotation ? 90 : 270));
        auto d = laidOut(barItem(QStringLiteral("x"), {{"vertical", 1},
                                                        {"textRotation", c.rotation},
                                                        {"textAlignment_iOS", c.alignment}}));
        LogCapture log;
        EXPECT_FLOAT_EQ(d->alignTextLine(100), c.start);
        EXPECT_TRUE(log.contains(QStringLiteral("%1. Bounds 600,  %2 characterPosition %3, Width 100")
                                     .arg(c.alignment)
                                     .arg(c.rotation ? 90 : 270)
                                     .arg(int(c.start))));
    }
    // At the default level the line (one for every bar of every image) is not written.
    bit.reset();
    {
        auto d = laidOut(barItem(QStringLiteral("x"), {{"vertical", 1}, {"textRotation", 1}, {"textAlignment_iOS", 0}}));
        LogCapture quiet;
        EXPECT_FLOAT_EQ(d->alignTextLine(100), 16);
        EXPECT_FALSE(quiet.contains(QStringLiteral("characterPosition")));
    }

    // Drawn: alignment 0 at 90 degrees starts one padding above the bottom edge; 2 ends one
    // padding below the top edge.
    auto bottom = laidOut(barItem(QStringLiteral("HHH"), {{"vertical", 1}, {"textRotation", 1}, {"textAlignment_iOS", 0}}));
    EXPECT_NEAR(inkOf(*drawnAlone(*bottom)).box.top(), 16, 4);
    auto top = laidOut(barItem(QStringLiteral("HHH"), {{"vertical", 1}, {"textRotation", 1}, {"textAlignment_iOS", 2}}));
    EXPECT_NEAR(inkOf(*drawnAlone(*top)).box.bottom(), 600 - 16, 4);
}

// --- Writer -------------------------------------------------------------------------------------

TEST(barTextDrawWriter, ItemCarriesTheSettingsAndLoadsBack)
{
    auto d = laidOut(barItem(QStringLiteral("Banner"), {{"textRotation", 1},
                                                         {"textboxPadding", 10},
                                                         {"vertical", 1},
                                                         {"textAlignment_iOS", 0},
                                                         {"foregroundColorRGBA", kOpaqueBlue},
                                                         {"backgroundColorRGBA", kOpaqueRed}}));
    qz::TextAttributes font;
    font.font = qz::TextFont{QStringLiteral("Times-Roman"), 18};
    const QVariantMap written = d->wmk4Object(qz::AttributedString(QStringLiteral("Banner"), font));
    EXPECT_EQ(written.value(QStringLiteral("watermarkType_iOS")).toInt(), 12);
    EXPECT_EQ(written.value(QStringLiteral("textAlignment_iOS")).toInt(), 1); // fixed
    EXPECT_EQ(written.value(QStringLiteral("vertical")).toInt(), 0);          // fixed
    EXPECT_EQ(written.value(QStringLiteral("dropshadowRadius")).toDouble(), 0.5);
    EXPECT_EQ(written.value(QStringLiteral("dropshadowDirection")).toInt(), 135);
    EXPECT_EQ(written.value(QStringLiteral("textFontName")), QStringLiteral("Times-Roman"));
    EXPECT_EQ(written.value(QStringLiteral("textFontSize")).toDouble(), 18.0);
    EXPECT_EQ(written.value(QStringLiteral("foregroundColorRGBA")), kOpaqueBlue);
    EXPECT_EQ(written.value(QStringLiteral("backgroundColorRGBA")), kOpaqueRed);

    barTextDraw back;
    ASSERT_TRUE(back.wmk4LoadObject(written));
    EXPECT_EQ(back.text(), QStringLiteral("Banner"));
    EXPECT_EQ(back.textRotation(), 90.0); // the turn survives the round trip
    EXPECT_EQ(back.textboxPadding(), 10.0f);
    EXPECT_FALSE(back.dropshadowText());
    EXPECT_EQ(back.textColor(), QColor(Qt::blue));
    EXPECT_EQ(back.opacity2Color(), QColor(Qt::red));

    d->setTextRotation(270);
    EXPECT_EQ(d->wmk4Object(qz::AttributedString()).value(QStringLiteral("textRotation")).toInt(), 0);
    EXPECT_EQ(d->wmk4Object(qz::AttributedString()).value(QStringLiteral("textFontName")), QStringLiteral("LucidaGrande"));
}

// --- Through the item driver --------------------------------------------------------------------

TEST(barTextDrawDriver, BannerAtTheBottomSpansTheImage)
{
    // Pixel units, padding 16, one 40-pixel line on 800 x 600 at the bottom: a bar 800 x 72, the
    // offset along the bar ignored.
    const QVariantMap banner = barItem(QStringLiteral("Quazel Pro"), {{"location", 6},
                                                                      {"offsetX", 50},
                                                                      {"offsetY", 10},
                                                                      {"opacity", 1},
                                                                      {"backgroundColorRGBA", kOpaqueBlue}});
    auto context = qz::CgContext::createBitmap(800, 600);
    ItemDrawingDriver driver(standardDrawerFactories());
    ASSERT_TRUE(driver.preloadSelectedWatermarkItem(banner));
    driver.processOneWMKObject(QRectF(0, 0, 800, 600), context.get(), banner);
    EXPECT_EQ(context->gStateDepth(), 0);
    ASSERT_NE(driver.bar(), nullptr);
    EXPECT_EQ(driver.bar()->bounds(), QRectF(0, 0, 800, 72));
    const Ink ink = inkOf(*context);
    EXPECT_EQ(ink.box, QRect(0, 10, 800, 72));
    EXPECT_EQ(ink.count, 800 * 72);
}

TEST(barTextDrawDriver, RelativeBannerTakesItsSizesFromTheImageHeight)
{
    // Percent units: padding 5 % of 600 = 30, font size 10 % of (600 - 60) = 54.
    QVariantMap banner = barItem(QStringLiteral("Quazel"), {{"locationUnits", 0},
                                                            {"textboxPadding", 5},
                                                            {"textFontSize", 10},
                                                            {"location", 1},
                                                            {"opacity", 1}});
    auto context = qz::CgContext::createBitmap(800, 600);
    ItemDrawingDriver driver(standardDrawerFactories());
    ASSERT_TRUE(driver.preloadSelectedWatermarkItem(banner));
    driver.processOneWMKObject(QRectF(0, 0, 800, 600), context.get(), banner);
    ASSERT_NE(driver.bar(), nullptr);
    EXPECT_EQ(driver.bar()->textboxPadding(), 30.0f);
    EXPECT_EQ(driver.bar()->fontSize(), 54.0f);
    // The bar is the line and the padding thick, at the top of the image, the text inside it.
    const auto *bar = dynamic_cast<const barTextDraw *>(driver.bar());
    ASSERT_NE(bar, nullptr);
    const double thickness = qz::measuredSize(QStringLiteral("Quazel"), bar->richStrAttributes()).height() + 60;
    EXPECT_EQ(bar->bounds(), QRectF(0, 0, 800, thickness));
    const Ink ink = inkOf(*context);
    ASSERT_GT(ink.count, 100);
    EXPECT_GE(ink.box.top(), 600 - thickness + 30 - 1);
    EXPECT_LE(ink.box.bottom(), 600 - 30);
}

TEST(barTextDrawDriver, EngravedAndEmbossedBannersRenderThroughTheLayer)
{
    // The bar is rendered by the effect layer at its own size, without its text shadow, and the
    // image drawn at the bar's place: the fill shows for 2 and 6 only.
    struct Case { int effect; bool original; };
    for (const Case c : {Case{2, true}, Case{22, false}, Case{6, true}, Case{21, false}}) {
        SCOPED_TRACE(c.effect);
        const QVariantMap banner = barItem(QStringLiteral("Quazel Pro"), {{"location", 6},
                                                                          {"opacity", 1},
                                                                          {"effect", c.effect},
                                                                          {"dropshadowText", true},
                                                                          {"backgroundColorRGBA", kOpaqueBlue}});
        QImage photo(800, 600, QImage::Format_ARGB32_Premultiplied);
        photo.fill(Qt::white);
        auto context = qz::CgContext::createWithImage(photo);
        ItemDrawingDriver driver(standardDrawerFactories());
        ASSERT_TRUE(driver.preloadSelectedWatermarkItem(banner));
        driver.processOneWMKObject(QRectF(0, 0, 800, 600), context.get(), banner);
        EXPECT_EQ(context->gStateDepth(), 0);
        ASSERT_NE(driver.bar(), nullptr);
        EXPECT_FALSE(driver.bar()->dropshadowText());
        EXPECT_EQ(driver.watermarkGraphic().size(), QSize(800, 72));

        // The middle of the bar's left end, away from the text and the shadows of the edges.
        const QColor bar = QColor::fromRgba(context->pixelAt(8, 36));
        if (c.original) {
            EXPECT_GT(bar.blue(), 200);
            EXPECT_LT(bar.red(), 60);
        } else {
            EXPECT_GT(bar.red(), 200);
            EXPECT_GT(bar.green(), 200);
        }
        // Above the bar the photograph is untouched but for the outer shadow of its top edge.
        EXPECT_EQ(context->pixelAt(400, 200), qRgb(255, 255, 255));
    }
}
