// The textured effects of the drawer base: the texture table, the filters made once per drawer,
// and the shaded relief box on real bitmaps.

#include "ItemTestSupport.h"

#include "engine/drawing/objectDraw.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QVariantMap>

#include <cmath>

using namespace qz;

using qz::test::LogCapture;

namespace {

objectDraw loaded(std::initializer_list<drawingtest::ItemValue> values)
{
    objectDraw d;
    d.wmk4LoadObject(drawingtest::withValues({{QStringLiteral("opacity"), 1}}, values));
    return d;
}

double luminance(QRgb p)
{
    return 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
}

// Mean luminance of the device-space rectangle (y up).
double meanLuminance(const qz::CgContext &c, const QRect &r)
{
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += luminance(c.pixelAt(x, y));
    return sum / (r.width() * r.height());
}

} // namespace

TEST(TextureTable, EveryTexturedEffectFindsItsOwnImage)
{
    const char *expected[] = {"CopperTexture.jpeg", "SilverTexture.jpeg", "GoldTexture.jpeg", "marbleBlack.gif",
                              "marbleRed.gif",      "marbleGreen.gif",    "marbleBlue.gif",   "Water2Texture.jpeg",
                              "Purple.png",         "Yellow.png",         "Pink.jpg",         "Red.png",
                              "Green.png",          "Blue.png"};
    for (quint64 effect = 7; effect <= 20; ++effect) {
        const QString path = objectDraw::texturePathForEffect(effect);
        EXPECT_EQ(QFileInfo(path).fileName(), QLatin1String(expected[effect - 7])) << effect;
        EXPECT_FALSE(QImage(path).isNull()) << effect;
    }
    for (quint64 effect : {0u, 4u, 6u, 21u, 99u})
        EXPECT_TRUE(objectDraw::texturePathForEffect(effect).isEmpty()) << effect;
}

// The filters are made by the first textured set-up and kept; later items only change the shading
// image. Plain effects make no filters.
TEST(TexturedEffect, FiltersAreMadeOnceAndReused)
{
    objectDraw d = loaded({{"effect", 9}});
    auto ctx = qz::CgContext::createBitmap(10, 10);
    d.setupWaterMarkEffect(ctx.get(), 4);
    EXPECT_EQ(d.heightFieldFilter(), nullptr);
    EXPECT_EQ(ctx->textDrawingMode(), qz::CgTextDrawingMode::FillStroke);

    d.setupWaterMarkEffect(ctx.get(), 9);
    const qz::HeightFieldFilter *height = d.heightFieldFilter();
    const qz::ShadedMaterialFilter *shaded = d.shadedFilter();
    ASSERT_NE(height, nullptr);
    ASSERT_NE(shaded, nullptr);
    EXPECT_EQ(height->inputRadius(), 12.0);
    EXPECT_EQ(shaded->inputScale(), 60.0);
    EXPECT_EQ(ctx->textDrawingMode(), qz::CgTextDrawingMode::Fill);
    const QImage gold = shaded->inputShadingImage();

    d.setupWaterMarkEffect(ctx.get(), 13);
    EXPECT_EQ(d.heightFieldFilter(), height);
    EXPECT_EQ(d.shadedFilter(), shaded);
    EXPECT_NE(shaded->inputShadingImage(), gold);
    EXPECT_EQ(shaded->inputShadingImage(), QImage(objectDraw::texturePathForEffect(13)));
}

// A textured box is filled all over with a relief of the box shape, whatever its texture: not
// empty, covering the box and nothing beside it, and varying in lightness across it.
TEST(TexturedEffect, BoxIsAShadedReliefOfTheBoxShape)
{
    for (quint64 effect = 7; effect <= 20; ++effect) {
        objectDraw d = loaded({{"effect", effect},
                               {"frameThickness", 4},
                               {"backgroundColorRGBA", QStringLiteral("RGBA:1,1,1,1")},
                               {"borderColorRGBA", QStringLiteral("RGBA:1,0,0,1")}});
        ASSERT_TRUE(d.useBackground());
        d.setBoarderRect(QRectF(10, 10, 120, 80));
        auto ctx = qz::CgContext::createBitmap(140, 100);
        d.setupWaterMarkEffect(ctx.get(), d.effect());
        const int depth = ctx->gStateDepth();
        d.drawFrameAndBackground(ctx.get());
        EXPECT_EQ(ctx->gStateDepth(), depth);

        EXPECT_EQ(qAlpha(ctx->pixelAt(70, 50)), 255) << effect;
        EXPECT_EQ(qAlpha(ctx->pixelAt(11, 11)), 255) << effect;
        EXPECT_EQ(qAlpha(ctx->pixelAt(128, 88)), 255) << effect;
        EXPECT_EQ(qAlpha(ctx->pixelAt(9, 50)), 0) << effect;
        EXPECT_EQ(qAlpha(ctx->pixelAt(70, 90)), 0) << effect;
        // No frame colour: the frame is part of the relief, not a stroke in borderColor.
        EXPECT_NE(ctx->pixelAt(11, 50), 0xffff0000u) << effect;

        double sum = 0, squares = 0;
        const QRect box(10, 10, 120, 80);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const double l = luminance(ctx->pixelAt(x, y));
                sum += l;
                squares += l * l;
            }
        const double n = box.width() * box.height();
        const double deviation = std::sqrt(squares / n - (sum / n) * (sum / n));
        EXPECT_GT(deviation, 8.0) << effect;
    }
}

// The relief is flat in the middle and lit from the upper left at its edges, so its left and top
// edges are lighter than its right and bottom edges (y runs upwards).
TEST(TexturedEffect, ReliefIsLitFromTheUpperLeft)
{
    for (const quint64 effect : {9u, 15u, 20u}) {
        objectDraw d = loaded({{"effect", effect}, {"backgroundColorRGBA", QStringLiteral("RGBA:1,1,1,1")}});
        d.setBoarderRect(QRectF(10, 10, 120, 80));
        auto ctx = qz::CgContext::createBitmap(140, 100);
        d.setupWaterMarkEffect(ctx.get(), effect);
        d.drawFrameAndBackground(ctx.get());
        const double left = meanLuminance(*ctx, QRect(10, 30, 4, 40));
        const double right = meanLuminance(*ctx, QRect(126, 30, 4, 40));
        const double top = meanLuminance(*ctx, QRect(40, 86, 60, 4));
        const double bottom = meanLuminance(*ctx, QRect(40, 10, 60, 4));
        EXPECT_GT(left, right + 20) << effect;
        EXPECT_GT(top, bottom + 20) << effect;
    }
}

TEST(TexturedEffect, OpacityAndBackgroundAlphaCarryOver)
{
    // The relief is painted at the background's alpha and the item's opacity; a transparent
    // background leaves it empty.
    struct Case {
        const char *background;
        double opacity;
        int alpha;
    };
    for (const Case &c : {Case{"RGBA:1,1,1,1", 1.0, 255}, Case{"RGBA:1,1,1,0.5", 1.0, 128},
                          Case{"RGBA:1,1,1,1", 0.5, 128}, Case{"RGBA:1,1,1,0", 1.0, 0}}) {
        objectDraw d = loaded({{"effect", 15}, {"backgroundColorRGBA", QLatin1String(c.background)}});
        d.setOpacity(c.opacity);
        d.setBoarderRect(QRectF(0, 0, 60, 40));
        auto ctx = qz::CgContext::createBitmap(60, 40);
        d.setupWaterMarkEffect(ctx.get(), 15);
        d.drawFrameAndBackground(ctx.get());
        EXPECT_NEAR(qAlpha(ctx->pixelAt(30, 20)), c.alpha, 2) << c.background << " " << c.opacity;
    }
}

TEST(TexturedEffect, BoxWithoutFiltersLogsAndDrawsNothing)
{
    objectDraw d = loaded({{"effect", 12}, {"backgroundColorRGBA", QStringLiteral("RGBA:1,1,1,1")}});
    d.setBoarderRect(QRectF(0, 0, 30, 30));
    auto ctx = qz::CgContext::createBitmap(30, 30);
    LogCapture log;
    d.drawFrameAndBackground(ctx.get());
    EXPECT_TRUE(log.contains(QStringLiteral("\n\nno cgImage ...\n")));
    EXPECT_EQ(qAlpha(ctx->pixelAt(15, 15)), 0);
}
