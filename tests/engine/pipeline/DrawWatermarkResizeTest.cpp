// The renderer's resizing steps in their calling order: the source's record, the output size in
// the renderer's fields, and the output bitmap in its colour space, upright.

#include "engine/pipeline/DrawWatermark.h"
#include "platform/graphics/CgContext.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace qz;

TEST(RendererResizing, SourceRecordSizeAndBitmapInOrder)
{
    DrawWatermark renderer;
    // A null image is refused with -1 and leaves the size fields at zero.
    EXPECT_EQ(renderer.getSrcImageData(QImage()), -1);
    EXPECT_EQ(renderer.width, 0u);

    // A sideways 400 x 300 source with a red stored top-left corner.
    QImage source(400, 300, QImage::Format_RGB32);
    source.fill(Qt::white);
    QPainter(&source).fillRect(QRect(0, 0, 40, 40), Qt::red);
    // A space other than sRGB, so that the bitmap's colour space shows whether it was taken from
    // the source.
    source.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    EXPECT_EQ(renderer.getSrcImageData(source), 1);
    EXPECT_EQ(renderer.width, 400u);
    EXPECT_EQ(renderer.height, 300u);
    EXPECT_EQ(renderer.compSize, 3u);

    // Set by hand between the two calls: getSrcImageData is given no orientation here, and
    // setupResizing needs it to know which sides to fit.
    renderer.orientation = 6;
    const QRectF rect = renderer.setupResizing(QRectF(0, 0, 1, 1), true, 0, 120, 100);
    EXPECT_EQ(rect, QRectF(0, 0, 75, 100));   // scale min(120 / 300, 100 / 400) = 0.25
    // The fields keep the stored axes, 400 * 0.25 = 100 by 300 * 0.25 = 75, while the returned
    // rectangle is upright. Swapping the two would distort a sideways picture.
    EXPECT_DOUBLE_EQ(renderer.outputWidth, 100);
    EXPECT_DOUBLE_EQ(renderer.outputHeigh, 75);

    const auto bitmap = renderer.newBITMAP(rect, 1, source);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->bitmap().size(), QSize(75, 100));
    EXPECT_EQ(bitmap->bitmap().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(bitmap->bitmap().colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
    // Orientation 6 turns the stored top-left corner to the top right.
    EXPECT_EQ(bitmap->bitmap().pixel(73, 1), qRgb(255, 0, 0));
    // This corner comes from the stored bottom left, which is white. The red square shrinks to 10
    // x 10 pixels, well clear of it.
    EXPECT_EQ(bitmap->bitmap().pixel(1, 1), qRgb(255, 255, 255));

    // A box side with a fraction: the side is cut to it, and the bitmap truncates it.
    const QRectF fractional = renderer.setupResizing(QRectF(0, 0, 1, 1), true, 0, 102.4, 76.8);
    // The scale is min(102.4 / 300, 76.8 / 400) = 0.192. The width of 57.6 becomes 58, while the
    // height keeps the box's 76.8.
    EXPECT_EQ(fractional, QRectF(0, 0, 58, 76.8));
    const auto cut = renderer.newBITMAP(fractional, 1, source);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->bitmap().size(), QSize(58, 76));
}

TEST(RendererResizing, CmykSourceDrawnInDeviceRgbAndBadTypeLogged)
{
    DrawWatermark renderer;
    QImage source(80, 60, QImage::Format_RGB32);
    source.fill(Qt::blue);
    source.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    // The properties overrule the image: its pixels are 80 x 60 RGB, yet the record takes 800 x
    // 600 and four components. The result is 2 for CMYK, against 1 for the RGB source above.
    EXPECT_EQ(renderer.getSrcImageData(source, {{qz::kCGImagePropertyColorModel, qz::kCGImagePropertyColorModelCMYK},
                                                {qz::kCGImagePropertyPixelWidth, 800},
                                                {qz::kCGImagePropertyPixelHeight, 600}}),
              2);
    EXPECT_EQ(renderer.compSize, 4u);
    EXPECT_EQ(renderer.width, 800u);
    renderer.orientation = 1;
    qz::test::LogCapture log;
    // An unknown resize type is logged but does not stop the work: the picture is still fitted,
    // with min(40 / 800, 40 / 600) = 0.05 giving 40 x 30. The origin of the rectangle passed in is
    // kept.
    const QRectF rect = renderer.setupResizing(QRectF(5, 5, 0, 0), true, 7, 40, 40);
    EXPECT_TRUE(log.contains(QStringLiteral("bad rsize type")));
    EXPECT_EQ(rect, QRectF(5, 5, 40, 30));
    const auto bitmap = renderer.newBITMAP(QRectF(0, 0, 40, 30), 2, source);
    ASSERT_TRUE(bitmap);
    // A CMYK record selects sRGB even though the image itself is tagged Adobe RGB.
    EXPECT_EQ(bitmap->bitmap().colorSpace(), QColorSpace(QColorSpace::SRgb));
    // Both spaces share the same blue primary, so full blue is expected exactly.
    EXPECT_EQ(bitmap->bitmap().pixel(20, 15), qRgb(0, 0, 255));
    EXPECT_FALSE(renderer.newBITMAP(QRectF(0, 0, 40, 30), 2, QImage()));
}

// The part from Library/Containers through Data is cut out, leaving the path in the user's real
// home folder. A path without a container comes back unchanged.
TEST(RendererResizing, FixedSandboxPath)
{
    EXPECT_EQ(DrawWatermark::getFixedSandboxPath(
                  QStringLiteral("/Users/a/Library/Containers/com.corvanta.quazelpro/Data/Pictures/out")),
              QStringLiteral("/Users/a/Pictures/out"));
    EXPECT_EQ(DrawWatermark::getFixedSandboxPath(QStringLiteral("/home/a/out")), QStringLiteral("/home/a/out"));
}
