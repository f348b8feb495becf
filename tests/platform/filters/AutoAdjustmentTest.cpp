// The automatic adjustments and the unsharp mask: what the analysis proposes for pictures that
// need it (and nothing for one that does not), what each adjustment does to levels and colours,
// and the unsharp mask across a step edge.

#include "platform/filters/AutoAdjustment.h"
#include "platform/filters/UnsharpMask.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <functional>

using qz::filters::Adjustment;
using qz::filters::AdjustmentKind;

namespace {

QImage picture(int width, int height, const std::function<QRgb(int, int)> &at)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, at(x, y));
    return image;
}

QList<AdjustmentKind> kindsOf(const QList<Adjustment> &adjustments)
{
    QList<AdjustmentKind> kinds;
    for (const Adjustment &a : adjustments)
        kinds << a.kind;
    return kinds;
}

std::pair<int, int> grayRange(const QImage &image)
{
    int low = 255;
    int high = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            low = std::min(low, qGray(image.pixel(x, y)));
            high = std::max(high, qGray(image.pixel(x, y)));
        }
    return {low, high};
}

double meanSaturation(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += QColor(image.pixel(x, y)).hsvSaturationF();
    return sum / (image.width() * image.height());
}

double meanGray(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

// Four quarters: black, white, red, yellow: full range, colourful, few dark pixels.
const QImage kBalanced = picture(64, 64, [](int x, int y) {
    return x < 32 ? (y < 32 ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) : (y < 32 ? qRgb(255, 0, 0) : qRgb(255, 255, 0));
});
// Grey levels 100 to 150 with a slight tint.
const QImage kFlat = picture(100, 40, [](int x, int) { return qRgb(100 + x / 2, 95 + x / 2, 90 + x / 2); });
// Muted colours.
const QImage kDull = picture(64, 64, [](int x, int y) {
    const int v = 120 + x * 2;
    return y < 32 ? qRgb(v, v - 25, v - 25) : qRgb(v - 20, v, v - 30);
});
// Mostly deep shadow with a bright corner.
const QImage kDark = picture(64, 64, [](int x, int y) {
    return x > 48 && y > 48 ? qRgb(255, 250, 20) : qRgb(30 + x / 4, 10, 35);
});

} // namespace

TEST(AutoAdjustment, TheAnalysisProposesOnlyWhatAPictureNeeds)
{
    EXPECT_TRUE(qz::filters::proposeAdjustments(kBalanced).isEmpty());
    EXPECT_TRUE(kindsOf(qz::filters::proposeAdjustments(kFlat)).contains(AdjustmentKind::ToneCurve));
    EXPECT_FALSE(kindsOf(qz::filters::proposeAdjustments(kBalanced)).contains(AdjustmentKind::ToneCurve));
    EXPECT_TRUE(kindsOf(qz::filters::proposeAdjustments(kDull)).contains(AdjustmentKind::Vibrance));
    EXPECT_TRUE(kindsOf(qz::filters::proposeAdjustments(kDark)).contains(AdjustmentKind::HighlightShadowAdjust));
    // Face kinds only with faces: face balance first, red eye last.
    const QList<AdjustmentKind> withFaces = kindsOf(qz::filters::proposeAdjustments(kFlat, {QRect(10, 5, 20, 20)}));
    ASSERT_GE(withFaces.size(), 3);
    EXPECT_EQ(withFaces.first(), AdjustmentKind::FaceBalance);
    EXPECT_EQ(withFaces.last(), AdjustmentKind::RedEye);
}

TEST(AutoAdjustment, EachProposedAdjustmentImprovesWhatItWasProposedFor)
{
    const auto applied = [](const QImage &image, AdjustmentKind kind) {
        for (const Adjustment &a : qz::filters::proposeAdjustments(image))
            if (a.kind == kind)
                return qz::filters::applyAdjustment(image, a);
        return QImage();
    };
    const auto [low, high] = grayRange(applied(kFlat, AdjustmentKind::ToneCurve));
    EXPECT_LT(low, 10);
    EXPECT_GT(high, 245);
    EXPECT_GT(meanSaturation(applied(kDull, AdjustmentKind::Vibrance)), meanSaturation(kDull) + 0.05);
    EXPECT_GT(meanGray(applied(kDark, AdjustmentKind::HighlightShadowAdjust)), meanGray(kDark) + 10);
}

TEST(AutoAdjustment, RedEyeOnlyTouchesStronglyRedPixelsInTheEyeBandOfAFace)
{
    QImage image = picture(40, 40, [](int, int) { return qRgb(220, 30, 30); });
    const Adjustment redEye{AdjustmentKind::RedEye, 1.0, 0, 255, {QRect(0, 0, 20, 20)}};
    const QImage fixed = qz::filters::applyAdjustment(image, redEye);
    EXPECT_LT(qRed(fixed.pixel(5, 5)), 60);          // eye band of the face
    EXPECT_EQ(fixed.pixel(5, 15), image.pixel(5, 15));  // lower half of the face
    EXPECT_EQ(fixed.pixel(30, 5), image.pixel(30, 5));  // outside the face
}

TEST(UnsharpMask, RaisesTheContrastAcrossAStepEdgeAndLeavesFlatAreas)
{
    const QImage step = picture(60, 10, [](int x, int) { return x < 30 ? qRgb(100, 100, 100) : qRgb(150, 150, 150); });
    const QImage sharp = qz::filters::unsharpMask(step, 2.0, 1.0);
    ASSERT_EQ(sharp.size(), step.size());
    EXPECT_LT(qGray(sharp.pixel(29, 5)), 100 - 5);
    EXPECT_GT(qGray(sharp.pixel(30, 5)), 150 + 5);
    EXPECT_NEAR(qGray(sharp.pixel(3, 5)), 100, 1);
    EXPECT_NEAR(qGray(sharp.pixel(57, 5)), 150, 1);
    // Nothing to do without a radius or an intensity.
    EXPECT_EQ(qz::filters::unsharpMask(step, 0.0, 1.0), step);
    EXPECT_EQ(qz::filters::unsharpMask(step, 2.0, 0.0), step);

    QImage translucent = step.convertToFormat(QImage::Format_ARGB32);
    translucent.setPixel(10, 5, qRgba(100, 100, 100, 40));
    EXPECT_EQ(qAlpha(qz::filters::unsharpMask(translucent, 2.0, 1.0).pixel(10, 5)), 40);
}
