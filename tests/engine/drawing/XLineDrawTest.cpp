// The crossing-lines drawer: defaults and caps of its item keys, and the pattern checked on the
// pixels of real bitmaps, drawn through the item driver as the renderer draws it.

#include "ItemTestSupport.h"

#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/drawing/StandardDrawerFactories.h"
#include "engine/drawing/XLineDraw.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <cmath>

using namespace qz;

using drawingtest::drawn;
using qz::test::LogCapture;

namespace {

// Starts from type number 13, the one wmk4Object is expected to write back, and adds the case's
// keys. Keys left out of the list fall to the drawer's defaults.
QVariantMap xLines(std::initializer_list<drawingtest::ItemValue> values)
{
    return drawingtest::withValues({{QStringLiteral("watermarkType_iOS"), 13}}, values);
}

const QString kRed = QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000");
// The colour of kRed in QRgb's 0xAARRGGBB order. Its alpha is full, so premultiplying leaves it
// unchanged and painted pixels can be compared exactly.
constexpr QRgb kOpaqueRed = 0xffff0000u;

QRgb at(const qz::CgContext &c, QPointF p)
{
    // A point belongs to the pixel at its floor: (192.5, 111.25) reads pixel (192, 111).
    return c.pixelAt(int(std::floor(p.x())), int(std::floor(p.y())));
}

struct Segment {
    QPointF from;
    QPointF to;
};

// The four corner strokes and the four side strokes between the outer and inner rectangle.
QList<Segment> xSegments(const QRectF &o, const QRectF &i)
{
    // QRectF calls the smaller y its top, but these rectangles count y upwards, so topLeft() is
    // the lower left corner in the picture. Both rectangles are read the same way, so each outer
    // corner still meets its own inner one.
    return {{o.topLeft(), i.topLeft()}, {o.topRight(), i.topRight()}, {o.bottomLeft(), i.bottomLeft()},
            {o.bottomRight(), i.bottomRight()}};
}
QList<Segment> plusSegments(const QRectF &o, const QRectF &i)
{
    // Both rectangles share a centre in the cases below, so these strokes run exactly vertically
    // or horizontally.
    return {{QPointF(o.center().x(), o.bottom()), QPointF(i.center().x(), i.bottom())},
            {QPointF(o.center().x(), o.top()), QPointF(i.center().x(), i.top())},
            {QPointF(o.left(), o.center().y()), QPointF(i.left(), i.center().y())},
            {QPointF(o.right(), o.center().y()), QPointF(i.right(), i.center().y())}};
}

} // namespace

// --- Loading ------------------------------------------------------------------------------------

TEST(XLineDrawLoad, EmptyItemGivesThePixelDefaults)
{
    XLineDraw d;
    // An item without keys still loads: no key is required, not even the type number.
    EXPECT_TRUE(d.wmk4LoadObject(QVariantMap()));
    EXPECT_TRUE(d.locationUnits());
    EXPECT_TRUE(d.XLineTemplate());
    EXPECT_TRUE(d.PlusLineTemplate());
    EXPECT_EQ(d.lineWidth(), 8.0);
    EXPECT_EQ(d.vSpace(), 72.0);
    EXPECT_EQ(d.hSpace(), 144.0);
    EXPECT_EQ(d.bSpace(), 15.0);
    EXPECT_EQ(d.lineColorStart(), QColor::fromRgbF(1, 1, 0, 0.9f));
    EXPECT_EQ(d.lineColorEnd(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1));
}

// The case name goes to the NamedCase base as the first initialiser, and the rest fill the members
// in declaration order, so reordering the fields shifts the values. googletest needs names that
// are unique within the suite and made of letters and digits.
struct SpaceCase : qz::test::NamedCase {
    QVariantMap item;
    double bSpace, vSpace, hSpace;
};

class XLineDrawSpaces : public ::testing::TestWithParam<SpaceCase>
{
};

TEST_P(XLineDrawSpaces, DefaultsFollowTheUnitsAndPercentagesAreCapped)
{
    XLineDraw d;
    // Nothing is drawn here, so the percentage caps must already apply on loading: 40, 80 and 90
    // become 25, 75 and 75.
    d.wmk4LoadObject(GetParam().item);
    EXPECT_EQ(d.bSpace(), GetParam().bSpace);
    EXPECT_EQ(d.vSpace(), GetParam().vSpace);
    EXPECT_EQ(d.hSpace(), GetParam().hSpace);
}

INSTANTIATE_TEST_SUITE_P(
    Items, XLineDrawSpaces,
    ::testing::Values(
        SpaceCase{"percentDefaults", xLines({{"locationUnits", 0}}), 2, 15, 25},
        SpaceCase{"percentCapped",
                  xLines({{"locationUnits", 0}, {"bSpace", 40}, {"vSpace", 80}, {"hSpace", 90}}), 25, 75, 75},
        SpaceCase{"percentBelowTheCaps", xLines({{"locationUnits", 0}, {"bSpace", 24}, {"vSpace", 70}, {"hSpace", 5}}),
                  24, 70, 5},
        SpaceCase{"pixelsNeverCapped", xLines({{"locationUnits", 1}, {"bSpace", 40}, {"vSpace", 800}, {"hSpace", 900}}),
                  40, 800, 900},
        SpaceCase{"numbersAsText", xLines({{"bSpace", QStringLiteral("12.5")}}), 12.5, 72, 144}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(XLineDrawLoad, ReloadReplacesEveryField)
{
    XLineDraw d;
    d.wmk4LoadObject(xLines({{"locationUnits", 0}, {"XLineTemplate", false}, {"lineWidth", 3}, {"lineColorStartRGBA", kRed}}));
    // This item names none of the keys set before. A loader that assigned only the keys it finds
    // would keep percent units, the missing X, width 3 and red.
    d.wmk4LoadObject(xLines({}));
    EXPECT_TRUE(d.locationUnits());
    EXPECT_TRUE(d.XLineTemplate());
    EXPECT_EQ(d.lineWidth(), 8.0);
    EXPECT_EQ(d.lineColorStart(), QColor::fromRgbF(1, 1, 0, 0.9f));
}

TEST(XLineDrawLoad, ItemWrittenBackLoadsTheSame)
{
    XLineDraw d;
    d.wmk4LoadObject(xLines({{"locationUnits", 0}, {"PlusLineTemplate", false}, {"lineWidth", 3}, {"bSpace", 4},
                             {"lineColorStartRGBA", kRed}}));
    const QVariantMap written = d.wmk4Object();
    EXPECT_EQ(written.value(QStringLiteral("watermarkType_iOS")).toInt(), 13);
    // Compares the text itself, so the written form with six decimals is fixed along with the
    // colour.
    EXPECT_EQ(written.value(QStringLiteral("lineColorStartRGBA")).toString(), kRed);
    XLineDraw again;
    again.wmk4LoadObject(written);
    EXPECT_FALSE(again.locationUnits());
    EXPECT_FALSE(again.PlusLineTemplate());
    EXPECT_EQ(again.lineWidth(), 3.0);
    // The inset of 4 is below the percentage cap of 25, so the second load cannot alter it.
    EXPECT_EQ(again.bSpace(), 4.0);
    EXPECT_EQ(again.lineColorStart(), QColor(Qt::red));
    EXPECT_EQ(again.lineColorEnd(), d.lineColorEnd());
}

// --- The pattern on the pixels -----------------------------------------------------------------

struct PatternCase : qz::test::NamedCase {
    QVariantMap item;
    QSize image;
    // The image less the inset on each side. In percent units, 2 % of the height 500 is 10, which
    // leaves 980 x 480 of 1000 x 500.
    QRectF outer; // y up
    // hSpace wide and vSpace high, centred in the image: 25 % of 1000 is 250, starting at (1000 -
    // 250) / 2 = 375, and 15 % of 500 is 75, starting at 212.5.
    QRectF inner;
    // The outer rectangle encloses the inner one: the strokes keep apart and leave the inside free.
    bool enclosing = true;
};

class XLineDrawPattern : public ::testing::TestWithParam<PatternCase>
{
};

// Every stroke is painted along its middle and stops at its ends (round caps of half the line
// width); the inside of the inner rectangle stays free unless the strokes run outwards through it.
TEST_P(XLineDrawPattern, StrokesRunFromTheOuterToTheInnerRectangle)
{
    const PatternCase &c = GetParam();
    const auto context = drawn(c.item, c.image.width(), c.image.height());
    const double half = 4; // line width 8
    for (const Segment &s : xSegments(c.outer, c.inner) + plusSegments(c.outer, c.inner)) {
        const QPointF middle = (s.from + s.to) / 2;
        EXPECT_EQ(at(*context, middle), kOpaqueRed) << "middle " << middle.x() << "," << middle.y();
        const QPointF d = s.to - s.from;
        // Needs two different end points, or the length is zero; this holds for every stroke of
        // the cases below.
        const QPointF unit = d / std::hypot(d.x(), d.y());
        EXPECT_EQ(at(*context, s.from), kOpaqueRed) << "start " << s.from.x() << "," << s.from.y();
        // The round cap reaches 4 beyond the end; 3 more keep the sample clear of the smoothed
        // edge and of rounding down to a pixel. A stroke starting at (15, 200) is sampled at (8,
        // 200), while its cap ends at 11.
        const QPointF beforeStart = s.from - unit * (half + 3);
        // With the outer rectangle flattened to a line, both vertical strokes start at (300, 200)
        // and run in opposite directions, so the point before one start lies on the other stroke.
        // The inner centre is that same point.
        if (c.enclosing) {
            EXPECT_EQ(at(*context, beforeStart), 0u) << "before the start " << beforeStart.x() << "," << beforeStart.y();
        }
        const QPointF pastEnd = s.to + unit * (half + 3);
        EXPECT_EQ(at(*context, pastEnd), 0u) << "past the end " << pastEnd.x() << "," << pastEnd.y();
    }
    if (c.enclosing) {
        EXPECT_EQ(at(*context, c.inner.center()), 0u);
    }
    // The smallest inset is 10 and the cap reaches back to about 6, so a painted corner would mean
    // a background fill.
    EXPECT_EQ(context->pixelAt(1, 1), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Items, XLineDrawPattern,
    ::testing::Values(
        // The image height sets the inset on all four sides.
        PatternCase{"percent", xLines({{"locationUnits", 0}, {"bSpace", 2}, {"hSpace", 25}, {"vSpace", 15},
                                       {"lineColorStartRGBA", kRed}}),
                    QSize(1000, 500), QRectF(10, 10, 980, 480), QRectF(375, 212.5, 250, 75)},
        PatternCase{"pixelDefaults", xLines({{"lineColorStartRGBA", kRed}}), QSize(600, 400),
                    QRectF(15, 15, 570, 370), QRectF(228, 164, 144, 72)},
        // bSpace 300 is lowered to half the height: the outer rectangle is a line.
        PatternCase{"pixelInsetBeyondHalfTheImage", xLines({{"bSpace", 300}, {"lineColorStartRGBA", kRed}}),
                    QSize(600, 400), QRectF(200, 200, 200, 0), QRectF(228, 164, 144, 72), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(XLineDraw, PixelInsetIsLoweredForGood)
{
    XLineDraw d;
    d.wmk4LoadObject(xLines({{"bSpace", 300}}));
    // The drawer is called directly here, so the test has to give it the bounds before drawing.
    d.setBounds(QRectF(0, 0, 600, 400));
    const auto context = qz::CgContext::createBitmap(600, 400);
    d.drawInContext(context.get());
    // Drawing stores the lowered inset, min(300, 400 / 2), in the drawer itself. A later drawing
    // on a larger image would start from 200 unless the item is loaded again.
    EXPECT_EQ(d.bSpace(), 200.0);
}

struct TemplateCase : qz::test::NamedCase {
    bool x;
    bool plus;
};

class XLineDrawTemplates : public ::testing::TestWithParam<TemplateCase>
{
};

TEST_P(XLineDrawTemplates, EachTemplateDrawsOnlyItsStrokes)
{
    const TemplateCase &c = GetParam();
    const auto context = drawn(xLines({{"XLineTemplate", c.x}, {"PlusLineTemplate", c.plus}, {"lineColorStartRGBA", kRed}}),
                               600, 400);
    // The rectangles of the pixel defaults on 600 x 400, since the item sets no spacing. The
    // sampled middles of the two stroke sets lie far apart, so one set cannot colour the other's
    // samples.
    const QRectF o(15, 15, 570, 370), i(228, 164, 144, 72);
    for (const Segment &s : xSegments(o, i))
        EXPECT_EQ(at(*context, (s.from + s.to) / 2), c.x ? kOpaqueRed : 0u);
    for (const Segment &s : plusSegments(o, i))
        EXPECT_EQ(at(*context, (s.from + s.to) / 2), c.plus ? kOpaqueRed : 0u);
}

INSTANTIATE_TEST_SUITE_P(Templates, XLineDrawTemplates,
                         ::testing::Values(TemplateCase{"xOnly", true, false}, TemplateCase{"plusOnly", false, true},
                                           TemplateCase{"none", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(XLineDraw, PercentInsetLeavingNoRectangleDrawsNothing)
{
    // 25 % of the height is more than half of the width.
    const auto context = drawn(xLines({{"locationUnits", 0}, {"bSpace", 25}, {"lineColorStartRGBA", kRed}}), 100, 1000);
    // The inset is 250 on a width of 100. Unlike a pixel inset it is not lowered to fit, so the
    // whole bitmap must equal an untouched one.
    EXPECT_EQ(context->bitmap(), qz::CgContext::createBitmap(100, 1000)->bitmap());
}

TEST(XLineDraw, DefaultColourIsTranslucentYellowAndTheStateIsRestored)
{
    XLineDraw d;
    d.wmk4LoadObject(QVariantMap());
    // Sets the bounds from the image size, as the next check shows; drawInContext relies on them.
    d.UpdateWidth(600, 400);
    EXPECT_EQ(d.bounds(), QRectF(0, 0, 600, 400));
    const auto context = qz::CgContext::createBitmap(600, 400);
    context->setShadowWithColor(QSizeF(5, -5), 0, QColor(Qt::black));
    d.drawInContext(context.get());
    // The stroke from (15, 15) towards (228, 164), without the context's shadow.
    const QRgb stroke = context->pixelAt(121, 89);
    // Alpha 0.9 x 255 is about 230. Red is full in the colour but also reads 230, because the
    // pixel is premultiplied.
    EXPECT_NEAR(qAlpha(stroke), 230, 1);
    EXPECT_NEAR(qRed(stroke), 230, 1);
    EXPECT_EQ(qBlue(stroke), 0);
    EXPECT_EQ(context->pixelAt(121 + 5, 89 - 5 - 8), 0u);
    // The strokes use round caps and no shadow, yet the caller's butt cap and shadow must be in
    // force again afterwards, or they would change whatever is drawn next in the same context.
    EXPECT_EQ(context->lineCap(), qz::CgLineCap::Butt);
    EXPECT_TRUE(context->shadow().isOn());
}
