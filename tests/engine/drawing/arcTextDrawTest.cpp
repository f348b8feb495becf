// The arc text drawer: loading and its resets, the square the layout makes, the characters set
// along the circle (direction, orientation, lines, emoji sequences, kerning), the ring and disc,
// the guard against a radius without room for the text, the item writers, and drawing through the
// item driver as the renderer does, placed once or repeated over the image. What the arc shares with
// the banner (text shadow, grapheme clusters, percent offsets) is tested in ArcAndBannerTest.cpp.

#include "ArcBannerTestSupport.h"

#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/drawing/StandardDrawerFactories.h"
#include "engine/drawing/arcTextDraw.h"
#include "platform/graphics/CgContext.h"
#include "platform/typesetter/Framesetter.h"
#include "platform/typesetter/TextLine.h"
#include "tests/support/LogCapture.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <cmath>
#include <tuple>
#include <vector>

using namespace qz;

using qz::test::LogCapture;
using namespace arcbannertest;

namespace {

constexpr double kPi = 3.14159265358979;

// A drawer loaded with the item and laid out for its own text on an image of the size.
std::unique_ptr<arcTextDraw> laidOut(const QVariantMap &values, float width = 1000, float height = 1000)
{
    return laidOutDrawer<arcTextDraw>(values, width, height);
}

// The width of the widest ink row, and the row (y up) where it lies.
std::pair<int, int> widestRow(const qz::CgContext &c, const QRect &box)
{
    int best = -1, bestY = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int n = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            n += qAlpha(c.pixelAt(x, y)) > 128 ? 1 : 0;
        if (n > best) {
            best = n;
            bestY = y;
        }
    }
    return {best, bestY};
}

double typographicAscent(const QString &text, const qz::TextAttributes &attributes)
{
    return qz::TextLine::fromAttributedString(qz::AttributedString(text, attributes)).typographicBounds().ascent;
}

} // namespace

// --- Loading ------------------------------------------------------------------------------------

TEST(arcTextDrawLoad, MissingKeysTakeTheirDefaults)
{
    arcTextDraw d;
    ASSERT_TRUE(d.wmk4LoadObject(item({{"string_UTF8TEXT", QStringLiteral("Arc")},
                                      {"textFontName", QStringLiteral("Helvetica")},
                                      {"textFontSize", 24}})));
    EXPECT_EQ(d.text(), QStringLiteral("Arc"));
    EXPECT_EQ(d.fontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(d.fontSize(), 24.0f);
    EXPECT_FALSE(d.textArcSizeToFit());
    EXPECT_FALSE(d.textArcOutward());
    EXPECT_TRUE(d.dropshadowText());
    EXPECT_EQ(d.textArcRadius(), 144.0f);
    EXPECT_EQ(d.textSpacing(), 1.0f);
    EXPECT_EQ(d.textArcAngle0(), 0.0f);
    EXPECT_FALSE(d.pixelsOrRelative());
    EXPECT_EQ(d.arcTextColor(), QColor(Qt::black));
    EXPECT_FALSE(d.opacity2Color().isValid()); // no ring
    EXPECT_EQ(d.opacity3Color().alpha(), 0);   // clear disc
    EXPECT_EQ(d.dropshadowColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(d.dropshadowBlur(), 1.5f);
    EXPECT_NEAR(d.dropshadowRadians(), 45 * kPi / 180, 1e-6);
}

TEST(arcTextDrawLoad, StoredValuesAndConversions)
{
    arcTextDraw d;
    ASSERT_TRUE(d.wmk4LoadObject(arcItem(QStringLiteral("Arc"), {{"textArcSizeToFit_iOS", true},
                                                                  {"textArcOutward_iOS", true},
                                                                  {"textArcRadius_iOS", 0.75},
                                                                  {"textSpacing_iOS", 1.5},
                                                                  {"textArcAngle0_iOS", -30},
                                                                  {"pixelsOrRelative", 1.9},
                                                                  {"foregroundColorRGBA", kClearRed},
                                                                  {"backgroundColorRGBA", kOpaqueBlue},
                                                                  {"color3_iOSRGBA", kOpaqueRed},
                                                                  {"dropshadowDirection", 90},
                                                                  {"dropshadowRadius", 3}})));
    EXPECT_TRUE(d.textArcSizeToFit());
    EXPECT_TRUE(d.textArcOutward());
    EXPECT_FALSE(d.dropshadowText());
    EXPECT_EQ(d.textArcRadius(), 0.75f);
    EXPECT_EQ(d.textSpacing(), 1.5f);
    EXPECT_EQ(d.textArcAngle0(), -30.0f);
    EXPECT_TRUE(d.pixelsOrRelative());
    EXPECT_EQ(d.arcTextColor(), QColor(Qt::red)); // alpha 0 becomes opaque
    EXPECT_EQ(d.opacity2Color(), QColor(Qt::blue));
    EXPECT_EQ(d.opacity3Color(), QColor(Qt::red));
    EXPECT_NEAR(d.dropshadowRadians(), kPi / 2, 1e-6);
    EXPECT_EQ(d.dropshadowBlur(), 3.0f);

    // The units switch is an integer: a fraction below 1 is off.
    ASSERT_TRUE(d.wmk4LoadObject(arcItem(QStringLiteral("Arc"), {{"pixelsOrRelative", 0.9}})));
    EXPECT_FALSE(d.pixelsOrRelative());
}

TEST(arcTextDrawLoad, FontThatCannotBeDrawnBecomesPalatino)
{
    arcTextDraw d;
    ASSERT_TRUE(d.wmk4LoadObject(arcItem(QStringLiteral("Arc"), {{"textFontName", QStringLiteral("NoSuchFontAnywhere-Bold")}})));
    EXPECT_EQ(d.fontName(), QStringLiteral("Palatino-Roman"));
}

TEST(arcTextDrawLoad, TextFontNameAndSizeAreRequired)
{
    for (const char *missing : {"string_UTF8TEXT", "textFontName", "textFontSize"}) {
        SCOPED_TRACE(missing);
        QVariantMap values = arcItem(QStringLiteral("Arc"));
        values.remove(QLatin1String(missing));
        arcTextDraw d;
        LogCapture log;
        EXPECT_FALSE(d.wmk4LoadObject(values));
        EXPECT_TRUE(log.contains(QStringLiteral("not loaded")));
    }
}

TEST(arcTextDrawLoad, FailedLoadKeepsNothingOfThePreviousItem)
{
    arcTextDraw d;
    ASSERT_TRUE(d.wmk4LoadObject(arcItem(QStringLiteral("First"), {{"textArcRadius_iOS", 300},
                                                                    {"backgroundColorRGBA", kOpaqueRed},
                                                                    {"color3_iOSRGBA", kOpaqueBlue},
                                                                    {"foregroundColorRGBA", kOpaqueBlue}})));
    QVariantMap second = arcItem(QStringLiteral("Second"));
    second.remove(QStringLiteral("textFontName"));
    EXPECT_FALSE(d.wmk4LoadObject(second));
    EXPECT_EQ(d.text(), QStringLiteral("Second"));
    EXPECT_EQ(d.textArcRadius(), 0.0f);
    EXPECT_FALSE(d.opacity2Color().isValid());
    EXPECT_FALSE(d.opacity3Color().isValid());
    EXPECT_FALSE(d.arcTextColor().isValid());

    // The renderer goes on with what the drawer holds: nothing of the first item's ring is drawn.
    d.Update(plain(QStringLiteral("Second")), 1000, 1000);
    EXPECT_EQ(d.bounds(), QRectF());
    auto context = qz::CgContext::createBitmap(700, 700);
    d.drawInContext(context.get());
    EXPECT_EQ(inkOf(*context, 0).count, 0);
}

// --- Layout -------------------------------------------------------------------------------------

struct SquareCase : qz::test::NamedCase
{
    QVariant radius;
    bool relative;
    bool sizeToFit;
    float width;
    float height;
    double side; // < 0: twice the automatic radius
    float radiusAfter;
};

class arcTextDrawSquare : public testing::TestWithParam<SquareCase>
{
};

TEST_P(arcTextDrawSquare, SideOfTheSquare)
{
    const SquareCase &c = GetParam();
    auto d = laidOut(arcItem(QStringLiteral("Quazel arc"), {{"textArcRadius_iOS", c.radius},
                                                             {"pixelsOrRelative", c.relative ? 1 : 0},
                                                             {"textArcSizeToFit_iOS", c.sizeToFit}}),
                     c.width, c.height);
    const double side = c.side < 0 ? 2.0 * double(d->GetAutoRadius()) : c.side;
    EXPECT_NEAR(d->bounds().width(), side, 1e-3);
    EXPECT_EQ(d->bounds().width(), d->bounds().height());
    EXPECT_EQ(d->bounds().topLeft(), QPointF(0, 0));
    EXPECT_FLOAT_EQ(d->textArcRadius(), c.radiusAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, arcTextDrawSquare,
    testing::Values(SquareCase{"RelativeOneOnLandscape", 1, true, false, 1000, 600, 900, 1},
                    SquareCase{"RelativeOneOnPortrait", 1, true, false, 600, 1000, 900, 1},
                    SquareCase{"RelativeAboveOneIsClamped", 1.7, true, false, 1000, 600, 900, 1},
                    SquareCase{"RelativeBelowZeroIsClamped", -0.2, true, false, 1000, 600, 0, 0},
                    SquareCase{"RelativeWinsOverSizeToFit", 0.5, true, true, 1000, 600, 450, 0.5},
                    SquareCase{"PixelRadius", 144, false, false, 1000, 600, 288, 144},
                    SquareCase{"SizeToFit", 144, false, true, 1000, 600, -1, 144}),
    [](const testing::TestParamInfo<SquareCase> &info) { return std::string(info.param.name); });

TEST(arcTextDrawLayout, AutomaticRadius)
{
    // An empty text: the width of one space without attributes over 2 pi.
    {
        auto d = laidOut(arcItem(QString()));
        EXPECT_EQ(d->text(), QString());
        EXPECT_TRUE(d->richStrAttributes().isEmpty());
        const double space = qz::measuredSize(QStringLiteral(" "), qz::TextAttributes()).width();
        EXPECT_NEAR(d->GetAutoRadius(), space / (2 * kPi), 1e-3);
    }
    // Inward text needs room for two more descents than outward text.
    auto outward = laidOut(arcItem(QStringLiteral("Quazel"), {{"textArcOutward_iOS", true}}));
    auto inward = laidOut(arcItem(QStringLiteral("Quazel")));
    const double descent =
        qz::TextLine::fromAttributedString(qz::AttributedString(QStringLiteral("Quazel"), outward->richStrAttributes()))
            .typographicBounds()
            .descent;
    EXPECT_NEAR(inward->GetAutoRadius() - outward->GetAutoRadius(), 2 * descent, 1e-3);
    // The text around the circle fills the circumference at the baseline of an outward text.
    const double ascent = typographicAscent(QStringLiteral("Quazel"), outward->richStrAttributes());
    const double space = qz::measuredSize(QStringLiteral(" "), outward->richStrAttributes()).width();
    EXPECT_NEAR(2 * kPi * (outward->GetAutoRadius() - ascent), outward->stringSize().width() + space, 1e-2);

    // A second line widens the circle by one line height.
    auto twoLines = laidOut(arcItem(QStringLiteral("Quazel\nQuazel"), {{"textArcOutward_iOS", true}}));
    EXPECT_EQ(twoLines->numOfLines(), 2);
    EXPECT_NEAR(twoLines->GetAutoRadius() - outward->GetAutoRadius(), ascent + descent, 1e-3);
}

TEST(arcTextDrawLayout, OneFinalLineFeedIsDropped)
{
    auto plainText = laidOut(arcItem(QStringLiteral("Quazel"), {{"textArcSizeToFit_iOS", true}}));
    auto withFeed = std::make_unique<arcTextDraw>();
    ASSERT_TRUE(withFeed->wmk4LoadObject(arcItem(QStringLiteral("Quazel"), {{"textArcSizeToFit_iOS", true}})));
    withFeed->Update(plain(QStringLiteral("Quazel\n")), 1000, 1000);
    EXPECT_EQ(withFeed->text(), QStringLiteral("Quazel"));
    EXPECT_EQ(withFeed->bounds(), plainText->bounds());
    EXPECT_EQ(differingPixels(*drawnAlone(*withFeed), *drawnAlone(*plainText), 0), 0);

    withFeed->Update(plain(QStringLiteral("Quazel\n\n")), 1000, 1000);
    EXPECT_EQ(withFeed->text(), QStringLiteral("Quazel\n"));
}

TEST(arcTextDrawLayout, AttributesComeFromTheDrawerOverTheFirstCharacter)
{
    auto d = std::make_unique<arcTextDraw>();
    ASSERT_TRUE(d->wmk4LoadObject(arcItem(QStringLiteral("x"), {{"foregroundColorRGBA", kOpaqueRed},
                                                               {"dropshadowText", true},
                                                               {"textSpacing_iOS", 0.05}})));
    qz::TextAttributes first;
    first.font = qz::TextFont{QStringLiteral("Courier"), 9};
    first.underline = true;
    first.paragraphStyle = qz::ParagraphStyle{qz::TextAlignment::Center};
    qz::AttributedString text(QStringLiteral("A"), first);
    text.append(QStringLiteral("B"), qz::TextAttributes());
    d->Update(std::make_shared<const qz::AttributedString>(text), 1000, 1000);

    const qz::TextAttributes &a = d->richStrAttributes();
    EXPECT_EQ(a.font, (qz::TextFont{QStringLiteral("Helvetica"), 40}));
    EXPECT_TRUE(a.underline);
    EXPECT_FALSE(a.paragraphStyle.has_value());
    EXPECT_EQ(a.foregroundColor, qz::RgbaColor::rgb(1, 0, 0, 1));
    EXPECT_EQ(a.drawingColor, qz::RgbaColor::rgb(1, 0, 0, 1));
    ASSERT_TRUE(a.shadow.has_value());
    EXPECT_EQ(a.shadow->offset, QSizeF(1.5, 1.5));
    EXPECT_EQ(a.shadow->blurRadius, 1.5);
    // A spacing below 0.1 counts as natural spacing, for good.
    EXPECT_EQ(d->textSpacing(), 1.0f);
}

TEST(arcTextDrawLayout, KerningOfPairsIsCachedPerLayout)
{
    auto d = laidOut(arcItem(QStringLiteral("AVA")));
    EXPECT_EQ(d->KerningForCharacter(QStringLiteral("V"), QString()), 0.0f);
    const float av = d->KerningForCharacter(QStringLiteral("V"), QStringLiteral("A"));
    const qz::TextAttributes &a = d->richStrAttributes();
    const double expected = qz::measuredSize(QStringLiteral("A"), a).width() + qz::measuredSize(QStringLiteral("V"), a).width()
                            - qz::measuredSize(QStringLiteral("AV"), a).width();
    EXPECT_NEAR(av, expected, 1e-4);
    EXPECT_GT(av, 0.0f); // Helvetica kerns "AV"
    EXPECT_TRUE(d->kerningCacheDictionary().contains(QStringLiteral("AV")));
    d->Update(plain(QStringLiteral("AVA")), 1000, 1000);
    EXPECT_TRUE(d->kerningCacheDictionary().isEmpty());
}

// --- Drawing ------------------------------------------------------------------------------------

TEST(arcTextDrawDrawing, RelativeRingFillsTheSquareAndLeavesTheBandOpen)
{
    auto d = laidOut(arcItem(QStringLiteral("Quazel Pro arc text"), {{"pixelsOrRelative", 1},
                                                                     {"textArcRadius_iOS", 1},
                                                                     {"backgroundColorRGBA", kOpaqueRed}}),
                     1000, 600);
    ASSERT_EQ(d->bounds(), QRectF(0, 0, 900, 900));
    auto context = qz::CgContext::createBitmap(900, 900);
    d->drawInContext(context.get());
    EXPECT_EQ(context->gStateDepth(), 0);

    // The ring is opaque where it touches each of the four edges.
    for (const QPoint p : {QPoint(450, 0), QPoint(450, 899), QPoint(0, 450), QPoint(899, 450)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        const QRgb pixel = context->pixelAt(p.x(), p.y());
        EXPECT_GE(qAlpha(pixel), 250);
        EXPECT_EQ(qRed(pixel), qAlpha(pixel));
        EXPECT_EQ(qGreen(pixel) + qBlue(pixel), 0);
    }
    // Inside the band the ring stops: the centre is clear (no disc colour).
    EXPECT_EQ(context->pixelAt(450, 450), 0u);
    const double band = d->stringSize().height();
    EXPECT_EQ(qAlpha(context->pixelAt(450, int(450 + 450 - band - 3))), 0);
    EXPECT_EQ(qAlpha(context->pixelAt(450 - int(450 - band + 3), 450)), 255);
}

TEST(arcTextDrawDrawing, DiscFillsTheInsideOfTheBand)
{
    auto d = laidOut(arcItem(QStringLiteral("Disc"), {{"textArcRadius_iOS", 150}, {"color3_iOSRGBA", kOpaqueBlue}}));
    auto context = drawnAlone(*d);
    const double inner = 150 - d->stringSize().height();
    EXPECT_EQ(context->pixelAt(150, 150), 0xff0000ffu);
    EXPECT_EQ(context->pixelAt(150, int(150 + inner - 2)), 0xff0000ffu);
    // No ring colour: the band itself has no fill where no letter stands.
    EXPECT_EQ(qAlpha(context->pixelAt(150, 2)), 0);
}

TEST(arcTextDrawDrawing, RingColourWithoutAlphaDrawsNoRing)
{
    auto d = laidOut(arcItem(QString(), {{"textArcRadius_iOS", 100}, {"backgroundColorRGBA", kClearRed}}));
    EXPECT_EQ(inkOf(*drawnAlone(*d), 0).count, 0);
}

TEST(arcTextDrawDrawing, DirectionAndOrientationFollowTheSide)
{
    // A "T" at start angle 0 stands at the top of the circle, its centre half a letter to the
    // right (outward) or to the left (inward) of the top; outward it stands upright (its bar away
    // from the centre), inward upside down (its bar towards the centre).
    for (const bool outward : {true, false}) {
        SCOPED_TRACE(outward ? "outward" : "inward");
        auto d = laidOut(arcItem(QStringLiteral("T"), {{"textArcRadius_iOS", 200}, {"textArcOutward_iOS", outward}}));
        auto context = drawnAlone(*d);
        const Ink ink = inkOf(*context);
        ASSERT_GT(ink.count, 50);
        EXPECT_GT(ink.centreY, 300);
        if (outward)
            EXPECT_GT(ink.centreX, 200 + 3);
        else
            EXPECT_LT(ink.centreX, 200 - 3);
        const auto [width, row] = widestRow(*context, ink.box);
        if (outward)
            EXPECT_GT(row, ink.box.center().y());
        else
            EXPECT_LT(row, ink.box.center().y());
    }
}

TEST(arcTextDrawDrawing, StartAngleTurnsTheTextCounterClockwise)
{
    // 90 degrees moves the start from the top to the left side of the circle.
    auto d = laidOut(arcItem(QStringLiteral("II"), {{"textArcRadius_iOS", 200},
                                                     {"textArcOutward_iOS", true},
                                                     {"textArcAngle0_iOS", 90}}));
    const Ink ink = inkOf(*drawnAlone(*d));
    ASSERT_GT(ink.count, 20);
    EXPECT_LT(ink.centreX, 60);
    EXPECT_NEAR(ink.centreY, 200 + 10, 20); // runs clockwise: up from the left end of the diameter
}

TEST(arcTextDrawDrawing, FurtherLinesMoveInwardOrOutward)
{
    // An "H" on the first line (a blank second line) against one on the second line (a blank
    // first line): outward the second line lies one line nearer the centre, inward one line
    // farther from it.
    for (const bool outward : {true, false}) {
        SCOPED_TRACE(outward ? "outward" : "inward");
        const auto drawn = [outward](const QString &text) {
            return inkOf(*drawnAlone(*laidOut(arcItem(text, {{"textArcRadius_iOS", 200}, {"textArcOutward_iOS", outward}}))));
        };
        const Ink first = drawn(QStringLiteral("H\n "));
        const Ink second = drawn(QStringLiteral(" \nH"));
        ASSERT_GT(first.count, 20);
        ASSERT_GT(second.count, 20);
        const double lineHeight = 40;
        if (outward)
            EXPECT_GT(first.centreY - second.centreY, lineHeight * 0.8);
        else
            EXPECT_GT(second.centreY - first.centreY, lineHeight * 0.8);
    }
}

TEST(arcTextDrawDrawing, EmojiSequenceDrawsAsItsOneColourPicture)
{
    // An emoji with a skin-tone modifier (four UTF-16 units) is one character, and alone on the arc
    // it leaves as much ink as the picture drawn on a straight line, in colour. (A letter with a
    // combining mark is a case of ArcAndBannerClusters.)
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    EXPECT_EQ(TextCharacterMeasure::characters(QStringLiteral("Ae\u0301 ") + thumb + QStringLiteral("B")),
              (QStringList{QStringLiteral("A"), QStringLiteral("e\u0301"), QStringLiteral(" "), thumb, QStringLiteral("B")}));
    auto emoji = drawnAlone(*laidOut(arcItem(thumb, {{"textFontName", QStringLiteral("DejaVuSans")},
                                                     {"textArcRadius_iOS", 160},
                                                     {"textArcOutward_iOS", true}})));
    qz::TextAttributes font;
    font.font = qz::TextFont{QStringLiteral("DejaVuSans"), 40};
    auto straight = qz::CgContext::createBitmap(100, 100);
    straight->setTextPosition(20, 30);
    qz::TextLine::fromAttributedString(qz::AttributedString(thumb, font)).draw(*straight);
    const int expected = inkOf(*straight).count;
    ASSERT_GT(expected, 300);
    EXPECT_NEAR(inkOf(*emoji).count, expected, expected / 10);
    EXPECT_GT(colouredPixels(*emoji), colouredPixels(*straight) * 8 / 10);
}

TEST(arcTextDrawDrawing, KernedPairOnAWideArcIsAsWideAsOnAStraightLine)
{
    // "AV" at 100 points on a circle of radius 20000: over the pair's width the circle departs
    // from a straight line by well under a pixel, so the pair must be as wide as the typesetter
    // sets it on a line, its kerning included.
    const float radius = 20000;
    auto d = laidOut(arcItem(QStringLiteral("AV"), {{"textFontSize", 100},
                                                     {"textArcRadius_iOS", radius},
                                                     {"textArcOutward_iOS", true}}));
    const float kerning = d->KerningForCharacter(QStringLiteral("V"), QStringLiteral("A"));
    ASSERT_GT(kerning, 3.0f); // the font kerns the pair: a pair set without it is that much wider

    // The top of the circle at (100, 250) of a small bitmap; the text runs to the right from there.
    auto arc = qz::CgContext::createBitmap(400, 300);
    arc->translateCTM(100.0 - radius, 250.0 - 2.0 * radius);
    d->drawInContext(arc.get());
    const Ink onArc = inkOf(*arc);

    auto straight = qz::CgContext::createBitmap(400, 300);
    straight->setTextPosition(100, 150);
    qz::TextLine::fromAttributedString(qz::AttributedString(QStringLiteral("AV"), d->richStrAttributes())).draw(*straight);
    const Ink onLine = inkOf(*straight);
    ASSERT_GT(onLine.count, 500);

    EXPECT_NEAR(onArc.box.left(), onLine.box.left(), 1.5);
    EXPECT_NEAR(onArc.box.width(), onLine.box.width(), 1.5);
    EXPECT_NEAR(onArc.count, onLine.count, onLine.count / 20);
}

TEST(arcTextDrawDrawing, RadiusWithoutRoomForTheAscentDrawsNothing)
{
    // Radius 20 for text 40 high: the baseline circle would have no circumference.
    for (const double radius : {20.0, 0.0}) {
        SCOPED_TRACE(radius);
        auto d = laidOut(arcItem(QStringLiteral("Quazel"), {{"textArcRadius_iOS", radius},
                                                             {"textArcOutward_iOS", true},
                                                             {"backgroundColorRGBA", kOpaqueRed}}));
        auto context = qz::CgContext::createBitmap(64, 64);
        d->drawInContext(context.get());
        EXPECT_EQ(inkOf(*context, 0).count, 0);
        EXPECT_EQ(context->gStateDepth(), 0);
        // The caller reads why (a run names the image), and says it once.
        EXPECT_EQ(d->takeNoRoom(), QStringLiteral("the arc is too small for its text"));
    }
}

TEST(arcTextDrawDrawing, LinesThatRunOutOfRoomAreLeftOut)
{
    // Outward lines move inwards; the fourth would have no circle left to stand on.
    auto d = laidOut(arcItem(QStringLiteral("A\nB\nC\nD\nE"), {{"textArcRadius_iOS", 120}, {"textArcOutward_iOS", true}}));
    auto context = drawnAlone(*d);
    EXPECT_GT(inkOf(*context).count, 50);
    EXPECT_EQ(d->takeNoRoom(), QStringLiteral("the arc is too small for all of its text"));
}

// --- Writers ------------------------------------------------------------------------------------

TEST(arcTextDrawWriters, ItemCarriesTheSettingsAndLoadsBack)
{
    auto d = laidOut(arcItem(QStringLiteral("Round"), {{"textArcSizeToFit_iOS", true},
                                                        {"textArcOutward_iOS", true},
                                                        {"textArcRadius_iOS", 210},
                                                        {"textSpacing_iOS", 1.25},
                                                        {"textArcAngle0_iOS", 15},
                                                        {"foregroundColorRGBA", kOpaqueBlue},
                                                        {"backgroundColorRGBA", kOpaqueRed},
                                                        {"color3_iOSRGBA", kOpaqueBlue}}));
    qz::TextAttributes font;
    font.font = qz::TextFont{QStringLiteral("Times-Roman"), 18};
    const QVariantMap written = d->wmk4Object(qz::AttributedString(QStringLiteral("Round"), font));
    EXPECT_EQ(written.value(QStringLiteral("objType")), QStringLiteral("textArc"));
    EXPECT_EQ(written.value(QStringLiteral("watermarkType_iOS")).toInt(), 2);
    EXPECT_EQ(written.value(QStringLiteral("textAlignment_iOS")).toInt(), 0);
    EXPECT_EQ(written.value(QStringLiteral("dropshadowRadius")).toDouble(), 0.5);
    EXPECT_EQ(written.value(QStringLiteral("dropshadowDirection")).toInt(), 135);
    EXPECT_EQ(written.value(QStringLiteral("textFontName")), QStringLiteral("Times-Roman"));
    EXPECT_EQ(written.value(QStringLiteral("textFontSize")).toDouble(), 18.0);
    EXPECT_EQ(written.value(QStringLiteral("foregroundColorRGBA")), kOpaqueBlue);
    EXPECT_EQ(written.value(QStringLiteral("backgroundColorRGBA")), kOpaqueRed);
    EXPECT_TRUE(written.contains(QStringLiteral("dropshadowColorRGBA")));
    EXPECT_FALSE(written.contains(QStringLiteral("color3_iOSRGBA")));

    arcTextDraw back;
    ASSERT_TRUE(back.wmk4LoadObject(written));
    EXPECT_EQ(back.text(), QStringLiteral("Round"));
    EXPECT_TRUE(back.textArcSizeToFit());
    EXPECT_TRUE(back.textArcOutward());
    EXPECT_FALSE(back.dropshadowText());
    EXPECT_EQ(back.textArcRadius(), 210.0f);
    EXPECT_EQ(back.textSpacing(), 1.25f);
    EXPECT_EQ(back.textArcAngle0(), 15.0f);
    EXPECT_FALSE(back.pixelsOrRelative());
    EXPECT_EQ(back.arcTextColor(), QColor(Qt::blue));
    EXPECT_EQ(back.opacity2Color(), QColor(Qt::red));

    // A text without a font names the default font at 32.
    const QVariantMap unstyled = d->wmk4Object(qz::AttributedString(QStringLiteral("x")));
    EXPECT_EQ(unstyled.value(QStringLiteral("textFontName")), QStringLiteral("LucidaGrande"));
    EXPECT_EQ(unstyled.value(QStringLiteral("textFontSize")).toDouble(), 32.0);

    const QVariantMap hidden = arcTextDraw::wmk4ObjectHidden(qz::AttributedString(QStringLiteral("secret")));
    EXPECT_EQ(hidden, (QVariantMap{{QStringLiteral("objType"), QStringLiteral("hiddenText")},
                                   {QStringLiteral("string_UTF8TEXT"), QStringLiteral("secret")}}));
}

TEST(arcTextDrawWriters, ShadowSizeOfARectangle)
{
    EXPECT_FLOAT_EQ(arcTextDraw::CalcWatermarkShadowSize(QRectF(0, 0, 1000, 600)), 6.0f);
    EXPECT_FLOAT_EQ(arcTextDraw::CalcWatermarkShadowSize(QRectF(0, 0, 20, 600)), 0.5f);
}

// --- Through the item driver --------------------------------------------------------------------

TEST(arcTextDrawDriver, RelativeArcIsCentredOnTheImage)
{
    // Relative units: the font size is a percentage of the shorter side, the square 1.5 x the
    // shorter side x the radius fraction, placed at the centre of the image.
    const QVariantMap arc = arcItem(QStringLiteral("Quazel Pro"), {{"pixelsOrRelative", 1},
                                                                   {"textArcRadius_iOS", 0.5},
                                                                   {"textFontSize", 5},
                                                                   {"location", 4},
                                                                   {"opacity", 1},
                                                                   {"locationUnits", 0},
                                                                   {"backgroundColorRGBA", kOpaqueRed}});
    auto context = qz::CgContext::createBitmap(1000, 600);
    ItemDrawingDriver driver(standardDrawerFactories());
    ASSERT_TRUE(driver.preloadSelectedWatermarkItem(arc));
    driver.processOneWMKObject(QRectF(0, 0, 1000, 600), context.get(), arc);
    EXPECT_EQ(context->gStateDepth(), 0);
    ASSERT_NE(driver.arc(), nullptr);
    EXPECT_EQ(driver.arc()->bounds(), QRectF(0, 0, 450, 450));
    EXPECT_FLOAT_EQ(driver.arc()->fontSize(), 30.0f);

    // The ring spans 275..725 across and 75..525 up.
    const Ink ink = inkOf(*context);
    EXPECT_NEAR(ink.box.left(), 275, 1);
    EXPECT_NEAR(ink.box.right(), 724, 1);
    EXPECT_NEAR(ink.box.top(), 75, 1);
    EXPECT_NEAR(ink.box.bottom(), 524, 1);
    EXPECT_EQ(context->pixelAt(500, 300), 0u);
}

TEST(arcTextDrawDriver, EngravedAndEmbossedArcsRenderThroughTheLayer)
{
    // The drawer draws itself into the effect layer (its own size), and the layer's image is
    // placed like a graphic: the ring in its colour for 2 and 6 only, the item's shadow colour as
    // the outer shadow falling inside the ring's inner edge.
    struct Case { int effect; bool original; };
    for (const Case c : {Case{2, true}, Case{22, false}, Case{6, true}, Case{21, false}}) {
        SCOPED_TRACE(c.effect);
        const QVariantMap arc = arcItem(QStringLiteral("Quazel"), {{"textArcRadius_iOS", 100},
                                                                   {"textArcOutward_iOS", true},
                                                                   {"location", 6},
                                                                   {"locationUnits", 1},
                                                                   {"opacity", 1},
                                                                   {"effect", c.effect},
                                                                   {"backgroundColorRGBA", kOpaqueRed},
                                                                   {"dropshadowColorRGBA", QStringLiteral("RGBA:0,1,0,1")}});
        QImage photo(400, 300, QImage::Format_ARGB32_Premultiplied);
        photo.fill(Qt::white);
        auto context = qz::CgContext::createWithImage(photo);
        ItemDrawingDriver driver(standardDrawerFactories());
        ASSERT_TRUE(driver.preloadSelectedWatermarkItem(arc));
        driver.processOneWMKObject(QRectF(0, 0, 400, 300), context.get(), arc);
        EXPECT_EQ(context->gStateDepth(), 0);

        const QImage rendered = driver.watermarkGraphic();
        ASSERT_EQ(rendered.size(), QSize(200, 200));
        const auto at = [&rendered](int x, int y) { return qz::test::colourAt(rendered, x, y); };
        // The bottom of the ring (no letters there): red only with the original drawn.
        const QColor ring = at(100, 4);
        EXPECT_EQ(ring.alpha() == 255 && ring.red() > 200 && ring.green() < 60, c.original);
        // The outer shadow falls downwards: just inside the ring's inner edge at the top, in the
        // item's shadow colour.
        const auto *drawer = dynamic_cast<const arcTextDraw *>(driver.arc());
        ASSERT_NE(drawer, nullptr);
        const int innerTop = int(100 + 100 - drawer->stringSize().height());
        const QColor shadow = at(100, innerTop - 2);
        EXPECT_GT(shadow.alpha(), 40);
        EXPECT_GT(shadow.green(), 200);
        EXPECT_LT(shadow.red(), 60);

        // On the photograph at the bottom left.
        const QColor placed = QColor::fromRgba(context->pixelAt(100, 4));
        if (c.original) {
            EXPECT_GT(placed.red(), 200);
            EXPECT_LT(placed.green(), 60);
        } else {
            EXPECT_GT(placed.green(), 200); // the photograph, no box of the ring colour behind it
        }
    }
}

// --- Repeated over the image ----------------------------------------------------------------------

// A repeated arc is tiled in a brick pattern over the image less its offsets on both sides. With
// tiles of 100 x 100 and a gap of 20 the pitch is 120: the columns are the area's width over the
// pitch (the gap after the last tile is not counted), the rows its height over the pitch, the grid
// is centred in the area, every second row starts half a pitch to the right and ends when the next
// tile would start more than the area's width less one pitch into the area.
struct TileCase : qz::test::NamedCase
{
    int width;
    int height;
    int units; // 0 percent, 1 pixels
    int offsetX;
    int offsetY;
    std::vector<QPoint> origins; // the lower left corners of the copies (y up)
};

namespace {

// Rows of tiles at the pitch of 120: (y, first x, count) each.
std::vector<QPoint> brickRows(std::initializer_list<std::tuple<int, int, int>> rows)
{
    std::vector<QPoint> origins;
    for (const auto &[y, x, count] : rows)
        for (int i = 0; i < count; ++i)
            origins.emplace_back(x + 120 * i, y);
    return origins;
}

} // namespace

class arcTextDrawTiles : public testing::TestWithParam<TileCase>
{
};

TEST_P(arcTextDrawTiles, CopiesLandOnTheBrickGrid)
{
    const TileCase &c = GetParam();
    // A ring of radius 50 with a filled disc; its text 12 pixels high (in percent units 2.4 % of
    // the shorter side of 500).
    const auto arc = [&c](std::initializer_list<drawingtest::ItemValue> extra) {
        return withValues(arcItem(QStringLiteral("Quazel"), {{"textArcRadius_iOS", 50},
                                                              {"textArcOutward_iOS", true},
                                                              {"textFontSize", c.units == 0 ? 2.4 : 12},
                                                              {"backgroundColorRGBA", kOpaqueBlue},
                                                              {"color3_iOSRGBA", kOpaqueRed}}),
                          extra);
    };
    const QVariantMap repeated = arc({{"repeat", true},
                                      {"tileGap_iOS", 20},
                                      {"location", 4},
                                      {"locationUnits", c.units},
                                      {"offsetX", c.offsetX},
                                      {"offsetY", c.offsetY}});
    auto context = qz::CgContext::createBitmap(c.width, c.height);
    ItemDrawingDriver driver(standardDrawerFactories());
    ASSERT_TRUE(driver.preloadSelectedWatermarkItem(repeated));
    driver.processOneWMKObject(QRectF(0, 0, c.width, c.height), context.get(), repeated);
    EXPECT_EQ(context->gStateDepth(), 0);
    ASSERT_NE(driver.arc(), nullptr);
    ASSERT_FLOAT_EQ(driver.arc()->fontSize(), 12.0f);

    // The same arc drawn by hand at every expected corner.
    auto one = laidOut(arc({{"textFontSize", 12}}), float(c.width), float(c.height));
    ASSERT_EQ(one->bounds(), QRectF(0, 0, 100, 100));
    auto expected = qz::CgContext::createBitmap(c.width, c.height);
    for (const QPoint &origin : c.origins) {
        expected->saveGState();
        expected->translateCTM(origin.x(), origin.y());
        one->drawInContext(expected.get());
        expected->restoreGState();
    }
    const Ink ink = inkOf(*expected);
    ASSERT_GT(ink.count, int(c.origins.size()) * 7000); // about 7850 pixels a disc
    EXPECT_EQ(differingPixels(*context, *expected), 0);
    EXPECT_EQ(inkOf(*context).count, ink.count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, arcTextDrawTiles,
    testing::Values(
        // 8 columns (1000 / 120) and 4 rows (500 / 120), 60 and 40 left over; odd rows end after
        // the seventh tile (the next would start at 930, beyond 1000 - 120).
        TileCase{"PixelsOnAWideImage", 1000, 500, 1, 0, 0,
                 brickRows({{20, 30, 8}, {140, 90, 7}, {260, 30, 8}, {380, 90, 7}})},
        // 950 / 120 gives 7 columns: the gap after the last tile does not count, so 130 are left over.
        TileCase{"ColumnsLeaveTheLastGapOut", 950, 260, 1, 0, 0, brickRows({{20, 65, 7}, {140, 125, 6}})},
        // 5 % of 1000 and 10 % of 500 on both sides: an area of 900 x 400, 7 columns and 3 rows
        // from (50 + 40, 50 + 30); odd rows end after the tile at 750 (870 is beyond 900 - 120).
        TileCase{"PercentOffsetsShrinkTheArea", 1000, 500, 0, 5, 10,
                 brickRows({{80, 90, 7}, {200, 150, 6}, {320, 90, 7}})},
        // Pixel offsets: an area of 1000 - 2 x 200 by 500 - 2 x 130, 5 columns and 2 rows from
        // (200 + 10, 130 + 10). The second row ends inside the area too: after the tile at 630,
        // whose right edge is 70 short of the area's.
        TileCase{"PixelOffsetsShrinkTheArea", 1000, 500, 1, 200, 130, brickRows({{140, 210, 5}, {260, 270, 4}})}),
    [](const testing::TestParamInfo<TileCase> &info) { return std::string(info.param.name); });
