// Engraved and embossed text: the layer's looks on real glyphs, and the renderer's set-up of the
// layer for text items drawn through the image drawer.

#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/drawing/StandardDrawerFactories.h"
#include "engine/drawing/ZUPTextLayer.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/Paths.h"
#include "platform/graphics/CgContext.h"
#include "platform/typesetter/Framesetter.h"
#include "tests/support/PixelMeasures.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace qz;

namespace {

// The pixel at (x, y) of an image, y up, unpremultiplied.
constexpr auto at = &qz::test::colourAt;
using qz::test::lightness;

qz::AttributedString blackText(const QString &text, double size)
{
    qz::TextAttributes a;
    a.font = qz::TextFont{QStringLiteral("Helvetica-Bold"), size};
    a.foregroundColor = qz::RgbaColor::rgb(0, 0, 0, 1);
    return qz::AttributedString(text, a);
}

// The middle column of the glyph's stem and the lowest and highest rows it covers there.
struct Stem {
    int x = -1, bottom = -1, top = -1;
};

Stem stemOf(const QImage &glyphs)
{
    Stem s;
    const int middle = glyphs.height() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < glyphs.width(); ++x)
        if (at(glyphs, x, middle).alpha() > 200) {
            if (first < 0)
                first = x;
            last = x;
        }
    if (first < 0)
        return s;
    s.x = (first + last) / 2;
    for (int y = 0; y < glyphs.height(); ++y)
        if (at(glyphs, s.x, y).alpha() > 128) {
            if (s.bottom < 0)
                s.bottom = y;
            s.top = y;
        }
    return s;
}

QVariantMap textItem(int effect, std::initializer_list<std::pair<QString, QVariant>> extra = {})
{
    QVariantMap m{{kWmkDocWatermarkType, int(WatermarkTypeText)},
                  {kLTViewWmkPropertyOpacity, 1},
                  {kLTViewWmkPropertyEffect, effect},
                  {kLTViewWmkPropertyLocationUnits, 1},
                  {kLTViewWmkPropertyLocation, 6},
                  {kWmkItemTextUTF8, QStringLiteral("I")},
                  {kLTViewWmkPropertyTextFontName, QStringLiteral("Helvetica-Bold")},
                  {kLTViewWmkPropertyTextFontSize, 100},
                  {kLTViewWmkPropertyTextColor + QStringLiteral("RGBA"), QStringLiteral("RGBA:0,0,0,1")}};
    for (const auto &[key, value] : extra)
        m.insert(key, value);
    return m;
}

} // namespace

// With the presets and the text drawn: engraved text has a light rim below its dark glyphs;
// embossed text has a dark shadow below and is lit inside from the top.
TEST(EmbossedText, LightRimBelowEngravedDarkBelowEmbossed)
{
    const qz::AttributedString text = blackText(QStringLiteral("I"), 100);
    const QSizeF size = qz::measuredSize(text);
    ASSERT_GT(size.width(), 10);

    ZUPTextLayer plain;
    plain.setString(text);
    plain.setBounds(QRectF(QPointF(0, 0), size));
    plain.display();
    const Stem stem = stemOf(plain.contents());
    ASSERT_GE(stem.x, 0);
    ASSERT_GT(stem.bottom, 3);
    ASSERT_GT(stem.top, stem.bottom + 40);

    for (const bool engraved : {true, false}) {
        ZUPTextLayer layer;
        engraved ? layer.intentDefault() : layer.embossDefault();
        layer.setDrawOriginalImage(true);
        layer.setString(text);
        layer.setBounds(QRectF(QPointF(0, 0), size));
        const QImage image = layer.imageCreateCopy(layer.bounds());
        const QColor below = at(image, stem.x, stem.bottom - 2);
        const QColor middle = at(image, stem.x, (stem.bottom + stem.top) / 2);
        const QColor nearTop = at(image, stem.x, stem.top - 2);
        EXPECT_EQ(middle.alpha(), 255) << engraved;
        EXPECT_LT(lightness(middle), 30) << engraved;
        EXPECT_GT(below.alpha(), 40) << engraved;
        if (engraved) {
            EXPECT_GT(lightness(below), 200);
            EXPECT_LT(lightness(nearTop), 30);
        } else {
            EXPECT_LT(lightness(below), 30);
            EXPECT_GT(lightness(nearTop), lightness(middle) + 60);
        }
    }
}

// The renderer's layer for a text item: the item's shadow colour becomes the outer shadow, effects
// 21 and 22 leave the letters open, and the image is placed like a graphic. Nothing is written to
// the pictures folder on an ordinary run.
TEST(EmbossedText, RendererSetUpAndNoDebugFile)
{
    // The folder exists, so that a stray debug image would land in it.
    const QString pictures = qz::paths::picturesDir();
    ASSERT_TRUE(QDir().mkpath(pictures));
    struct Case {
        int effect;
        bool original;
    };
    for (const Case &c : {Case{2, true}, Case{22, false}, Case{6, true}, Case{21, false}}) {
        ItemDrawingDriver driver(standardDrawerFactories());
        const QVariantMap item =
            textItem(c.effect, {{kLTViewWmkPropertyDropshadowColor + QStringLiteral("RGBA"), QStringLiteral("RGBA:0,1,0,1")}});
        ASSERT_TRUE(driver.preloadSelectedWatermarkItem(item));
        QImage photo(400, 200, QImage::Format_ARGB32_Premultiplied);
        photo.fill(qRgb(255, 255, 255));
        auto ctx = qz::CgContext::createWithImage(photo);
        driver.processOneWMKObject(QRectF(0, 0, 400, 200), ctx.get(), item);

        const QImage rendered = driver.watermarkGraphic();
        ASSERT_FALSE(rendered.isNull()) << c.effect;
        const Stem stem = stemOf([&] {
            ZUPTextLayer plain;
            plain.setString(blackText(QStringLiteral("I"), 100));
            plain.setBounds(QRectF(QPointF(0, 0), rendered.size()));
            plain.display();
            return plain.contents();
        }());
        ASSERT_GE(stem.x, 0) << c.effect;
        // The outer shadow falls below the letter in the item's shadow colour.
        const QColor below = at(rendered, stem.x, stem.bottom - 2);
        EXPECT_GT(below.green(), 200) << c.effect;
        EXPECT_LT(below.red(), 60) << c.effect;
        // The letter itself only for 2 and 6.
        EXPECT_EQ(at(rendered, stem.x, stem.bottom + 10).alpha() == 255, c.original) << c.effect;

        // Drawn at the bottom left of the photograph at its own size: the stem shows there.
        const QRgb onPhoto = ctx->pixelAt(stem.x, stem.bottom + 10);
        if (c.original)
            EXPECT_LT(lightness(QColor::fromRgba(onPhoto)), 30) << c.effect;
        else
            EXPECT_GT(lightness(QColor::fromRgba(onPhoto)), 200) << c.effect;
    }
    EXPECT_FALSE(QFileInfo::exists(qz::paths::expandTilde(QStringLiteral("~/Pictures/test-text.png"))));
    EXPECT_TRUE(QDir(pictures).isEmpty());
}
