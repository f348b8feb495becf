// Path construction rules and the image helpers of the drawing layer.

#include "platform/graphics/CgContext.h"
#include "platform/graphics/CgImage.h"
#include "platform/graphics/CgPath.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

using qz::CgImage;
using qz::CgPath;

// The checks run on one path in sequence, so each expectation depends on the calls above it;
// moving or dropping a call changes what the later lines see.
TEST(CgPath, EmptinessAndCurrentPoint)
{
    CgPath p;
    EXPECT_TRUE(p.isEmpty());
    EXPECT_FALSE(p.hasCurrentPoint());
    p.addLineToPoint(QPointF(1, 1)); // no current point: nothing added
    EXPECT_TRUE(p.isEmpty());
    p.moveToPoint(QPointF(2, 3));
    EXPECT_FALSE(p.isEmpty()); // a lone move is an element
    EXPECT_EQ(p.currentPoint(), QPointF(2, 3));
    p.addLineToPoint(QPointF(5, 3));
    p.addLineToPoint(QPointF(5, 6));
    p.closeSubpath();
    EXPECT_EQ(p.currentPoint(), QPointF(2, 3)); // closing returns to the subpath's start
}

// Each builder fills a fresh path, and only the resulting bounding box is compared, so a case
// proves the extent of a shape and not its outline. The corner checks further down cover the
// outline of the rounded rectangle.
TEST(CgPath, ShapesAndTransforms)
{
    struct Case {
        const char *name;
        std::function<void(CgPath &)> build;
        QRectF bounds;
    };
    const QTransform twice = QTransform::fromScale(2, 2);
    // The negative rectangle starts at (4, 6) and runs back by 3 and 4, so it covers x 1 to 4 and
    // y 2 to 6, the same area as the first case. The half circle sweeps from (10, 0) through (0,
    // 10) to (-10, 0), so a positive angle turns towards positive y.
    const Case cases[] = {
        {"rect", [](CgPath &p) { p.addRect(QRectF(1, 2, 3, 4)); }, QRectF(1, 2, 3, 4)},
        {"negative rect", [](CgPath &p) { p.addRect(QRectF(4, 6, -3, -4)); }, QRectF(1, 2, 3, 4)},
        {"ellipse", [](CgPath &p) { p.addEllipseInRect(QRectF(10, 30, 80, 40)); }, QRectF(10, 30, 80, 40)},
        {"rounded", [](CgPath &p) { p.addRoundedRect(QRectF(0, 0, 50, 20), 5, 5); }, QRectF(0, 0, 50, 20)},
        {"scaled rect", [twice](CgPath &p) { p.addRect(QRectF(1, 2, 3, 4), twice); }, QRectF(2, 4, 6, 8)},
        {"half circle", [](CgPath &p) { p.addRelativeArc(QPointF(0, 0), 10, 0, std::numbers::pi); },
         QRectF(-10, 0, 20, 10)},
        {"lines", [](CgPath &p) { p.addLines({QPointF(0, 0), QPointF(4, 1), QPointF(2, 5)}); }, QRectF(0, 0, 4, 5)},
    };
    for (const Case &c : cases) {
        CgPath p;
        c.build(p);
        const QRectF b = p.pathBoundingBox();
        EXPECT_NEAR(b.left(), c.bounds.left(), 1e-6) << c.name;
        EXPECT_NEAR(b.top(), c.bounds.top(), 1e-6) << c.name;
        EXPECT_NEAR(b.width(), c.bounds.width(), 1e-6) << c.name;
        EXPECT_NEAR(b.height(), c.bounds.height(), 1e-6) << c.name;
    }

    CgPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, 50, 20), 5, 5);
    // This point is inside the bounding box but outside the corner arc: it lies about 6.4 from the
    // arc's centre (5, 5), and the radius is 5.
    EXPECT_FALSE(rounded.containsPoint(QPointF(0.5, 0.5), false));
    EXPECT_TRUE(rounded.containsPoint(QPointF(5, 5), false));

    // Appending keeps the other path's geometry, through the transform.
    CgPath a;
    a.addRect(QRectF(0, 0, 1, 1));
    CgPath b;
    b.addPath(a, QTransform::fromTranslate(10, 0));
    EXPECT_EQ(b.pathBoundingBox(), QRectF(10, 0, 1, 1));
}

TEST(CgImage, SubImageRoundsOutwardsAndCuts)
{
    QImage img(10, 8, QImage::Format_ARGB32);
    // Red encodes x and green encodes y, at most 180 and 210, so no two pixels share a colour and
    // a matching pixel proves its position.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            img.setPixel(x, y, qRgba(x * 20, y * 30, 0, 255));
    const QImage part = CgImage::createWithImageInRect(img, QRectF(2.5, 1.2, 3, 2));
    // The right edge 5.5 rounds up to 6 and the bottom 3.2 to 4, while 2.5 and 1.2 round down.
    ASSERT_EQ(part.size(), QSize(4, 3)); // (2..6) x (1..4)
    EXPECT_EQ(part.pixel(0, 0), img.pixel(2, 1));
    // The request reaches 18 by 16, but the image ends at 10 by 8, which leaves 2 by 2.
    EXPECT_EQ(CgImage::createWithImageInRect(img, QRectF(8, 6, 10, 10)).size(), QSize(2, 2));
    EXPECT_TRUE(CgImage::createWithImageInRect(img, QRectF(20, 20, 4, 4)).isNull());
    EXPECT_TRUE(CgImage::createWithImageInRect(QImage(), QRectF(0, 0, 1, 1)).isNull());
}

TEST(CgImage, MaskingColoursAndImageMasks)
{
    QImage opaque(3, 1, QImage::Format_RGB32);
    opaque.setPixel(0, 0, qRgb(255, 254, 255));
    opaque.setPixel(1, 0, qRgb(255, 253, 255));
    opaque.setPixel(2, 0, qRgb(0, 0, 0));
    // The list holds a lowest and highest value per channel, both inclusive. Green 254 still
    // matches; 253 misses, and one channel outside its range keeps the pixel opaque.
    const QImage knocked = CgImage::createWithMaskingColors(opaque, {254, 255, 254, 255, 254, 255});
    ASSERT_FALSE(knocked.isNull());
    EXPECT_EQ(qAlpha(knocked.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(knocked.pixel(1, 0)), 255);
    EXPECT_EQ(knocked.pixel(2, 0), qRgba(0, 0, 0, 255));
    // An image with alpha cannot be masked by colour.
    EXPECT_TRUE(CgImage::createWithMaskingColors(opaque.convertToFormat(QImage::Format_ARGB32),
                                                 {254, 255, 254, 255, 254, 255})
                    .isNull());

    QImage grey(2, 1, QImage::Format_Grayscale8);
    grey.setPixel(0, 0, qRgb(0, 0, 0));
    grey.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage mask = CgImage::createMask(grey);
    // The byte reads below rely on one byte per pixel, so another format must stop the test here.
    ASSERT_EQ(mask.format(), QImage::Format_Alpha8);
    EXPECT_EQ(mask.constScanLine(0)[0], 255); // black paints
    EXPECT_EQ(mask.constScanLine(0)[1], 0);   // white masks out
}
