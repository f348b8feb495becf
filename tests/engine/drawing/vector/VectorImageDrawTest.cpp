/*
 * Checks where VectorImage places a picture and which colours, strokes and shadows reach the
 * pixels. Most pictures are written as a binary stream by bsvgPicture() and read back through
 * ReadFromBuffer(), so the tests cover the reader as well; the others come from SVG text or a
 * file. The tests then set the image's colours, draw into a bitmap context and sample single
 * pixels. pixelAt() counts y upwards while bitmap().pixel() counts rows downwards, so coordinates
 * cannot be moved from one to the other unchanged.
 */
#include "engine/drawing/vector/VectorImage.h"
#include "tests/support/ImageCompare.h"
#include "platform/graphics/CgContext.h"
#include "tests/engine/drawing/vector/BsvgWriter.h"
#include "tests/engine/drawing/vector/VectorTestSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstdlib>

using namespace qz;

using qz::test::PicturePath;

namespace {

QPainterPath square(double x, double y, double side)
{
    QPainterPath path;
    path.addRect(x, y, side, side);
    return path;
}

// A picture read from a plain stream of the given paths.
VectorImage picture(const QList<PicturePath> &paths, const QRectF &view)
{
    VectorImage image;
    const int result = image.ReadFromBuffer(qz::test::bsvgPicture(paths, view));
    EXPECT_EQ(result, 0);
    return image;
}

// A transparent bitmap context; its pixelAt() reads in the y-up device space.
std::unique_ptr<qz::CgContext> canvas(int width = 100, int height = 100)
{
    auto context = qz::CgContext::createBitmap(width, height);
    EXPECT_TRUE(context);
    return context;
}

// The value of an untouched pixel: alpha and all channels zero.
constexpr QRgb kClear = 0;

} // namespace

// --- Fitting -----------------------------------------------------------------------------------

struct FitCase : qz::test::NamedCase
{
    // The view and the point "from" are in picture coordinates, the target and the point "to" in
    // those of the drawing context.
    QRectF view;
    bool flip;
    QRectF target;
    QPointF from;
    QPointF to;
};

class VectorFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(VectorFit, MapsThePictureIntoTheRectangle)
{
    const FitCase &c = GetParam();
    VectorImage image;
    image.setViewRect(c.view);
    image.setFlip(c.flip);
    // One scale serves both axes, the larger of the two ratios. For "tall" the ratios are 50/100
    // and 50/200, so 0.5 is used and (100, 200) lands on (50, 100), below the 50-high target's
    // limit of neither axis being stretched.
    EXPECT_EQ(image.fitTransform(c.target.x(), c.target.y(), c.target.width(), c.target.height()).map(c.from), c.to);
    QPainterPath path;
    path.moveTo(c.from);
    // copyFitCGPath() has to agree with fitTransform(), so a path holding a single move is enough
    // to compare them.
    EXPECT_EQ(image.copyFitCGPath(path, c.target.x(), c.target.y(), c.target.width(), c.target.height())
                  .elementAt(0).operator QPointF(),
              c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, VectorFit,
    ::testing::Values(
        // Taller than wide: scaled by the widths, overflowing the height.
        FitCase{"tall", QRectF(0, 0, 100, 200), false, QRectF(0, 0, 50, 50), QPointF(100, 200), QPointF(50, 100)},
        // Wider than tall: scaled by the heights, overflowing the width.
        FitCase{"wide", QRectF(0, 0, 200, 100), false, QRectF(0, 0, 50, 50), QPointF(200, 100), QPointF(100, 50)},
        FitCase{"anchoredAtTheViewCorner", QRectF(10, 20, 100, 100), false, QRectF(5, 5, 50, 50), QPointF(10, 20),
                QPointF(5, 5)},
        FitCase{"flippedCorner", QRectF(10, 20, 100, 100), true, QRectF(0, 0, 100, 100), QPointF(10, 20),
                QPointF(0, 100)},
        FitCase{"flippedFarCorner", QRectF(10, 20, 100, 100), true, QRectF(0, 0, 100, 100), QPointF(110, 120),
                QPointF(100, 0)}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Colours while drawing ----------------------------------------------------------------------

TEST(VectorDraw, MonochromePictureIsDrawnInTheImageColours)
{
    // The two fills differ and one path has a stroke, so any colour of the picture's own that got
    // through would show up in the pixels.
    VectorImage image = picture({{square(0, 0, 10), QColor(Qt::red), std::nullopt},
                                 {square(20, 0, 10), QColor(Qt::green), QColor(Qt::yellow)}},
                                QRectF(0, 0, 30, 10));
    image.setIsMonochrome(true);
    image.setFillColor(QColor(Qt::blue));
    image.setStrokeColor(QColor(Qt::blue));
    image.setStrokeWidth(1);
    auto target = canvas();
    image.Draw(target.get(), 0, 0, 30.0f, 10.0f);
    EXPECT_EQ(target->pixelAt(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(target->pixelAt(25, 5), qRgb(0, 0, 255));
    EXPECT_EQ(image.fillColor(), QColor(Qt::blue));
}

TEST(VectorDraw, PathWithoutColourTakesTheLastOneUsed)
{
    // The middle path has no fill and is drawn in the red left by the path before it, not in the
    // image's initial white. Drawing changes the image's own colours: afterwards its fill is the
    // green of the last path, while the stroke stays unset because no path has one.
    VectorImage image = picture({{square(0, 0, 10), QColor(Qt::red), std::nullopt},
                                 {square(20, 0, 10), std::nullopt, std::nullopt},
                                 {square(40, 0, 10), QColor(Qt::green), std::nullopt}},
                                QRectF(0, 0, 50, 10));
    image.setIsMonochrome(false);
    image.setFillColor(QColor(Qt::white));
    image.setStrokeColor(std::nullopt);
    auto target = canvas();
    image.Draw(target.get(), 0, 0, 50.0f, 10.0f);
    EXPECT_EQ(target->pixelAt(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(target->pixelAt(25, 5), qRgb(255, 0, 0));
    EXPECT_EQ(target->pixelAt(45, 5), qRgb(0, 255, 0));
    EXPECT_EQ(image.fillColor(), QColor(Qt::green));
    EXPECT_FALSE(image.strokeColor());
}

TEST(VectorDraw, StrokeOnlyLeavesTheInsideEmpty)
{
    // The 4-wide stroke is centred on the outline, so the left edge at x = 10 covers 8 to 12 and
    // the sample at (10, 40) lies within it. The fill has to be unset, since a path without a fill
    // would otherwise take the image's.
    VectorImage image = picture({{square(10, 10, 60), std::nullopt, QColor(Qt::red)}}, QRectF(0, 0, 80, 80));
    image.setFillColor(std::nullopt);
    image.setStrokeWidth(4);
    auto target = canvas(80, 80);
    image.Draw(target.get(), 0, 0, 80.0f, 80.0f);
    EXPECT_EQ(target->pixelAt(40, 40), kClear);
    EXPECT_EQ(target->pixelAt(10, 40), qRgb(255, 0, 0));
}

// --- Placement ---------------------------------------------------------------------------------

TEST(VectorDraw, ContextIsYUpAndFlipTurnsSvgUpright)
{
    // In the picture's own (SVG) coordinates the square sits at the top left.
    VectorImage image;
    // The square covers y from 0 to 20. Drawn unflipped into a y-up context it lands at the
    // bottom, around bitmap row 100 - 10 = 90; with the flip it moves to row 10.
    image.Parse("<svg viewBox=\"0 0 100 100\"><path stroke=\"none\" d=\"M 0 0 H 20 V 20 H 0 Z\"/></svg>");
    ASSERT_TRUE(image.isMonochrome()); // drawn in the image's own colours
    image.setFillColor(QColor(Qt::red));
    image.setStrokeColor(std::nullopt);
    auto plain = canvas();
    image.Draw(plain.get(), 0, 0, 100.0f, 100.0f);
    EXPECT_EQ(plain->bitmap().pixel(10, 90), qRgb(255, 0, 0)); // bottom left on screen
    EXPECT_EQ(plain->bitmap().pixel(10, 10), kClear);

    image.setFlip(true);
    auto flipped = canvas();
    image.Draw(flipped.get(), 0, 0, 100.0f, 100.0f);
    EXPECT_EQ(flipped->bitmap().pixel(10, 10), qRgb(255, 0, 0)); // top left, as the SVG shows it
    EXPECT_EQ(flipped->bitmap().pixel(10, 90), kClear);
}

TEST(VectorDraw, ZeroSizeDrawsAtTheViewSizeAndScaleMultipliesIt)
{
    // A width and height of 0 stand for the view size: the 20-wide square drawn at 10 covers 10 to
    // 30, so 29 is red and 31 is clear.
    VectorImage image = picture({{square(0, 0, 20), QColor(Qt::red), std::nullopt}}, QRectF(0, 0, 20, 20));
    image.setStrokeColor(std::nullopt);
    auto atViewSize = canvas();
    image.Draw(atViewSize.get(), 10, 10, 0.0f, 0.0f);
    EXPECT_EQ(atViewSize->pixelAt(11, 11), qRgb(255, 0, 0));
    EXPECT_EQ(atViewSize->pixelAt(29, 29), qRgb(255, 0, 0));
    EXPECT_EQ(atViewSize->pixelAt(31, 20), kClear);

    auto scaled = canvas();
    // The overload with a single number takes a scale instead of a size. At 2.0 the square covers
    // 10 to 50, which puts 49 inside and 51 outside.
    image.Draw(scaled.get(), 10, 10, 2.0);
    EXPECT_EQ(scaled->pixelAt(49, 49), qRgb(255, 0, 0));
    EXPECT_EQ(scaled->pixelAt(51, 20), kClear);
}

TEST(VectorDraw, InvalidPictureDrawsNothing)
{
    // Each image lacks one of the things a valid picture needs: the first has a view but no paths,
    // the second has a path but a view of height 0.
    VectorImage noPaths;
    noPaths.setViewRect(QRectF(0, 0, 10, 10));
    VectorImage flat = picture({{square(0, 0, 10), QColor(Qt::red)}}, QRectF(0, 0, 10, 10));
    flat.setViewRect(QRectF(0, 0, 10, 0));
    for (VectorImage *image : {&noPaths, &flat}) {
        EXPECT_FALSE(image->IsValid());
        EXPECT_TRUE(image->prepareDrawing(0, 0, 10, 10).steps.isEmpty());
        auto target = canvas();
        image->Draw(target.get(), 0, 0, 100.0f, 100.0f);
        // Comparing with a fresh canvas covers the whole bitmap, not just a sampled point.
        EXPECT_EQ(target->bitmap(), canvas()->bitmap());
    }
}

TEST(VectorDraw, ShadowFallsAroundThePaths)
{
    // No shadow colour is set here, so the one found after drawing is the default, black at 0.85.
    // The square spans 30 to 70: x = 29 is just outside it and shows shadow alone, and x = 15 is
    // beyond the shadow's reach.
    VectorImage image = picture({{square(30, 30, 40), QColor(Qt::white), std::nullopt}}, QRectF(0, 0, 100, 100));
    image.setStrokeColor(std::nullopt);
    image.setDrawShadowOnce(true);
    auto target = canvas();
    image.Draw(target.get(), 0, 0, 100.0f, 100.0f);
    ASSERT_TRUE(image.dropshadowColor());
    EXPECT_EQ(image.dropshadowColor()->rgba(), QColor::fromRgbF(0, 0, 0, 0.85f).rgba());
    EXPECT_EQ(target->pixelAt(50, 50), qRgb(255, 255, 255));
    const QRgb nearEdge = target->pixelAt(29, 50);
    // Black shadow leaves the red channel at 0; the white of the square would raise it.
    EXPECT_GT(qAlpha(nearEdge), 40);
    EXPECT_EQ(qRed(nearEdge), 0);
    EXPECT_EQ(target->pixelAt(15, 50), kClear);
}

TEST(VectorDraw, DrawsThroughTheContextStateAndLeavesItsShadowSet)
{
    VectorImage image = picture({{square(0, 0, 10), QColor(Qt::red), std::nullopt}}, QRectF(0, 0, 10, 10));
    image.setStrokeColor(std::nullopt);
    image.setDrawShadowOnce(true);
    image.setDropshadowColor(QColor(0, 0, 255));
    auto target = canvas();
    // The translation moves the square to (50, 20), so (55, 25) is its middle and (5, 5), where it
    // would be without the translation, must stay clear.
    target->translateCTM(50, 20);
    target->setAlpha(0.5);
    image.Draw(target.get(), 0, 0, 10.0f, 10.0f);
    // Red at half alpha over its own blue shadow at half alpha (premultiplied).
    const QRgb inside = target->pixelAt(55, 25);
    // The alpha is 0.5 + 0.5 × 0.5 = 0.75, or 191 of 255. Red keeps its half, 128, and the shadow
    // beneath adds a quarter of blue, 64.
    EXPECT_NEAR(qAlpha(inside), 191, 2);
    EXPECT_NEAR(qRed(inside), 128, 2);
    EXPECT_NEAR(qBlue(inside), 64, 2);
    EXPECT_EQ(target->pixelAt(5, 5), kClear);
    // The shadow stays on the context for the caller's saved state to end.
    EXPECT_EQ(target->shadow().color(), QColor(0, 0, 255));
}

TEST(VectorDraw, NullContextIsReportedAndDrawsNothing)
{
    VectorImage image = picture({{square(0, 0, 10), QColor(Qt::red)}}, QRectF(0, 0, 10, 10));
    image.setFileName(QStringLiteral("piece.bsvg"));
    // The capture has to exist before the drawing call to see its message.
    qz::test::LogCapture log;
    image.Draw(nullptr, 0, 0, 10.0f, 10.0f);
    EXPECT_TRUE(log.contains(QStringLiteral("VectorImage: no context to draw piece.bsvg into")));
}

// --- Against an outside renderer ----------------------------------------------------------------

// The SVG subset file drawn at 256 by 256 matches librsvg's rendering of it. Edges are
// anti-aliased a little differently, so a pixel counts as different when one of its channels
// differs by more than 48 of 255, and at most 100 of the 65,536 pixels may.
TEST(VectorDraw, SubsetFileMatchesRsvg)
{
    constexpr int kTolerance = 48;
    constexpr int kAllowedPixels = 100;
    // Without the tool there is no expected picture, so the test ends here.
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("rsvg-convert"), QStringLiteral("librsvg2-bin")));
    const QString source = qz::test::dataPath(QStringLiteral("fuzz/svg/subset.svg"));
    const QString expectedPath = QDir::homePath() + QStringLiteral("/subset-rsvg.png");
    const auto run = qz::test::runProgram(QStringLiteral("rsvg-convert"),
                                          {QStringLiteral("-w"), QStringLiteral("256"), QStringLiteral("-h"),
                                           QStringLiteral("256"), QStringLiteral("-o"), expectedPath, source});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage expected = QImage(expectedPath).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // An unreadable file gives a null image of size 0 by 0, which this check catches before the
    // comparison.
    ASSERT_EQ(expected.size(), QSize(256, 256));

    VectorImage image;
    ASSERT_TRUE(image.Load(source));
    // The file's fills have to differ, or the picture would be drawn in the image's colours
    // instead of its own.
    EXPECT_FALSE(image.isMonochrome());
    image.setFlip(true);
    // The fit does not scale the stroke width, so it is given in target pixels: 1.5 × 2.56 = 3.84.
    image.setStrokeWidth(1.5f * 2.56f); // the file's stroke-width in the 256-pixel picture
    auto context = canvas(256, 256);
    image.Draw(context.get(), 0, 0, 256.0f, 256.0f);
    const QImage actual = context->makeImage();

    EXPECT_TRUE(qz::test::imagesMatch(actual, expected, {kTolerance, kAllowedPixels}, "subset"));
}
