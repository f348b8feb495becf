// The emboss and engrave layer: where its inner and outer shadows fall around a shape, its
// defaults and presets, scale, display and the debug image.

#include "engine/drawing/ZUPLayerDelegate.h"
#include "engine/drawing/ZUPTextLayer.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PixelMeasures.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace qz;

using qz::test::LogCapture;

namespace {

// Fills one rectangle (points, y up) in a colour: a stand-in for a glyph.
class ShapeDelegate : public ZUPLayerDelegate
{
public:
    explicit ShapeDelegate(QColor colour, QRectF shape = QRectF(20, 20, 60, 20))
        : m_colour(colour)
        , m_shape(shape)
    {
    }
    void drawLayer(ZUPTextLayer *, qz::CgContext *context) override
    {
        context->setFillColor(m_colour);
        context->fillRect(m_shape);
    }

private:
    QColor m_colour;
    QRectF m_shape;
};

// The pixel at (x, y) of an image, y up, unpremultiplied.
constexpr auto at = &qz::test::colourAt;
using qz::test::lightness;

QImage renderShape(bool engraved, bool drawOriginal, QColor colour = Qt::black, double scale = 1.0)
{
    ShapeDelegate shape(colour);
    ZUPTextLayer layer;
    if (engraved)
        layer.intentDefault();
    else
        layer.embossDefault();
    layer.setDrawOriginalImage(drawOriginal);
    layer.setContentsScale(scale);
    layer.setDelegate(&shape);
    layer.setBounds(QRectF(0, 0, 100, 60));
    return layer.imageCreateCopy(layer.bounds());
}

} // namespace

// The shape spans y 20 to 40. Engraved: a dark shadow falls into it from its top edge and a light
// rim lies below it; embossed: a light highlight inside from the top, a dark shadow below.
TEST(ZUPTextLayer, EngravedAndEmbossedShadowsAroundAShape)
{
    struct Case {
        const char *name;
        bool engraved;
        bool darkInsideTop;
    };
    for (const Case &c : {Case{"engraved", true, true}, Case{"embossed", false, false}}) {
        const QImage image = renderShape(c.engraved, false);
        ASSERT_EQ(image.size(), QSize(100, 60)) << c.name;
        const QColor insideTop = at(image, 50, 38);
        const QColor insideBottom = at(image, 50, 22);
        const QColor below = at(image, 50, 18);
        const QColor farAway = at(image, 50, 55);
        EXPECT_GT(insideTop.alpha(), 100) << c.name;
        EXPECT_LT(insideBottom.alpha(), insideTop.alpha() / 2) << c.name;
        EXPECT_GT(below.alpha(), 40) << c.name;
        EXPECT_EQ(farAway.alpha(), 0) << c.name;
        if (c.darkInsideTop) {
            EXPECT_LT(lightness(insideTop), 60) << c.name;
            EXPECT_GT(lightness(below), 200) << c.name;
        } else {
            EXPECT_GT(lightness(insideTop), 200) << c.name;
            EXPECT_LT(lightness(below), 60) << c.name;
        }
    }
}

// With the original drawn the shape keeps its own colour in the middle; without it the middle
// stays clear and the photograph shows through.
TEST(ZUPTextLayer, OriginalImageIsDrawnOnlyWhenAskedFor)
{
    for (const bool engraved : {true, false}) {
        const QColor drawn = at(renderShape(engraved, true, Qt::red), 50, 25);
        EXPECT_EQ(drawn.alpha(), 255) << engraved;
        EXPECT_GT(drawn.red(), 200) << engraved;
        EXPECT_LT(drawn.green(), 60) << engraved;
        EXPECT_LT(at(renderShape(engraved, false, Qt::red), 50, 25).alpha(), 40) << engraved;
    }
}

// Shadow properties that were never set render with their defaults; setting only a colour keeps
// the default offset and blur.
TEST(ZUPTextLayer, UnsetShadowPropertiesUseTheirDefaults)
{
    ShapeDelegate shape(Qt::black);
    auto render = [&shape](const std::function<void(ZUPTextLayer &)> &setUp) {
        ZUPTextLayer layer;
        layer.setDelegate(&shape);
        layer.setBounds(QRectF(0, 0, 100, 60));
        setUp(layer);
        return layer.imageCreateCopy(layer.bounds());
    };
    const QImage onlyColour = render([](ZUPTextLayer &l) { l.setInsideShadowColor(QColor(0, 0, 255, 200)); });
    const QImage explicitDefaults = render([](ZUPTextLayer &l) {
        l.setInsideShadowColor(QColor(0, 0, 255, 200));
        l.setInsideShadowSize(QSizeF(0.2, 2), 2);
        l.setOutsideShadowColor(QColor::fromRgbF(1, 1, 1, 0.4f));
        l.setOutsideShadowSize(QSizeF(0.2, 1), 2);
    });
    EXPECT_EQ(onlyColour, explicitDefaults);

    ZUPTextLayer layer;
    layer.setInsideShadowColor(Qt::blue);
    EXPECT_FALSE(layer.insideShadowSize().has_value());
    EXPECT_FALSE(layer.insideShadowRadius().has_value());
    layer.intentDefault();
    EXPECT_EQ(layer.insideShadowSize(), QSizeF(0, 4));
    EXPECT_EQ(layer.insideShadowRadius(), 7.0f);
    EXPECT_NEAR(layer.outsideShadowColor().alphaF(), 0.5, 1e-3);
}

// contentsScale 2 doubles the pixel size and every offset: the light rim below an engraved shape
// lies twice as far down in pixels.
TEST(ZUPTextLayer, ContentsScaleDoublesPixelsAndOffsets)
{
    const QImage single = renderShape(true, false, Qt::black, 1.0);
    const QImage doubled = renderShape(true, false, Qt::black, 2.0);
    ASSERT_EQ(doubled.size(), QSize(200, 120));
    EXPECT_GT(at(single, 50, 18).alpha(), 40);
    EXPECT_EQ(at(single, 50, 16).alpha(), 0);
    EXPECT_GT(at(doubled, 100, 36).alpha(), 40);
    EXPECT_GT(at(doubled, 100, 34).alpha(), 0);
}

TEST(ZUPTextLayer, EmptyRectsBadScaleAndNoContent)
{
    ZUPTextLayer layer;
    EXPECT_TRUE(layer.imageCreateCopy(QRectF(0, 0, 0, 20)).isNull());
    EXPECT_TRUE(layer.imageCreateCopy(QRectF(0, 0, 20, 0)).isNull());

    // Fractional sizes round up.
    const QImage empty = layer.imageCreateCopy(QRectF(0, 0, 10.2, 5.5));
    ASSERT_EQ(empty.size(), QSize(11, 6));
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            EXPECT_EQ(qAlpha(empty.pixel(x, y)), 0);

    LogCapture log;
    layer.setContentsScale(0);
    EXPECT_TRUE(layer.imageCreateCopy(QRectF(0, 0, 10, 10)).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("retina > 0")));
}

// An image as contents is the content; with clipForAnyAlpha a half-transparent part counts fully
// as inside, so the mask paints nothing there and only the inner shadow darkens it.
TEST(ZUPTextLayer, ContentsImageAndClipForAnyAlpha)
{
    QImage contents(60, 60, QImage::Format_ARGB32_Premultiplied);
    contents.fill(0);
    for (int y = 15; y < 45; ++y)
        for (int x = 15; x < 45; ++x)
            contents.setPixel(x, y, qRgba(128, 128, 128, 128));
    auto render = [&contents](bool anyAlpha) {
        ZUPTextLayer layer;
        layer.intentDefault();
        layer.setContents(contents);
        layer.setClipForAnyAlpha(anyAlpha);
        return layer.imageCreateCopy(QRectF(0, 0, 60, 60));
    };
    const QImage soft = render(false);
    const QImage hard = render(true);
    // Near the bottom of the square, away from the inner shadow of its top edge.
    EXPECT_GT(at(soft, 30, 17).alpha(), at(hard, 30, 17).alpha() + 30);
    EXPECT_LT(at(hard, 30, 17).alpha(), 20);
}

// With effects on, display renders with the shadows and keeps the result as contents; a second
// display starts again from the delegate, not from that result.
TEST(ZUPTextLayer, DisplayRendersFromTheDelegateEachTime)
{
    ShapeDelegate shape(Qt::black);
    ZUPTextLayer layer;
    layer.intentDefault();
    layer.setDelegate(&shape);
    layer.setBounds(QRectF(0, 0, 100, 60));

    layer.display();
    const QImage plain = layer.contents();
    ASSERT_EQ(plain.size(), QSize(100, 60));
    EXPECT_EQ(at(plain, 50, 30).alpha(), 255);
    EXPECT_EQ(at(plain, 50, 18).alpha(), 0);

    // A copy takes any image in contents as its content: here the plain shape, as the delegate
    // draws it.
    const QImage expected = layer.imageCreateCopy(QRectF(0, 0, 100, 60));
    layer.setApplyFx(true);
    layer.display();
    const QImage first = layer.contents();
    EXPECT_EQ(first, expected);
    layer.display();
    EXPECT_EQ(layer.contents(), first);

    layer.setBounds(QRectF(0, 0, 0, 60));
    layer.display();
    EXPECT_EQ(layer.contents(), first);

    for (const char *key : {"transform", "clipForAnyAlpha", "drawOriginalImage", "applyFx", "string", "fontSize"})
        EXPECT_TRUE(ZUPTextLayer::needsDisplayForKey(QLatin1String(key))) << key;
    EXPECT_FALSE(ZUPTextLayer::needsDisplayForKey(QStringLiteral("position")));
}

TEST(ZUPTextLayer, DebugImageIsAPngThatReplacesTheOldFile)
{
    const QString path = qz::test::homePath() + QStringLiteral("/test-dump.png");
    ASSERT_TRUE(qz::test::writeFile(path, QByteArrayLiteral("old")));
    QImage image(8, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(0, 0, 255, 255));
    LogCapture log;
    ASSERT_TRUE(ZUPTextLayer::writeDebugImage(image, path, QStringLiteral("dump")));
    EXPECT_TRUE(log.contains(QStringLiteral("debug image ") + path));
    const QImage back(path, "PNG");
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32_Premultiplied), image);

    const QString unwritable = qz::test::homePath() + QStringLiteral("/no/such/folder/test.png");
    EXPECT_FALSE(ZUPTextLayer::writeDebugImage(image, unwritable, QStringLiteral("dump")));
    EXPECT_TRUE(log.contains(QStringLiteral("debugImageDump: ") + unwritable + QStringLiteral(" error")));
    EXPECT_FALSE(ZUPTextLayer::writeDebugImage(QImage(), path, QStringLiteral("dump")));
    EXPECT_TRUE(log.contains(QStringLiteral("debugImageDump failed dump")));
    EXPECT_FALSE(QImage(path).isNull()); // a failed write leaves the previous file
}
