/*
 * Tests flips and rotations of images in two ways: against what ImageMagick's convert makes of the
 * same source, and against pixel positions worked out by hand. The parameterized test saves a
 * generated picture, runs the program on it and compares the file it wrote with the result of the
 * function under test. The other tests need no outside program. They share one generator, whose
 * pixels all differ, so that a pixel landing in the wrong place shows up as a wrong colour.
 */
#include "engine/drawing/ImageTransform.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <functional>

using namespace qz;

namespace {

// A small non-square image in which every pixel has its own opaque colour.
QImage distinctPixels(int width = 7, int height = 4)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // qRgb keeps the low 8 bits of each channel, so on large images red repeats every 128 columns
    // and green every 64 rows. Blue still tells those pixels apart: 128 columns further it differs
    // by 128 (896 mod 256). At 200 x 100 each colour therefore still occurs once.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(30 * x + 10, 60 * y + 5, (x * 7 + y * 13) % 256));
    return image;
}

::testing::AssertionResult samePixels(const QImage &a, const QImage &b)
{
    return qz::test::imagesMatch(a, b);
}

// The inherited name becomes both the test's name suffix and part of the output file name, so it
// must be unique and hold only characters GoogleTest accepts.
struct MagickCase : qz::test::NamedCase
{
    QStringList arguments;
    std::function<QImage(const QImage &)> ours;
};

class ImageTransformMatchesImageMagick : public ::testing::TestWithParam<MagickCase>
{
};

} // namespace

TEST_P(ImageTransformMatchesImageMagick, PixelForPixel)
{
    ASSERT_TRUE(qz::test::hasProgram(QStringLiteral("convert")));
    const QString input = QDir::homePath() + QStringLiteral("/source.png");
    const QString output = QDir::homePath() + QStringLiteral("/magick-%1.png").arg(QString::fromUtf8(GetParam().name));
    const QImage source = distinctPixels();
    ASSERT_TRUE(source.save(input));

    QStringList arguments{input};
    // The PNG32: prefix makes ImageMagick write 8-bit RGBA instead of choosing a palette or grey
    // format by content.
    arguments << GetParam().arguments << QStringLiteral("PNG32:") + output;
    const auto run = qz::test::runProgram(QStringLiteral("convert"), arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage expected(output);
    ASSERT_FALSE(expected.isNull());

    const QImage actual = GetParam().ours(source);
    EXPECT_EQ(actual.size(), expected.size());
    // Both sides are brought to one format, so only pixel values can differ, not the way they are
    // stored.
    EXPECT_TRUE(samePixels(actual.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32)));
    EXPECT_TRUE(samePixels(source, distinctPixels())) << "the source changed";
}

// ImageMagick turns clockwise for positive angles; ours turn counter-clockwise.
INSTANTIATE_TEST_SUITE_P(
    Operations, ImageTransformMatchesImageMagick,
    ::testing::Values(MagickCase{"flop", {QStringLiteral("-flop")}, imageFlipH},
                      MagickCase{"flip", {QStringLiteral("-flip")}, imageFlipV},
                      MagickCase{"rotate90", {QStringLiteral("-rotate"), QStringLiteral("90")},
                                 [](const QImage &i) { return imageRotatedByDegrees(i, -90); }},
                      MagickCase{"rotate180", {QStringLiteral("-rotate"), QStringLiteral("180")},
                                 [](const QImage &i) { return imageRotatedByDegrees(i, 180); }},
                      MagickCase{"rotate270", {QStringLiteral("-rotate"), QStringLiteral("270")},
                                 [](const QImage &i) { return imageRotatedByDegrees(i, -270); }},
                      MagickCase{"rotateMinus90", {QStringLiteral("-rotate"), QStringLiteral("-90")},
                                 [](const QImage &i) { return imageRotatedByDegrees(i, 450); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ImageTransform, FlippingTwiceGivesTheSourceBack)
{
    const QImage source = distinctPixels();
    EXPECT_TRUE(samePixels(imageFlipH(imageFlipH(source)), source));
    EXPECT_TRUE(samePixels(imageFlipV(imageFlipV(source)), source));
}

TEST(ImageTransform, HalfTurnKeepsTheSizeAndSwapsCorners)
{
    const QImage source = distinctPixels(200, 100);
    const QImage turned = imageRotatedByDegrees(source, 180);
    ASSERT_EQ(turned.size(), QSize(200, 100));
    // A half turn takes (x, y) to (199 - x, 99 - y), so (199, 0) arrives at (0, 99).
    EXPECT_EQ(turned.pixel(0, 99), source.pixel(199, 0)); // lower left <- upper right
    EXPECT_TRUE(samePixels(imageRotatedByDegrees(source, -180), turned));
    EXPECT_TRUE(samePixels(imageRotatedByDegrees(source, 0), source));
    EXPECT_TRUE(samePixels(imageRotatedByDegrees(source, 360), source));
}

TEST(ImageTransform, QuarterTurnSwapsTheSidesWithoutShifting)
{
    const QImage source = distinctPixels(200, 100);
    // Clockwise, (x, y) goes to (99 - y, x): the top row fills column 99, and the corner (199, 99)
    // arrives at (0, 199).
    const QImage turned = imageRotatedByDegrees(source, -90);
    ASSERT_EQ(turned.size(), QSize(100, 200));
    // Clockwise: the source's top edge lies along the result's right edge, whole.
    for (int x = 0; x < 200; x += 37)
        EXPECT_EQ(turned.pixel(99, x), source.pixel(x, 0));
    EXPECT_EQ(turned.pixel(0, 199), source.pixel(199, 99));
}

TEST(ImageTransform, OtherAnglesKeepTheSizeAndTurnAboutTheCentre)
{
    const QImage source = distinctPixels(40, 20);
    const QImage turned = imageRotatedByDegrees(source, 45);
    ASSERT_EQ(turned.size(), source.size());
    // The centre stays where it was; the corners turned away leave transparency behind.
    const QRgb centre = turned.pixel(20, 10);
    EXPECT_EQ(qAlpha(centre), 255);
    // Red changes by 30 per column here (98 at column 20), so a tolerance of 40 allows for
    // blending and little more than one column of drift.
    EXPECT_NEAR(qRed(centre), qRed(source.pixel(20, 10)), 40);
    // Turned back by 45 degrees, a corner 20 across and 10 up from the centre lies about 21 pixels
    // out along one axis, beyond the source's half sides of 20 and 10.
    EXPECT_EQ(qAlpha(turned.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(turned.pixel(39, 19)), 0);
}

TEST(ImageTransform, AnglesNearAQuarterTurnTurnTheSameWay)
{
    // On a square image a turn by almost 90 degrees lands where the exact quarter turn does.
    const QImage source = distinctPixels(20, 20);
    const QImage exact = imageRotatedByDegrees(source, 90).convertToFormat(QImage::Format_ARGB32);
    const QImage near = imageRotatedByDegrees(source, 89.999).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(near.size(), exact.size());
    int far = 0;
    // Two pixels are left out along each edge, where resampling may mix in transparency. Inside,
    // neighbouring source columns differ in red by at least 30, so a limit of 8 catches a shift by
    // one of them.
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x)
            far += std::abs(qRed(near.pixel(x, y)) - qRed(exact.pixel(x, y))) > 8 ? 1 : 0;
    EXPECT_EQ(far, 0);
}

TEST(ImageTransform, NullImageGivesNull)
{
    EXPECT_TRUE(imageFlipH(QImage()).isNull());
    EXPECT_TRUE(imageFlipV(QImage()).isNull());
    EXPECT_TRUE(imageRotatedByDegrees(QImage(), 90).isNull());
}
