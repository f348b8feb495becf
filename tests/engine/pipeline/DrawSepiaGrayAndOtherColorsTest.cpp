/*
 * Checks the colour treatments a graphic can get before it is drawn: white keyed out, grey and
 * sepia. Each test builds a small image in memory, passes it to DrawSepiaGrayAndOtherColors and
 * reads the result back pixel by pixel. Keying depends on checkIfWhiteKnockOutOK: an image with
 * alpha, or a mask, is refused by the check, and the keying call then returns it unkeyed with a
 * line in the log. A null image is refused by the check and gives a null grey or sepia copy.
 */
#include "engine/pipeline/DrawSepiaGrayAndOtherColors.h"

#include "platform/imageio/ImageSource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

using namespace qz;

namespace {

// A photograph-like graphic on a white background: a noisy near-white field (values 240 to 255 in
// each channel independently) around a dark disc.
QImage whiteBackgroundGraphic()
{
    QImage image(64, 48, QImage::Format_RGB32);
    // The fixed seed gives the same noise on every run, so a failing pixel can be found again.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int dx = x - 32, dy = y - 24;
            // The disc has a radius just under 10 around (32, 24): (41, 24) gives 81 and is dark,
            // (42, 24) gives 100 and is already background.
            if (dx * dx + dy * dy < 100)
                image.setPixel(x, y, qRgb(30, 60, 90));
            else
                image.setPixel(x, y, qRgb(240 + random.bounded(16), 240 + random.bounded(16), 240 + random.bounded(16)));
        }
    }
    return image;
}

// JPEG is lossy, so the expected result is worked out from the decoded pixels and not from the
// values painted. A pixel of (254, 255, 254) must vanish, while (253, 255, 255) must stay opaque
// with its colour unchanged.
TEST(WhiteKnockOut, JpegWhiteBecomesTransparentExactlyWhereEveryChannelIsAtLeast254)
{
    // The graphic goes through a JPEG file and the image layer, as a graphic file would.
    const QString path = qz::test::homePath() + QStringLiteral("/white.jpg");
    ASSERT_TRUE(qz::test::writeFile(path, qz::test::imageFileBytes(whiteBackgroundGraphic(), "JPG", 95)));
    auto source = qz::ImageSource::createWithFile(path);
    ASSERT_TRUE(source);
    const QImage decoded = source->createImageAtIndex(0);
    ASSERT_FALSE(decoded.isNull());
    ASSERT_TRUE(DrawSepiaGrayAndOtherColors::checkIfWhiteKnockOutOK(decoded));

    const QImage keyed = DrawSepiaGrayAndOtherColors::createImageWithKnockoutWhite(decoded, path);
    ASSERT_EQ(keyed.size(), decoded.size());
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
    int transparent = 0, opaque = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb in = rgb.pixel(x, y);
            const bool white = qRed(in) >= 254 && qGreen(in) >= 254 && qBlue(in) >= 254;
            const QRgb out = keyed.pixel(x, y);
            if (white) {
                ASSERT_EQ(qAlpha(out), 0) << x << "," << y;
                ++transparent;
            } else {
                ASSERT_EQ(qAlpha(out), 255) << x << "," << y;
                // The mask drops the alpha byte, so only red, green and blue are compared.
                ASSERT_EQ(out & 0xffffffu, in & 0xffffffu) << x << "," << y;
                ++opaque;
            }
        }
    }
    // Both kinds of pixel must occur, or the loop above would have tested only one of its
    // branches.
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
}

TEST(WhiteKnockOut, AnImageWithAlphaGivesAPlainCopyAndALogLine)
{
    QImage withAlpha(8, 8, QImage::Format_ARGB32);
    // The fill is opaque white, which keying would turn transparent. Equality with the input at
    // the end therefore shows that nothing was keyed.
    withAlpha.fill(qRgba(255, 255, 255, 255));
    withAlpha.setPixel(1, 1, qRgba(10, 20, 30, 128));
    qz::test::LogCapture log;
    const QImage copy = DrawSepiaGrayAndOtherColors::createImageWithKnockoutWhite(withAlpha, QStringLiteral("logo.png"));
    // The expected text stops at the opening of the image's own description, so the wording after
    // that is not fixed here.
    EXPECT_TRUE(log.contains(QStringLiteral("knockOutWhite failed on logo.png\nImage may have an alpha component or "
                                            "masking color associated with it.\nUse Preview to convert via exporting "
                                            "image without alpha. Mask 0, AlphaInfo 4, (QImage(")))
        << qPrintable(log.lines().join(QLatin1Char('\n')));
    EXPECT_EQ(copy.convertToFormat(QImage::Format_ARGB32), withAlpha);
}

struct KnockOutCheckCase : qz::test::NamedCase {
    QImage::Format format;
    bool expected;
};

class KnockOutCheck : public ::testing::TestWithParam<KnockOutCheckCase>
{
};

TEST_P(KnockOutCheck, AnswersWhetherTheImageHasNoAlphaAndIsNoMask)
{
    QImage image(4, 4, GetParam().format);
    // QImage leaves the pixels of a new image uninitialised; the fill gives them a defined value.
    image.fill(0);
    EXPECT_EQ(DrawSepiaGrayAndOtherColors::checkIfWhiteKnockOutOK(image), GetParam().expected);
}

// Opaque colour and 8-bit grey pass. Formats with an alpha channel fail even though the check
// could look at the pixels, and so do the 1-bit and alpha-only formats.
INSTANTIATE_TEST_SUITE_P(Formats, KnockOutCheck,
                         ::testing::Values(KnockOutCheckCase{"OpaqueRgb", QImage::Format_RGB32, true},
                                           KnockOutCheckCase{"Rgb888", QImage::Format_RGB888, true},
                                           KnockOutCheckCase{"Grey", QImage::Format_Grayscale8, true},
                                           KnockOutCheckCase{"Argb", QImage::Format_ARGB32, false},
                                           KnockOutCheckCase{"Premultiplied", QImage::Format_ARGB32_Premultiplied, false},
                                           KnockOutCheckCase{"Rgba64", QImage::Format_RGBA64, false},
                                           KnockOutCheckCase{"Mask", QImage::Format_Mono, false},
                                           KnockOutCheckCase{"AlphaMask", QImage::Format_Alpha8, false}));

TEST(WhiteKnockOut, NoImageCannotBeKeyed)
{
    EXPECT_FALSE(DrawSepiaGrayAndOtherColors::checkIfWhiteKnockOutOK(QImage()));
}

TEST(GreyCopy, HasOneChannelNoAlphaAndLosesTransparency)
{
    QImage image(6, 4, QImage::Format_ARGB32);
    // Everything starts fully transparent and only two pixels are made opaque, so (3, 2) stands
    // for the transparent area.
    image.fill(qRgba(0, 0, 0, 0));
    image.setPixel(0, 0, qRgba(255, 255, 255, 255));
    image.setPixel(1, 0, qRgba(255, 0, 0, 255));
    const QImage grey = DrawSepiaGrayAndOtherColors::newGrayImage(image);
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_FALSE(grey.hasAlphaChannel());
    EXPECT_EQ(grey.size(), image.size());
    EXPECT_EQ(qGray(grey.pixel(0, 0)), 255);
    // Red is darker than white and lighter than black.
    EXPECT_GT(qGray(grey.pixel(1, 0)), 20);
    // The bounds are wide on purpose of the weighting: qGray itself puts pure red at 255 * 11 / 32
    // = 87, and another grey formula may differ.
    EXPECT_LT(qGray(grey.pixel(1, 0)), 200);
    // Transparent pixels: the black of the empty bitmap.
    EXPECT_EQ(qGray(grey.pixel(3, 2)), 0);
    EXPECT_TRUE(DrawSepiaGrayAndOtherColors::newGrayImage(QImage()).isNull());
}

// For grey 100 the expected values are about 128.1 red, 116.2 green and 95.0 blue, each within 1
// to allow for rounding. The second pixel is transparent and has to stay so.
TEST(SepiaCopy, TonesGreyTowardsBrownAtEightyPercentAndKeepsAlpha)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(100, 100, 100, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QImage sepia = DrawSepiaGrayAndOtherColors::newSepiaVersion(image);
    ASSERT_EQ(sepia.size(), image.size());
    const QRgb p = sepia.pixel(0, 0);
    // Full sepia of grey 100 is (135, 120, 94); 80 % of the way from 100.
    EXPECT_NEAR(qRed(p), 100 + 0.8 * (135.1 - 100), 1);
    EXPECT_NEAR(qGreen(p), 100 + 0.8 * (120.3 - 100), 1);
    EXPECT_NEAR(qBlue(p), 100 + 0.8 * (93.7 - 100), 1);
    EXPECT_EQ(qAlpha(p), 255);
    EXPECT_EQ(qAlpha(sepia.pixel(1, 0)), 0);
    // An input without an alpha channel must not gain one.
    EXPECT_FALSE(DrawSepiaGrayAndOtherColors::newSepiaVersion(QImage(image.convertToFormat(QImage::Format_RGB32))).hasAlphaChannel());
    EXPECT_TRUE(DrawSepiaGrayAndOtherColors::newSepiaVersion(QImage()).isNull());
}

} // namespace
