// The outline view drawn offscreen and read back from PNG: where the frame's stroke lies, where the
// gap for the label is, where the label lands, and the corners.

#include "app/shell/DrawOutline.h"

#include "tests/support/ImageCompare.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace qz;

namespace qz::shell {
namespace {

constexpr int kWidth = 260;
constexpr int kHeight = 150;

// The view as the desktop shows it, written to PNG and read back.
QImage renderedThroughPng(DrawOutline &outline)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outline.png"));
    EXPECT_TRUE(outline.grab().toImage().save(path));
    QImage image(path);
    EXPECT_FALSE(image.isNull());
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool isStroke(QRgb p)
{
    return qAlpha(p) > 60 && qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
}

bool isLabel(QRgb p)
{
    return qAlpha(p) > 60 && qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 110;
}

// Geometry in y-up points, as the frame is laid out: the bounds inset by half the label's height,
// made integral, and the corner size of the shorter side.
struct Frame {
    double left, bottom, right, top, corner;
};

Frame frameFor(const QSizeF &labelSize, double cornerPercent)
{
    const double h = labelSize.height() / 2;
    Frame f{std::floor(h), std::floor(h), std::ceil(kWidth - h), std::ceil(kHeight - h), 2};
    if (cornerPercent != 0)
        f.corner = cornerPercent * std::min(f.right - f.left, f.top - f.bottom) / 100;
    return f;
}

// Pixels of a y-up rectangle [x0, x1] x [y0, y1] of the image that pass the test.
int countIn(const QImage &image, double x0, double x1, double y0, double y1, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int x = std::max(0, int(std::floor(x0))); x < std::min(image.width(), int(std::ceil(x1))); ++x) {
        for (int yUp = std::max(0, int(std::floor(y0))); yUp < std::min(image.height(), int(std::ceil(y1))); ++yUp) {
            if (test(image.pixel(x, image.height() - 1 - yUp)))
                ++count;
        }
    }
    return count;
}

// Label pixels outside the y-up rectangle grown by one pixel, and inside it.
std::pair<int, int> labelPixels(const QImage &image, const QRectF &rect)
{
    const QRectF grown = rect.adjusted(-1, -1, 1, 1);
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isLabel(image.pixel(x, y)))
                continue;
            const QPointF centre(x + 0.5, image.height() - 1 - y + 0.5);
            (grown.contains(centre) ? inside : outside) += 1;
        }
    }
    return {outside, inside};
}

DrawOutline *makeOutline(QWidget &parent, const QString &label)
{
    return new DrawOutline(QRectF(0, 0, kWidth, kHeight), AttributedString(label), &parent);
}

struct GapCase {
    qint64 loc;
    double labelSpace;
};

class DrawOutlineGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(DrawOutlineGap, LeavesTheGapOnTheLabelsEdgeAndPlacesTheLabelInIt)
{
    const GapCase c = GetParam();
    QWidget parent;
    DrawOutline *outline = makeOutline(parent, QStringLiteral("Output folder"));
    outline->setLabelLoc(c.loc);
    outline->setLabelSpace(c.labelSpace);
    const QImage image = renderedThroughPng(*outline);
    const QSizeF label = outline->labelSize();
    ASSERT_GT(label.width(), 20);
    ASSERT_GT(label.height(), 5);

    const Frame f = frameFor(label, 20);
    const double half = outline->lineWidth() / 2 + 1;
    const bool topEdge = c.loc == 1 || c.loc == 2;
    const bool leftSide = c.loc == 1 || c.loc == 3;
    const double edge = topEdge ? f.top : f.bottom;
    const double ls = c.labelSpace;
    const double gapStart = leftSide ? f.left + f.corner : f.right - f.corner - label.width() - 3 * ls;
    const double gapEnd = leftSide ? f.left + f.corner + label.width() + 2 * ls : f.right - f.corner;

    // No stroke in the gap; stroke on the rest of that edge and on the three others.
    EXPECT_EQ(countIn(image, gapStart + 1, gapEnd - 1, edge - half, edge + half, isStroke), 0) << "stroke in the gap";
    const double restStart = leftSide ? gapEnd + 2 : f.left + f.corner + 2;
    const double restEnd = leftSide ? f.right - f.corner - 2 : gapStart - 2;
    EXPECT_GT(countIn(image, restStart, restEnd, edge - half, edge + half, isStroke), 0) << "edge beside the gap";
    const double otherEdge = topEdge ? f.bottom : f.top;
    const double midX = (f.left + f.right) / 2;
    const double midY = (f.bottom + f.top) / 2;
    EXPECT_GT(countIn(image, midX - 2, midX + 2, otherEdge - half, otherEdge + half, isStroke), 0) << "opposite edge";
    EXPECT_GT(countIn(image, f.left - half, f.left + half, midY - 2, midY + 2, isStroke), 0) << "left edge";
    EXPECT_GT(countIn(image, f.right - half, f.right + half, midY - 2, midY + 2, isStroke), 0) << "right edge";

    // The corner beside the label is rounded: its arc is stroked, the rectangle's corner point is not.
    const double cornerX = leftSide ? f.left : f.right;
    const double towardsX = leftSide ? 1 : -1;
    const double towardsY = topEdge ? -1 : 1;
    const double arcX = cornerX + towardsX * f.corner * (1 - M_SQRT1_2);
    const double arcY = edge + towardsY * f.corner * (1 - M_SQRT1_2);
    EXPECT_GT(countIn(image, arcX - 1, arcX + 1, arcY - 1, arcY + 1, isStroke), 0) << "corner arc";
    EXPECT_EQ(countIn(image, cornerX - 1, cornerX + 1, edge - 1, edge + 1, isStroke), 0) << "square corner";

    // The label lies inside its rectangle: in the gap, centred on the edge.
    const double labelX = leftSide ? f.left + f.corner + ls : f.right - f.corner - label.width() - 2 * ls;
    const auto [outside, inside] = labelPixels(image, QRectF(labelX, edge - label.height() / 2, label.width(), label.height()));
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 20);
}

INSTANTIATE_TEST_SUITE_P(Locations, DrawOutlineGap,
                         ::testing::Values(GapCase{1, 0}, GapCase{2, 4}, GapCase{3, 4}, GapCase{4, 0}),
                         [](const auto &info) { return "labelLoc" + std::to_string(info.param.loc); });

TEST(DrawOutline, OtherLocationsDrawOnlyTheLabel)
{
    for (const qint64 loc : {qint64(0), qint64(5), qint64(-1)}) {
        SCOPED_TRACE(loc);
        QWidget parent;
        DrawOutline *outline = makeOutline(parent, QStringLiteral("Output folder"));
        outline->setLabelLoc(loc);
        const QImage image = renderedThroughPng(*outline);
        EXPECT_EQ(countIn(image, 0, kWidth, 0, kHeight, isStroke), 0);
        // Without a frame the label still goes to the top right.
        const QSizeF label = outline->labelSize();
        const Frame f = frameFor(label, 20);
        const auto [outside, inside] = labelPixels(
            image, QRectF(f.right - f.corner - label.width(), f.top - label.height() / 2, label.width(), label.height()));
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 20);
    }
}

TEST(DrawOutline, NoCornerSizeStrokesThePlainRectangle)
{
    QWidget parent;
    DrawOutline *outline = makeOutline(parent, QStringLiteral("Output folder"));
    outline->setLabelLoc(1);
    outline->setCornerWH(0);
    outline->setLabelSpace(3);
    const QImage image = renderedThroughPng(*outline);
    const QSizeF label = outline->labelSize();
    const Frame f = frameFor(label, 0);
    for (const QPointF corner : {QPointF(f.left, f.bottom), QPointF(f.left, f.top), QPointF(f.right, f.bottom),
                                 QPointF(f.right, f.top)}) {
        EXPECT_GT(countIn(image, corner.x() - 1, corner.x() + 1, corner.y() - 1, corner.y() + 1, isStroke), 0)
            << "corner " << corner.x() << "," << corner.y();
    }
    // The label sits 2 points plus the label space from the corner.
    const auto [outside, inside] =
        labelPixels(image, QRectF(f.left + 2 + 3, f.top - label.height() / 2, label.width(), label.height()));
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 20);
}

TEST(DrawOutline, TheFourLocationsAreMirrorImagesOfEachOther)
{
    // A label of blanks has a size but no pixels, so only the frames are compared.
    QImage byLoc[5];
    for (int loc = 1; loc <= 4; ++loc) {
        QWidget parent;
        DrawOutline *outline = makeOutline(parent, QStringLiteral("            "));
        outline->setLabelLoc(loc);
        byLoc[loc] = outline->renderImage();
        ASSERT_GT(outline->labelSize().width(), 10);
    }
    const qz::test::ImageTolerance near{.tolerance = 24, .allowedPixels = 12};
    EXPECT_TRUE(qz::test::imagesMatch(byLoc[1].mirrored(false, true), byLoc[3], near, "top-bottom"));
    EXPECT_TRUE(qz::test::imagesMatch(byLoc[1].mirrored(true, false), byLoc[2], near, "left-right"));
    EXPECT_TRUE(qz::test::imagesMatch(byLoc[1].mirrored(true, true), byLoc[4], near, "both"));
    EXPECT_FALSE(qz::test::compareImages(byLoc[1], byLoc[3], 24).differingPixels == 0) << "the gap moves";
}

TEST(DrawOutline, WithoutLabelDrawsNothing)
{
    QWidget parent;
    DrawOutline *outline = makeOutline(parent, QString());
    outline->setLabelLoc(1);
    QImage clear(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(qz::test::imagesMatch(outline->renderImage(), clear, {}, "no-label"));
}

} // namespace
} // namespace qz::shell
