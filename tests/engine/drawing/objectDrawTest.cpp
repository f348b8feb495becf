// The drawer base: loading of the common item fields, paddings, rotation and flips, the drop
// shadow and the frame-and-background box, checked on field values and on real bitmaps.

#include "ItemTestSupport.h"

#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/objectDraw.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PixelMeasures.h"

#include <gtest/gtest.h>

#include <QVariantMap>

#include <cmath>

using namespace qz;

using drawingtest::item;
using qz::test::alphaAt;
using qz::test::LogCapture;

namespace {

// A fresh drawer with the item read into it. No canvas size has been given at this point, so a
// case that depends on the canvas must call UpdateWidth() itself.
objectDraw loaded(const QVariantMap &values)
{
    objectDraw d;
    d.wmk4LoadObject(values);
    return d;
}

} // namespace

// An item without keys is not all zeros: the blend mode falls to 1000, the effect to 1, and the
// shadow counts as enabled with a mid-grey colour. Opacity falls to 0, which is why cases that
// draw a frame state an opacity.
TEST(objectDrawLoad, EmptyItemDefaults)
{
    const objectDraw d = loaded({});
    EXPECT_EQ(d.opacity(), 0.0);
    EXPECT_EQ(d.locationUnits(), 0.0);
    EXPECT_EQ(d.rotation(), 0.0);
    EXPECT_EQ(d.locationIndex(), 0);
    EXPECT_EQ(d.offsetPT(), QPointF(0, 0));
    EXPECT_EQ(d.blendMode(), 1000);
    EXPECT_EQ(d.effect(), 1u);
    EXPECT_FALSE(d.scaleWithInUse());
    EXPECT_EQ(d.scaleType(), 0);
    EXPECT_FALSE(d.repeatWatermark());
    EXPECT_EQ(d.padding(), 0.0);
    EXPECT_EQ(d.frameThickness(), 0.0);
    EXPECT_FALSE(d.useBackground());
    EXPECT_FALSE(d.bgColor().isValid());
    EXPECT_EQ(d.bgTrans(), 0.0);
    // A missing "dropshadowText" leaves the shadow on; with the distance at 0 it simply gets no
    // offset.
    EXPECT_TRUE(d.dropshadowEnabled());
    EXPECT_EQ(d.shadowOffset(), 0.0);
    EXPECT_EQ(d.dropshadowColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
    // Blur and radius come apart here: without "dropshadowRadius" the radius stays 0 while the
    // blur takes 1.5. With a radius of 3 both read 3, as the next test shows.
    EXPECT_FLOAT_EQ(d.dropshadowBlur(), 1.5f);
    EXPECT_EQ(d.dropshadowRadius(), 0.0);
    // The flip is held as a variant and stays invalid when the key is absent. The stored type
    // matters later, because only a real boolean flips.
    EXPECT_FALSE(d.vFlip_iOS().isValid());
}

// Numbers may arrive as text or in several numeric types and must come out alike: the text "0.5"
// gives the opacity 0.5, and the text "8" gives the location 8.
TEST(objectDrawLoad, ValuesReadAsNumbersTextsAndSinglePrecision)
{
    const objectDraw d = loaded(item({{"opacity", QStringLiteral("0.5")},
                                      {"rotation", 45.7},
                                      {"location", QStringLiteral("8")},
                                      {"offsetX", 12},
                                      {"offsetY", -3},
                                      {"CGBlendMode", qint64(1014)},
                                      {"effect", 4},
                                      {"repeat", 1},
                                      {"tileGap_iOS", 0.1},
                                      {"locationUnits", 1},
                                      {"dropshadowDirection", 90},
                                      {"dropshadow", 10.0},
                                      {"dropshadowRadius", 3}}));
    EXPECT_EQ(d.opacity(), 0.5);
    EXPECT_EQ(d.rotation(), 45.0); // fractions of a degree are dropped
    EXPECT_EQ(d.locationIndex(), 8);
    EXPECT_EQ(d.offsetPT(), QPointF(12, -3));
    EXPECT_EQ(d.blendMode(), 1014);
    EXPECT_EQ(d.effect(), 4u);
    EXPECT_TRUE(d.repeatWatermark()); // "repeat" is a boolean read, so 1 counts
    // The gap passes through single precision, so 0.1 comes back as about 0.10000000149. Comparing
    // with the double 0.1 would fail.
    EXPECT_EQ(d.tileGap(), double(0.1f));
    // Degrees in the item become radians in the drawer: 90 gives about 1.5708.
    EXPECT_FLOAT_EQ(d.dropshadowRadians(), float(90 * 3.14159265 / 180));
    EXPECT_EQ(d.shadowOffset(), 10.0);
    EXPECT_FLOAT_EQ(d.dropshadowBlur(), 3.0f);
    EXPECT_EQ(d.dropshadowRadius(), 3.0);
}

// What counts is whether "textRotation" is present, not whether it is non-zero: 0 turns the item
// to 270 degrees, 1 or true to 90, and only a missing key lets the 30 of "rotation" through.
TEST(objectDrawLoad, TextRotationOverridesRotation)
{
    struct Case {
        QVariant textRotation;
        double rotation;
    };
    for (const Case &c : {Case{QVariant(), 30.0}, Case{QVariant(0), 270.0}, Case{QVariant(1), 90.0},
                          Case{QVariant(true), 90.0}}) {
        QVariantMap m = item({{"rotation", 30}});
        // For the invalid variant the key is left out altogether, so that the first row tests an
        // absent key and not an empty value.
        if (c.textRotation.isValid())
            m.insert(QStringLiteral("textRotation"), c.textRotation);
        EXPECT_EQ(loaded(m).rotation(), c.rotation);
    }
}

// A scale without a type selects type 1, but a stored type of 0 switches scaling off even with a
// scale of 50. A scale of 0 also means not in use, although the stored type 2 is still reported.
// So scaling is in use only when both the percentage and the resulting type are non-zero.
TEST(objectDrawLoad, ScaleAndScaleType)
{
    struct Case {
        QVariant scale;
        QVariant scaleType;
        int type;
        bool inUse;
    };
    for (const Case &c : {Case{50, QVariant(), 1, true}, Case{50, 0, 0, false}, Case{0, 2, 2, false},
                          Case{QVariant(), QVariant(), 0, false}, Case{80, 2, 2, true}}) {
        QVariantMap m;
        // Both keys are left out when their variant is invalid, because a missing "scaleType" and
        // a stored 0 lead to different results: 50 alone gives type 1, 50 with 0 gives type 0.
        if (c.scale.isValid())
            m.insert(QStringLiteral("scale"), c.scale);
        if (c.scaleType.isValid())
            m.insert(QStringLiteral("scaleType"), c.scaleType);
        const objectDraw d = loaded(m);
        EXPECT_EQ(d.scaleType(), c.type);
        EXPECT_EQ(d.scaleWithInUse(), c.inUse);
        EXPECT_EQ(d.oldScaleWithInUse(), c.inUse);
        // The fit factor is the percentage as a fraction, and this must hold for the rows where
        // scaling is off as well.
        EXPECT_EQ(d.fitByScale(), double(d.ScaleWithinPercentage()) / 100.0);
    }
}

// Without "locationUnits" the padding is a percentage of each canvas side: 10 on 2000 x 1000 gives
// 200 across and 100 down. With units of 1 it is a pixel count, the same in both directions
// whatever the canvas.
TEST(objectDrawLoad, PaddingsFollowUnitsAndCanvas)
{
    objectDraw relative;
    relative.wmk4LoadObject(item({{"textboxPadding", 10}}));
    relative.UpdateWidth(2000, 1000);
    EXPECT_EQ(relative.paddingH(), 200.0);
    EXPECT_EQ(relative.paddingV(), 100.0);

    // A size update with the size already held changes nothing: the paddings stay those the last
    // load computed for that canvas.
    relative.wmk4LoadObject(item({{"textboxPadding", 5}}));
    // The second load works with the canvas kept from the earlier UpdateWidth(): 5 % of 2000 is
    // 100, with no new size update in between.
    EXPECT_EQ(relative.paddingH(), 100.0);
    // The 1 is a marker that neither canvas would produce. It survives an update with the same
    // size, and the next update with a new width overwrites it with 5 % of 1000, which is 50.
    relative.setPaddingH(1);
    relative.UpdateWidth(2000, 1000);
    EXPECT_EQ(relative.paddingH(), 1.0);
    relative.UpdateWidth(1000, 1000);
    EXPECT_EQ(relative.paddingH(), 50.0);

    objectDraw pixels;
    // Here the size is set before the load, the reverse of the first drawer, so both orders of the
    // two calls are covered.
    pixels.UpdateWidth(2000, 1000);
    pixels.wmk4LoadObject(item({{"textboxPadding", 10}, {"locationUnits", 1}}));
    EXPECT_EQ(pixels.paddingH(), 10.0);
    EXPECT_EQ(pixels.paddingV(), 10.0);
}

// The background is used when its alpha is above 0, when there is a frame, or when the effect asks
// for it. With a fully transparent colour and no frame, effects 7 and 20 switch it on while 1 and
// 21 do not; a frame of 2 or an alpha of 0.4 is enough under effect 1.
TEST(objectDrawLoad, ColoursAndBackgroundSwitch)
{
    struct Case {
        const char *background;
        double frame;
        int effect;
        bool useBackground;
    };
    for (const Case &c : {Case{"RGBA:1,0,0,0", 0, 1, false}, Case{"RGBA:1,0,0,0", 0, 7, true},
                          Case{"RGBA:1,0,0,0", 0, 20, true}, Case{"RGBA:1,0,0,0", 0, 21, false},
                          Case{"RGBA:1,0,0,0", 2, 1, true}, Case{"RGBA:1,0,0,0.4", 0, 1, true}}) {
        const objectDraw d = loaded(item({{"backgroundColorRGBA", QLatin1String(c.background)},
                                          {"frameThickness", c.frame},
                                          {"effect", c.effect}}));
        // The failing row is named by its three inputs, since the expected boolean alone would not
        // tell the rows apart.
        EXPECT_EQ(d.useBackground(), c.useBackground) << c.background << " " << c.frame << " " << c.effect;
    }

    // The "RGBA" form wins over the plain key; the frame colour is read twice.
    const objectDraw d = loaded(item({{"borderColorRGBA", QStringLiteral("RGBA:0.000000,0.000000,1.000000,1.000000")},
                                      {"borderColor", QStringLiteral("RGBA:1,0,0,1")},
                                      {"dropshadowColor", QStringLiteral("RGBA:0,1,0,0.5")},
                                      {"backgroundColor", QStringLiteral("RGBA:1,0,0")}}));
    EXPECT_EQ(d.borderColor(), QColor(0, 0, 255));
    EXPECT_EQ(d.frameColor(), QColor(0, 0, 255));
    // Only the plain "dropshadowColor" key is given here, so this also shows that it is read when
    // its "RGBA" form is missing.
    EXPECT_EQ(d.dropshadowColor().greenF(), 1.0f);
    // QColor keeps its channels as 16-bit integers, so 0.5 does not come back exactly and needs a
    // tolerance.
    EXPECT_NEAR(d.dropshadowColor().alphaF(), 0.5, 1e-3);
    EXPECT_EQ(d.bgTrans(), 0.0); // three numbers: fully transparent
}

// Switching the shadow off at load time also drops the stored distance: the 5 of the item reads
// back as 0.
TEST(objectDrawShadow, DisabledShadowSwitchesTheContextShadowOff)
{
    objectDraw d = loaded(item({{"dropshadowText", false}, {"dropshadow", 5}, {"dropshadowDirection", 90}}));
    EXPECT_EQ(d.shadowOffset(), 0.0);
    auto ctx = qz::CgContext::createBitmap(10, 10);
    // The context starts with a shadow of its own, so the check below shows that setupDropShadow()
    // actively switches it off and does not merely refrain from setting one.
    ctx->setShadow(QSizeF(3, 3), 2);
    d.setupDropShadow(ctx.get());
    EXPECT_FALSE(ctx->shadow().isOn());
    EXPECT_EQ(d.myShadowOffset(), QSizeF(0, 0));
}

// With y up, the offset is the distance times (sin, cos) of the direction: 0 degrees gives (0,
// 10), 90 gives (10, 0) and 180 gives (0, -10).
TEST(objectDrawShadow, DirectionTurnsClockwiseFromUp)
{
    struct Case {
        double direction;
        QSizeF offset;
    };
    for (const Case c : {Case{0, {0, 10}}, Case{90, {10, 0}}, Case{180, {0, -10}}, Case{270, {-10, 0}}}) {
        objectDraw d = loaded(item({{"dropshadow", 10}, {"dropshadowDirection", c.direction}, {"dropshadowRadius", 2}}));
        auto ctx = qz::CgContext::createBitmap(10, 10);
        d.setupDropShadow(ctx.get());
        // A sine or cosine that should be zero comes out as a tiny number in floating point, hence
        // the tolerance. The context must then hold exactly the offset the drawer reports, so that
        // comparison is exact.
        EXPECT_NEAR(d.myShadowOffset().width(), c.offset.width(), 1e-5) << c.direction;
        EXPECT_NEAR(d.myShadowOffset().height(), c.offset.height(), 1e-5) << c.direction;
        EXPECT_EQ(ctx->shadow().offset(), d.myShadowOffset());
        EXPECT_EQ(ctx->shadow().blur(), 2.0);
    }
}

// Direction 90 and distance 10: the shadow lands ten pixels to the right of its square.
TEST(objectDrawShadow, ShadowOfDirection90AppearsTenPixelsRight)
{
    objectDraw d = loaded(item({{"dropshadow", 10},
                                {"dropshadowDirection", 90},
                                {"dropshadowColorRGBA", QStringLiteral("RGBA:0,0,1,1")}}));
    auto ctx = qz::CgContext::createBitmap(60, 40);
    d.setupDropShadow(ctx.get());
    ctx->setRGBFillColor(1, 0, 0, 1);
    // The square covers pixels 10 to 29 in both directions. Its shadow covers 20 to 39 across, of
    // which only 30 to 39 can be seen.
    ctx->fillRect(QRectF(10, 10, 20, 20));
    EXPECT_EQ(ctx->pixelAt(10, 10), 0xffff0000u);
    EXPECT_EQ(ctx->pixelAt(29, 29), 0xffff0000u);
    EXPECT_EQ(ctx->pixelAt(30, 10), 0xff0000ffu); // shadow from x 20 to 40, under and beside the square
    EXPECT_EQ(ctx->pixelAt(39, 29), 0xff0000ffu);
    EXPECT_EQ(ctx->pixelAt(40, 20), 0u);
    EXPECT_EQ(ctx->pixelAt(9, 20), 0u);
    EXPECT_EQ(ctx->pixelAt(35, 30), 0u); // not moved up or down
    EXPECT_EQ(ctx->pixelAt(35, 9), 0u);
}

// Only a stored boolean true flips. The number 1 and the text "YES" are ignored, unlike "repeat",
// where a 1 counts as true.
TEST(objectDrawTransforms, FlipsNeedAStoredBooleanAndRotationTurnsClockwise)
{
    struct Case {
        QVariant vFlip;
        bool flips;
    };
    for (const Case &c : {Case{true, true}, Case{1, false}, Case{QStringLiteral("YES"), false}, Case{false, false}}) {
        objectDraw d = loaded(item({{"vFlip_iOS", c.vFlip}}));
        // The box is given the same size as the layer, so no centring shift mixes with the flip: a
        // vertical flip takes y 10 to 50 - 10 = 40.
        d.setBoarderRect(QRectF(0, 0, 100, 50));
        // The small bitmap is enough, as nothing is drawn; only the transform of the context is
        // read back.
        auto ctx = qz::CgContext::createBitmap(10, 10);
        d.applyRotationFlipTranslate(ctx.get(), QSizeF(100, 50));
        const QPointF p = ctx->convertPointToDeviceSpace(QPointF(10, 10));
        EXPECT_EQ(p, c.flips ? QPointF(10, 40) : QPointF(10, 10)) << c.vFlip.typeName();
    }
    objectDraw h = loaded(item({{"hFlip_iOS", true}}));
    h.setBoarderRect(QRectF(0, 0, 100, 50));
    auto hc = qz::CgContext::createBitmap(10, 10);
    h.applyRotationFlipTranslate(hc.get(), QSizeF(100, 50));
    // The horizontal flip mirrors x within the box width: 100 - 10 = 90, with y unchanged.
    EXPECT_EQ(hc->convertPointToDeviceSpace(QPointF(10, 10)), QPointF(90, 10));

    // Rotation 90 turns clockwise about the box centre; a smaller box is centred in the layer box.
    objectDraw r = loaded(item({{"rotation", 90}}));
    r.setBoarderRect(QRectF(0, 0, 100, 50));
    auto rc = qz::CgContext::createBitmap(10, 10);
    r.applyRotationTranslate(rc.get(), QSizeF(100, 50));
    const QPointF centre = rc->convertPointToDeviceSpace(QPointF(50, 25));
    // This point lies 50 to the right of the centre (50, 25). A clockwise quarter turn with y up
    // carries it 50 below the centre, to (50, -25).
    const QPointF right = rc->convertPointToDeviceSpace(QPointF(100, 25));
    EXPECT_NEAR(centre.x(), 50, 1e-4);
    EXPECT_NEAR(centre.y(), 25, 1e-4);
    EXPECT_NEAR(right.x(), 50, 1e-4);
    EXPECT_NEAR(right.y(), -25, 1e-4);

    auto ec = qz::CgContext::createBitmap(10, 10);
    // The form that takes its values as arguments, with no flips and no rotation, leaves just the
    // centring: (100 - 80) / 2 = 10 across and (60 - 40) / 2 = 10 up.
    objectDraw::applyRotationFlipTranslate(ec.get(), QSizeF(100, 60), false, false, 0, QSizeF(80, 40));
    EXPECT_EQ(ec->convertPointToDeviceSpace(QPointF(0, 0)), QPointF(10, 10));
}

// The worked example placed on a real bitmap: location 2, offset (10, 10), a 200 x 100 box in
// 1000 x 500 has its lower-left corner at (790, 390).
TEST(objectDrawPlacement, BoxLandsAtTheGridOriginOnABitmap)
{
    objectDraw d = loaded(item({{"location", 2},
                                {"offsetX", 10},
                                {"offsetY", 10},
                                {"locationUnits", 1},
                                {"opacity", 1},
                                {"backgroundColorRGBA", QStringLiteral("RGBA:1,0,0,1")}}));
    auto ctx = qz::CgContext::createBitmap(1000, 500);
    d.UpdateWidth(1000, 500);
    d.setBoarderRect(QRectF(0, 0, 200, 100));
    d.setLayerSize(QSizeF(200, 100));
    // The offset is measured inwards from the right and top edges: 1000 - 200 - 10 = 790 and 500 -
    // 100 - 10 = 390.
    const QPointF origin =
        DrawWatermarkEffects::v3getLocation(d.canvasBounds(), quint64(d.locationIndex()), 200, 100, d.offsetPT());
    // An assertion that ends the test, because the pixel checks below mean nothing when the origin
    // is already off.
    ASSERT_EQ(origin, QPointF(790, 390));
    ctx->saveGState();
    // The move to the origin comes first, so that rotation and flips then act in the box's own
    // coordinates. In the opposite order a rotated or flipped item would be moved along turned
    // axes and land elsewhere.
    ctx->translateCTM(origin.x(), origin.y());
    d.applyRotationFlipTranslate(ctx.get(), d.layerSize());
    d.drawFrameAndBackground(ctx.get());
    ctx->restoreGState();
    // The box covers pixels 790 to 989 across and 390 to 489 up. The first two probes are its
    // opposite corners, and the four that follow lie one pixel outside its left, bottom, right and
    // top edges.
    EXPECT_EQ(ctx->pixelAt(790, 390), 0xffff0000u);
    EXPECT_EQ(ctx->pixelAt(989, 489), 0xffff0000u);
    EXPECT_EQ(ctx->pixelAt(789, 390), 0u);
    EXPECT_EQ(ctx->pixelAt(790, 389), 0u);
    EXPECT_EQ(ctx->pixelAt(990, 489), 0u);
    EXPECT_EQ(ctx->pixelAt(989, 490), 0u);
    // In the stored image (row 0 at the top) the box is in the top rows.
    EXPECT_EQ(ctx->bitmap().pixel(800, 15), 0xffff0000u);
}

TEST(objectDrawBox, FrameOnlyAndEmptyBox)
{
    // Background alpha 0 and a frame of 3: only the frame ring is drawn, at the item's opacity.
    objectDraw d = loaded(item({{"frameThickness", 3},
                                {"opacity", 1},
                                {"borderColorRGBA", QStringLiteral("RGBA:0,0,1,1")},
                                {"backgroundColorRGBA", QStringLiteral("RGBA:1,0,0,0")}}));
    // The box keeps a margin of 10 to the bitmap's edges, which leaves room for the probe at x 5
    // that must stay clear.
    d.setBoarderRect(QRectF(10, 10, 40, 30));
    auto ctx = qz::CgContext::createBitmap(60, 50);
    // This alpha serves two checks: it must be back after the call, and the frame must not be
    // dimmed by it, since its pixel is expected fully opaque.
    ctx->setAlpha(0.25);
    d.drawFrameAndBackground(ctx.get());
    EXPECT_EQ(ctx->alpha(), 0.25); // state restored
    EXPECT_EQ(ctx->pixelAt(10, 25), 0xff0000ffu);
    EXPECT_EQ(alphaAt(*ctx, 30, 25), 0);
    EXPECT_EQ(alphaAt(*ctx, 5, 25), 0);

    // The background is drawn at the context alpha bgTrans with a colour of the same alpha.
    objectDraw bg = loaded(item({{"backgroundColorRGBA", QStringLiteral("RGBA:1,0,0,0.5")}}));
    bg.setBoarderRect(QRectF(0, 0, 20, 20));
    auto bc = qz::CgContext::createBitmap(20, 20);
    bg.drawFrameAndBackground(bc.get());
    // The alpha counts twice: 0.5 x 0.5 = 0.25, and 0.25 x 255 is about 64. The tolerance of 1
    // covers rounding.
    EXPECT_NEAR(alphaAt(*bc, 10, 10), 64, 1);

    // No box is set on this drawer, so its size stays 0 x 0 although the background is opaque and
    // would otherwise be used.
    objectDraw empty = loaded(item({{"backgroundColorRGBA", QStringLiteral("RGBA:1,0,0,1")}}));
    auto ec = qz::CgContext::createBitmap(20, 20);
    // The pending path is there to be disturbed: if the drawer began, filled or stroked a path of
    // its own for the empty box, this one would not be left in the context.
    ec->addRect(QRectF(1, 1, 2, 2));
    empty.drawFrameAndBackground(ec.get());
    EXPECT_FALSE(ec->isPathEmpty()); // a 0 x 0 box does not touch the context
    EXPECT_EQ(alphaAt(*ec, 0, 0), 0);
}

// Effect 4 fills and strokes text, 6 and 1 only fill it. The blend mode comes from the item and
// not from the effect, so each row expects the same Hue for 1009.
TEST(objectDrawEffect, BlendAndTextModeFromTheItem)
{
    struct Case {
        int effect;
        qz::CgTextDrawingMode mode;
    };
    for (const Case c : {Case{4, qz::CgTextDrawingMode::FillStroke}, Case{6, qz::CgTextDrawingMode::Fill},
                         Case{1, qz::CgTextDrawingMode::Fill}}) {
        objectDraw d = loaded(item({{"effect", c.effect}, {"CGBlendMode", 1009}}));
        auto ctx = qz::CgContext::createBitmap(4, 4);
        d.setupWaterMarkEffect(ctx.get(), d.effect());
        EXPECT_EQ(ctx->textDrawingMode(), c.mode);
        EXPECT_EQ(ctx->blendMode(), qz::CgBlendMode::Hue);
    }
    LogCapture log;
    objectDraw d;
    // Without a context the call must return after logging. The drawer has loaded no item either,
    // so the message cannot depend on item values.
    d.setupWaterMarkEffect(nullptr, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("myBitmapContext is (null)!")));
}

// The description is compared word for word, including its spacing, so a change to its format has
// to be made here too.
TEST(objectDrawDescription, FourLinesWithTheFieldValues)
{
    objectDraw d = loaded(item({{"CGBlendMode", 1003},
                                {"effect", 4},
                                {"opacity", 0.75},
                                {"locationUnits", 1},
                                {"scale", 40},
                                {"scaleType", 2},
                                {"location", 5},
                                {"offsetX", 7},
                                {"offsetY", 8},
                                {"textboxPadding", 3},
                                {"frameThickness", 2}}));
    // The canvas and the two rectangles do not come from the item; they are set after the load so
    // that the last line has values to show.
    d.UpdateWidth(640, 480);
    d.setBoarderRect(QRectF(0, 0, 120, 60));
    d.setWatermarkImageRect(QRectF(0, 0, 100, 40));
    const QString text = d.description();
    // The object's address changes from run to run, so only the start and the end of the first
    // line are compared.
    ASSERT_TRUE(text.startsWith(QStringLiteral("\n\nobjectDraw 0x")));
    // Skipping two characters drops the leading newlines. The text also ends in a newline, so four
    // lines split into five parts, the last of them empty.
    const QStringList lines = text.mid(2).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tblendMode 1003,")));
    // Opacity is printed with one decimal, so 0.75 appears as 0.8.
    EXPECT_EQ(lines[1], QStringLiteral("effect 4, opacity 0.8, Units Px, scaleType 2 1=h, 2=v (40% 0 = off, 10-100%),"));
    // The sum is the padding plus the frame: 3 + 2 = 5.
    EXPECT_EQ(lines[2], QStringLiteral("locationIndex 5, Offset 7 x 8, padding 3, framewidth 2 (sum: 5)"));
    // The canvas is printed with its origin, the other two rectangles by size alone. The space at
    // the end belongs to the expected text.
    EXPECT_EQ(lines[3], QStringLiteral("canvas {{0, 0}, {640, 480}}, boarderRect{120, 60},  watermarkImageRect {100, 40} "));
    EXPECT_TRUE(lines[4].isEmpty());
}
