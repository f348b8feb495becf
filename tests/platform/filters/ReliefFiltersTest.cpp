// The height field from a mask and the shaded material: where the field rises and falls, which
// part of the shading image each slope picks, and what a missing input gives.

#include "platform/filters/HeightFieldFilter.h"
#include "platform/filters/ShadedMaterialFilter.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

QImage maskWithSquare(int size, int inset, QRgb inside)
{
    QImage mask(size, size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    for (int y = inset; y < size - inset; ++y)
        for (int x = inset; x < size - inset; ++x)
            mask.setPixel(x, y, inside);
    return mask;
}

float heightAt(const QImage &field, int x, int y)
{
    return reinterpret_cast<const float *>(field.constScanLine(y))[4 * x];
}

float coverageAt(const QImage &field, int x, int y)
{
    return reinterpret_cast<const float *>(field.constScanLine(y))[4 * x + 3];
}

// A shading image whose four quadrants have four colours: left half red/green (top/bottom),
// right half blue/white, and a grey centre pixel block.
QImage quadrants()
{
    QImage s(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            s.setPixel(x, y, x < 32 ? (y < 32 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                     : (y < 32 ? qRgb(0, 0, 255) : qRgb(255, 255, 255)));
    for (int y = 28; y < 36; ++y)
        for (int x = 28; x < 36; ++x)
            s.setPixel(x, y, qRgb(128, 128, 128));
    return s;
}

QRgb rgb8(const QImage &image, int x, int y)
{
    return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

} // namespace

TEST(HeightFieldFilter, RisesFromTheEdgesIntoTheMask)
{
    qz::HeightFieldFilter filter;
    filter.setInputRadius(12);
    filter.setInputImage(maskWithSquare(100, 20, qRgb(255, 255, 255)));
    const QImage field = filter.outputImage();
    ASSERT_EQ(field.size(), QSize(100, 100));
    EXPECT_NEAR(heightAt(field, 50, 50), 1.0f, 0.01f); // deep inside
    EXPECT_NEAR(heightAt(field, 20, 50), 0.5f, 0.1f);  // on the edge
    EXPECT_LT(heightAt(field, 22, 50), heightAt(field, 28, 50));
    EXPECT_LT(heightAt(field, 28, 50), heightAt(field, 34, 50));
    EXPECT_NEAR(heightAt(field, 2, 50), 0.0f, 0.01f);
    // The mask's coverage is kept as it is: the relief stays inside the shape.
    EXPECT_EQ(coverageAt(field, 19, 50), 0.0f);
    EXPECT_EQ(coverageAt(field, 20, 50), 1.0f);

    // The image border is an edge too: a mask that fills the image still slopes at its sides.
    filter.setInputImage(maskWithSquare(60, 0, qRgb(255, 255, 255)));
    const QImage full = filter.outputImage();
    EXPECT_NEAR(heightAt(full, 0, 30), 0.5f, 0.1f);
    EXPECT_NEAR(heightAt(full, 30, 30), 1.0f, 0.01f);
}

TEST(HeightFieldFilter, LightnessAndTransparencyScaleTheHeight)
{
    qz::HeightFieldFilter filter;
    filter.setInputRadius(0);
    // Premultiplied: half-transparent white is a half-light grey with half coverage.
    filter.setInputImage(maskWithSquare(10, 0, qRgba(128, 128, 128, 128)));
    const QImage half = filter.outputImage();
    EXPECT_NEAR(heightAt(half, 5, 5), 0.5f, 0.01f);
    EXPECT_NEAR(coverageAt(half, 5, 5), 0.5f, 0.01f);

    filter.setInputImage(QImage());
    EXPECT_TRUE(filter.outputImage().isNull());
}

// Flat ground takes the centre colour of the shading image; a slope rising to the right faces left
// and takes the left side, a slope rising upwards (towards row 0) faces down and takes the bottom.
TEST(ShadedMaterialFilter, SlopesPickTheShadingImageByTheirNormal)
{
    QImage field(40, 40, QImage::Format_RGBA32FPx4);
    auto set = [&field](int x, int y, float h, float a) {
        float *px = reinterpret_cast<float *>(field.scanLine(y)) + 4 * x;
        px[0] = px[1] = px[2] = h;
        px[3] = a;
    };
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            if (y < 20)
                set(x, y, x < 20 ? 0.5f : 0.5f + 0.02f * float(x - 20), 1.0f); // top: flat, then rising right
            else
                set(x, y, 0.5f + 0.02f * float(40 - y), x < 20 ? 1.0f : 0.5f); // bottom: rising upwards
        }

    qz::ShadedMaterialFilter shaded;
    shaded.setInputImage(field);
    shaded.setInputShadingImage(quadrants());
    shaded.setInputScale(60);
    const QImage out = shaded.outputImage();
    ASSERT_EQ(out.format(), QImage::Format_RGBA64_Premultiplied);
    ASSERT_EQ(out.size(), QSize(40, 40));
    EXPECT_EQ(rgb8(out, 5, 5), qRgb(128, 128, 128));
    // Rising right: normal points left (and level vertically: between red and green).
    const QRgb left = rgb8(out, 30, 10);
    EXPECT_GT(qRed(left) + qGreen(left), 200);
    EXPECT_LT(qBlue(left), 10);
    // Rising upwards: normal points down, the bottom half of the shading image (green and white).
    EXPECT_EQ(qGreen(rgb8(out, 10, 30)), 255);
    EXPECT_EQ(qRed(rgb8(out, 10, 30)) , qBlue(rgb8(out, 10, 30)));
    // Half coverage paints at half alpha.
    EXPECT_NEAR(qAlpha(rgb8(out, 30, 30)), 128, 1);
}

TEST(ShadedMaterialFilter, NoShadingImageOrFieldGivesNoImage)
{
    QImage field(4, 4, QImage::Format_RGBA32FPx4);
    field.fill(Qt::white);
    qz::ShadedMaterialFilter shaded;
    shaded.setInputImage(field);
    EXPECT_TRUE(shaded.outputImage().isNull());
    shaded.setInputShadingImage(quadrants());
    EXPECT_FALSE(shaded.outputImage().isNull());
    shaded.setInputImage(QImage());
    EXPECT_TRUE(shaded.outputImage().isNull());
}
