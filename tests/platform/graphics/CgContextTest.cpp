// The drawing context's coordinate model, state, paths, clipping, images, layers and text, each
// checked on the pixels of a real bitmap at device coordinates (origin bottom left, y up).

#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"
#include "platform/graphics/CgImage.h"
#include "tests/support/PixelMeasures.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>

#include <numbers>

using namespace qz;

using qz::CgBlendMode;
using qz::CgColor;
using qz::CgContext;
using qz::test::alphaAt;
using qz::test::inkBounds;

namespace {

std::unique_ptr<CgContext> bitmap(int w = 40, int h = 30)
{
    auto ctx = CgContext::createBitmap(w, h);
    EXPECT_TRUE(ctx);
    return ctx;
}

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;

} // namespace

TEST(CgContextBitmap, RefusesUnusableSizes)
{
    EXPECT_FALSE(CgContext::createBitmap(0, 10));
    EXPECT_FALSE(CgContext::createBitmap(10, -1));
    EXPECT_FALSE(CgContext::createWithImage(QImage()));
    auto ctx = bitmap(3, 2);
    EXPECT_EQ(ctx->pixelAt(0, 0), 0u);
    EXPECT_EQ(ctx->bitmap().format(), QImage::Format_ARGB32_Premultiplied);
}

// The pixels a context draws over are its own: a caller's copy of the image, and an image made
// of the context earlier, never see later drawing; an image handed over that no one else holds is
// drawn over in place, without a copy.
TEST(CgContextBitmap, DrawingNeverReachesImagesOthersHold)
{
    struct Case {
        const char *name;
        QImage::Format format;
        bool handOver;
    };
    const Case cases[] = {
        {"shared premultiplied image", QImage::Format_ARGB32_Premultiplied, false},
        {"shared RGB32 image", QImage::Format_RGB32, false},
        {"premultiplied image handed over", QImage::Format_ARGB32_Premultiplied, true},
        {"RGB32 image handed over", QImage::Format_RGB32, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage source(20, 10, c.format);
        source.fill(Qt::white);
        const QImage callerCopy = c.handOver ? QImage() : source;
        const uchar *pixels = source.constBits();
        auto ctx = CgContext::createWithImage(c.handOver ? std::move(source) : source);
        ASSERT_TRUE(ctx);
        if (c.handOver && c.format == QImage::Format_ARGB32_Premultiplied) {
            EXPECT_EQ(ctx->bitmap().constBits(), pixels) << "drawn over in place";
        }
        const QImage before = ctx->makeImage();
        ctx->setFillColor(Qt::red);
        ctx->fillRect(QRectF(0, 0, 20, 10));
        EXPECT_EQ(ctx->pixelAt(5, 5), qRgb(255, 0, 0));
        EXPECT_EQ(before.pixel(5, 5), qRgb(255, 255, 255)) << "an earlier image of the context is a snapshot";
        if (!c.handOver) {
            EXPECT_EQ(callerCopy.pixel(5, 5), qRgb(255, 255, 255)) << "the caller's copy is untouched";
        }
        EXPECT_EQ(ctx->makeImage().pixel(5, 5), qRgb(255, 0, 0));
    }
}

TEST(CgContextCoordinates, OriginIsBottomLeftWithYUp)
{
    auto ctx = bitmap(40, 30);
    ctx->setRGBFillColor(1, 0, 0, 1);
    ctx->fillRect(QRectF(0, 0, 10, 5));
    EXPECT_EQ(ctx->pixelAt(0, 0), kRed);
    EXPECT_EQ(ctx->pixelAt(9, 4), kRed);
    EXPECT_EQ(ctx->pixelAt(10, 0), 0u);
    EXPECT_EQ(ctx->pixelAt(0, 5), 0u);
    // In the stored image the rectangle sits in the bottom rows.
    EXPECT_EQ(ctx->bitmap().pixel(0, 29), kRed);
    EXPECT_EQ(ctx->bitmap().pixel(0, 0), 0u);
    EXPECT_EQ(ctx->makeImage().pixel(9, 25), kRed);
}

TEST(CgContextCoordinates, TransformsApplyInCallOrderAndStateRestores)
{
    auto ctx = bitmap(60, 60);
    ctx->saveGState();
    ctx->translateCTM(30, 10);
    ctx->scaleCTM(2, 3);
    ctx->setRGBFillColor(0, 0, 1, 1);
    ctx->fillRect(QRectF(1, 1, 2, 2)); // device (32, 13) .. (36, 19)
    EXPECT_EQ(ctx->convertPointToDeviceSpace(QPointF(1, 1)), QPointF(32, 13));
    ctx->restoreGState();
    EXPECT_EQ(ctx->getCTM(), QTransform());
    EXPECT_EQ(ctx->fillColor(), QColor(0, 0, 0));
    EXPECT_EQ(inkBounds(*ctx), QRect(32, 13, 4, 6));

    // A quarter turn counter-clockwise takes user x onto device y.
    auto turned = bitmap(60, 60);
    turned->translateCTM(30, 30);
    turned->rotateCTM(std::numbers::pi / 2);
    turned->fillRect(QRectF(0, 0, 10, 2));
    EXPECT_EQ(inkBounds(*turned), QRect(28, 30, 2, 10));
}

TEST(CgContextCoordinates, RestoreWithoutSaveIsIgnored)
{
    auto ctx = bitmap();
    ctx->translateCTM(5, 5);
    ctx->restoreGState();
    EXPECT_EQ(ctx->getCTM(), QTransform::fromTranslate(5, 5));
    EXPECT_EQ(ctx->gStateDepth(), 0);
}

// The current path is kept in device space: a path built under a transform inside a saved state
// keeps its place after the restore.
TEST(CgContextPath, PathSurvivesRestoreInDeviceSpace)
{
    auto ctx = bitmap(40, 40);
    ctx->saveGState();
    ctx->translateCTM(10, 20);
    ctx->scaleCTM(4, 4);
    ctx->addRect(QRectF(0, 0, 2, 1));
    ctx->restoreGState();
    EXPECT_EQ(ctx->getPathBoundingBox(), QRectF(10, 20, 8, 4));
    ctx->fillPath();
    EXPECT_TRUE(ctx->isPathEmpty());
    EXPECT_EQ(inkBounds(*ctx), QRect(10, 20, 8, 4));
}

TEST(CgContextPath, FillRulesAndStrokeWidthInUserSpace)
{
    struct Case {
        bool evenOdd;
        int centreAlpha;
    };
    for (const Case c : {Case{false, 255}, Case{true, 0}}) {
        auto ctx = bitmap(30, 30);
        ctx->addRect(QRectF(0, 0, 30, 30));
        ctx->addRect(QRectF(10, 10, 10, 10));
        c.evenOdd ? ctx->eoFillPath() : ctx->fillPath();
        EXPECT_EQ(alphaAt(*ctx, 15, 15), c.centreAlpha);
        EXPECT_EQ(alphaAt(*ctx, 5, 5), 255);
    }

    // A line 2 wide under a vertical scale of 2 covers 4 device rows.
    auto ctx = bitmap(30, 30);
    ctx->scaleCTM(1, 2);
    ctx->setLineWidth(2);
    ctx->moveToPoint(0, 5);
    ctx->addLineToPoint(30, 5);
    ctx->strokePath();
    EXPECT_EQ(inkBounds(*ctx), QRect(0, 8, 30, 4));
}

TEST(CgContextPath, DashesRunInUserUnits)
{
    auto ctx = bitmap(40, 10);
    ctx->setShouldAntialias(false);
    ctx->setLineWidth(2);
    ctx->setLineDash(0, {4, 6});
    ctx->moveToPoint(0, 5);
    ctx->addLineToPoint(40, 5);
    ctx->strokePath();
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(alphaAt(*ctx, x, 5) > 0, x % 10 < 4) << x;
}

TEST(CgContextPath, ArcDirectionAndArcToPoint)
{
    auto ctx = bitmap(60, 60);
    ctx->addArc(30, 30, 10, 0, std::numbers::pi / 2, false);
    EXPECT_NEAR(ctx->getPathCurrentPoint().x(), 30, 1e-9);
    EXPECT_NEAR(ctx->getPathCurrentPoint().y(), 40, 1e-9);
    const QRectF ccw = ctx->copyPath().pathBoundingBox();
    EXPECT_NEAR(ccw.left(), 30, 1e-6);
    EXPECT_NEAR(ccw.top(), 30, 1e-6);

    ctx->beginPath();
    ctx->addArc(30, 30, 10, 0, std::numbers::pi / 2, true); // the long way round
    const QRectF cw = ctx->copyPath().pathBoundingBox();
    EXPECT_NEAR(cw.left(), 20, 1e-6);
    EXPECT_NEAR(cw.top(), 20, 1e-6);

    // Corner (10, 0) rounded with radius 4 towards (10, 10): ends on the tangent point (10, 4).
    ctx->beginPath();
    ctx->moveToPoint(0, 0);
    ctx->addArcToPoint(10, 0, 10, 10, 4);
    EXPECT_NEAR(ctx->getPathCurrentPoint().x(), 10, 1e-9);
    EXPECT_NEAR(ctx->getPathCurrentPoint().y(), 4, 1e-9);
    EXPECT_NEAR(ctx->copyPath().pathBoundingBox().right(), 10, 1e-6);

    // Without a current point nothing is added.
    ctx->beginPath();
    ctx->addLineToPoint(5, 5);
    ctx->addArcToPoint(1, 1, 2, 2, 1);
    EXPECT_TRUE(ctx->isPathEmpty());
}

TEST(CgContextClip, ClipRectsPathsAndRestore)
{
    auto ctx = bitmap(40, 40);
    ctx->saveGState();
    ctx->clipToRect(QRectF(5, 5, 10, 10));
    EXPECT_EQ(ctx->getClipBoundingBox(), QRectF(5, 5, 10, 10));
    ctx->fillRect(QRectF(0, 0, 40, 40));
    ctx->restoreGState();
    EXPECT_EQ(inkBounds(*ctx), QRect(5, 5, 10, 10));
    ctx->setRGBFillColor(1, 0, 0, 1);
    ctx->fillRect(QRectF(30, 30, 5, 5));
    EXPECT_EQ(ctx->pixelAt(32, 32), kRed);

    // Even-odd clip: a frame.
    auto frame = bitmap(40, 40);
    frame->addRect(QRectF(0, 0, 40, 40));
    frame->addRect(QRectF(10, 10, 20, 20));
    frame->eoClip();
    frame->fillRect(QRectF(0, 0, 40, 40));
    EXPECT_EQ(alphaAt(*frame, 20, 20), 0);
    EXPECT_EQ(alphaAt(*frame, 5, 20), 255);
}

TEST(CgContextClip, MaskFromGreyAlphaAndImageMask)
{
    // A 2 x 1 mask: left white, right black. Drawn upright into the bitmap's rectangle.
    QImage grey(2, 1, QImage::Format_Grayscale8);
    grey.setPixel(0, 0, qRgb(255, 255, 255));
    grey.setPixel(1, 0, qRgb(0, 0, 0));
    QImage alpha(2, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(0, 0, 0, 255));
    alpha.setPixel(1, 0, qRgba(0, 0, 0, 0));
    QImage inverted = grey;
    inverted.invertPixels();
    const QImage imageMask = qz::CgImage::createMask(inverted); // black paints

    for (const QImage &m : {grey, alpha, imageMask}) {
        auto ctx = bitmap(20, 10);
        ctx->setInterpolationQuality(qz::CgInterpolationQuality::None);
        ctx->clipToMask(QRectF(0, 0, 20, 10), m);
        ctx->fillRect(QRectF(0, 0, 20, 10));
        EXPECT_EQ(alphaAt(*ctx, 3, 5), 255);
        EXPECT_EQ(alphaAt(*ctx, 16, 5), 0);
    }

    // Nothing outside the mask's rectangle stays paintable.
    auto ctx = bitmap(20, 10);
    ctx->clipToMask(QRectF(0, 0, 5, 5), grey);
    ctx->fillRect(QRectF(0, 0, 20, 10));
    EXPECT_EQ(alphaAt(*ctx, 10, 8), 0);
}

TEST(CgContextImage, ImagesAreDrawnUprightAndMasksPaintFillColour)
{
    QImage img(2, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, kRed);
    img.setPixel(1, 0, kRed);
    img.setPixel(0, 1, kBlue);
    img.setPixel(1, 1, kBlue);
    auto ctx = bitmap(40, 40);
    ctx->setInterpolationQuality(qz::CgInterpolationQuality::None);
    ctx->drawImage(QRectF(10, 10, 20, 20), img);
    EXPECT_EQ(ctx->pixelAt(15, 25), kRed);  // the image's first row is at the top
    EXPECT_EQ(ctx->pixelAt(15, 12), kBlue);
    EXPECT_EQ(ctx->pixelAt(5, 5), 0u);

    // Under a flip of the CTM the image turns with the space.
    auto flipped = bitmap(40, 40);
    flipped->setInterpolationQuality(qz::CgInterpolationQuality::None);
    flipped->translateCTM(0, 40);
    flipped->scaleCTM(1, -1);
    flipped->drawImage(QRectF(10, 10, 20, 20), img);
    EXPECT_EQ(flipped->pixelAt(15, 25), kBlue);

    QImage mask(1, 1, QImage::Format_Alpha8);
    mask.fill(255);
    auto masked = bitmap(10, 10);
    masked->setRGBFillColor(0, 0, 1, 1);
    masked->drawImage(QRectF(0, 0, 10, 10), mask);
    EXPECT_EQ(masked->pixelAt(4, 4), kBlue);
}

TEST(CgContextImage, TiledImageRepeatsFromRectOrigin)
{
    QImage tile(2, 1, QImage::Format_ARGB32);
    tile.setPixel(0, 0, kRed);
    tile.setPixel(1, 0, kBlue);
    auto ctx = bitmap(20, 4);
    ctx->setInterpolationQuality(qz::CgInterpolationQuality::None);
    ctx->drawTiledImage(QRectF(1, 0, 4, 4), tile);
    EXPECT_EQ(ctx->pixelAt(1, 1), kRed);
    EXPECT_EQ(ctx->pixelAt(3, 1), kBlue);
    EXPECT_EQ(ctx->pixelAt(5, 1), kRed);
    EXPECT_EQ(ctx->pixelAt(19, 1), kBlue); // 19 = 1 + 4 * 4 + 2
    EXPECT_EQ(ctx->pixelAt(0, 1), kBlue);  // tiles run to the left of the origin too
}

TEST(CgContextState, AlphaClearRectAndNoColour)
{
    auto ctx = bitmap(20, 20);
    ctx->setAlpha(0.5);
    ctx->fillRect(QRectF(0, 0, 20, 20));
    EXPECT_NEAR(alphaAt(*ctx, 10, 10), 128, 1);
    ctx->setAlpha(1);
    ctx->setShadowWithColor(QSizeF(3, 3), 0, CgColor::gray(0));
    ctx->clearRect(QRectF(0, 0, 10, 20));
    EXPECT_EQ(alphaAt(*ctx, 5, 10), 0);
    EXPECT_EQ(alphaAt(*ctx, 12, 10), 127); // no shadow from clearing
    ctx->setFillColor(QColor());
    ctx->fillRect(QRectF(0, 0, 20, 20));
    EXPECT_EQ(alphaAt(*ctx, 5, 10), 0);
}

// A layer composites as one group: two overlapping squares inside a half-transparent layer do not
// darken where they overlap.
TEST(CgContextLayer, LayerCompositesAsOneGroup)
{
    auto ctx = bitmap(30, 10);
    ctx->setAlpha(0.5);
    ctx->beginTransparencyLayer();
    EXPECT_DOUBLE_EQ(ctx->alpha(), 1.0);
    ctx->fillRect(QRectF(0, 0, 20, 10));
    ctx->fillRect(QRectF(10, 0, 20, 10));
    ctx->endTransparencyLayer();
    EXPECT_NEAR(alphaAt(*ctx, 5, 5), 128, 1);
    EXPECT_NEAR(alphaAt(*ctx, 15, 5), 128, 1);
    EXPECT_DOUBLE_EQ(ctx->alpha(), 0.5);
    ctx->endTransparencyLayer(); // unmatched: ignored
}

TEST(CgContextShadow, OffsetIsInDeviceSpaceAndBlurFollowsSigma)
{
    auto ctx = bitmap(60, 60);
    ctx->translateCTM(20, 20);
    ctx->rotateCTM(std::numbers::pi / 2); // the shadow offset is not turned with it
    ctx->setShadowWithColor(QSizeF(10, 0), 0, CgColor::rgba(0, 0, 1, 1));
    ctx->setRGBFillColor(1, 0, 0, 1);
    ctx->fillRect(QRectF(0, -10, 10, 10)); // device (20, 20) .. (30, 30)
    EXPECT_EQ(ctx->pixelAt(25, 25), kRed);
    EXPECT_EQ(ctx->pixelAt(35, 25), kBlue);
    EXPECT_EQ(ctx->pixelAt(15, 25), 0u);

    // A blurred shadow: half strength on the shape's edge.
    auto soft = bitmap(80, 40);
    soft->setShadowWithColor(QSizeF(0, -20), 8, CgColor::gray(0)); // sigma 4, cast below
    soft->fillRect(QRectF(0, 25, 80, 15));
    // The shadow's upper edge lies at y = 20; a pixel centre d above it gets 1 - Phi(d / 4).
    EXPECT_NEAR((alphaAt(*soft, 40, 19) + alphaAt(*soft, 40, 20)) / 2.0, 127.5, 8);
    EXPECT_NEAR(alphaAt(*soft, 40, 23), 255 * 0.191, 10);
    EXPECT_NEAR(alphaAt(*soft, 40, 16), 255 * 0.809, 10);
}

// A shape outside the clip still casts its shadow into the clip.
TEST(CgContextShadow, ShadowOfClippedShapeFallsInsideClip)
{
    auto ctx = bitmap(40, 20);
    ctx->clipToRect(QRectF(0, 0, 20, 20));
    ctx->setShadowWithColor(QSizeF(-15, 0), 0, CgColor::rgba(0, 0, 1, 1));
    ctx->setRGBFillColor(1, 0, 0, 1);
    ctx->fillRect(QRectF(25, 5, 10, 10));
    EXPECT_EQ(ctx->pixelAt(30, 10), 0u);
    EXPECT_EQ(ctx->pixelAt(15, 10), kBlue);
}

TEST(CgContextText, GlyphsStandUprightAtTextPositionInEveryMode)
{
    const QString fontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    QRawFont font(fontFile, 40);
    ASSERT_TRUE(font.isValid()) << "DejaVu Sans is not installed: install the Debian package fonts-dejavu-core";
    const QList<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("T"));
    ASSERT_EQ(glyphs.size(), 1);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF(0, 0)});

    auto ctx = bitmap(60, 60);
    ctx->setTextPosition(10, 10);
    ctx->setRGBFillColor(1, 0, 0, 1);
    ctx->showGlyphRun(run);
    const QRect ink = inkBounds(*ctx);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), 10);                 // nothing below the baseline
    EXPECT_GT(ink.bottom(), 30);              // cap height of about 29 pixels
    const int stemX = ink.center().x();
    const int topRow = ink.bottom();
    // Upright T: the crossbar is at the top, so the top row is wider than the row just above the baseline.
    int topWidth = 0, baseWidth = 0;
    for (int x = 0; x < 60; ++x) {
        topWidth += alphaAt(*ctx, x, topRow - 1) > 128;
        baseWidth += alphaAt(*ctx, x, 12) > 128;
    }
    EXPECT_GT(topWidth, 2 * baseWidth);
    EXPECT_GT(alphaAt(*ctx, stemX, 12), 128);

    // Invisible draws nothing; stroke leaves the inside of the stem empty; clip keeps later
    // drawing to the glyph.
    struct ModeCase {
        qz::CgTextDrawingMode mode;
        bool inkAtStemCentre;
        bool anyInk;
    };
    for (const ModeCase c : {ModeCase{qz::CgTextDrawingMode::Invisible, false, false},
                             ModeCase{qz::CgTextDrawingMode::Stroke, false, true},
                             ModeCase{qz::CgTextDrawingMode::FillStroke, true, true}}) {
        auto t = bitmap(60, 60);
        t->setTextDrawingMode(c.mode);
        t->setTextPosition(10, 10);
        t->setLineWidth(1);
        t->showGlyphRun(run);
        EXPECT_EQ(alphaAt(*t, stemX, 15) > 128, c.inkAtStemCentre) << int(c.mode);
        EXPECT_EQ(!inkBounds(*t).isEmpty(), c.anyInk) << int(c.mode);
    }
    auto clipped = bitmap(60, 60);
    clipped->setTextDrawingMode(qz::CgTextDrawingMode::Clip);
    clipped->setTextPosition(10, 10);
    clipped->showGlyphRun(run);
    EXPECT_TRUE(inkBounds(*clipped).isEmpty());
    clipped->fillRect(QRectF(0, 0, 60, 60));
    const QRect clippedInk = inkBounds(*clipped);
    EXPECT_LE(std::abs(clippedInk.left() - ink.left()), 1);
    EXPECT_LE(std::abs(clippedInk.right() - ink.right()), 1);
    EXPECT_LE(std::abs(clippedInk.top() - ink.top()), 1);
    EXPECT_LE(std::abs(clippedInk.bottom() - ink.bottom()), 1);
}

// The runs of a laid-out text, drawn with the text position at the layout's top-left corner,
// stand between that corner and one line height below it.
TEST(CgContextText, LaidOutLinesRunDownFromTheTextPosition)
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_GE(id, 0) << "DejaVu Sans is not installed: install the Debian package fonts-dejavu-core";
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(20);
    QTextLayout layout(QStringLiteral("HH") + QChar(QChar::LineSeparator) + QStringLiteral("HH"), font);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1000);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    ASSERT_EQ(layout.lineCount(), 2);

    auto ctx = bitmap(100, 100);
    ctx->setTextPosition(10, 80);
    for (const QGlyphRun &run : layout.glyphRuns())
        ctx->showGlyphRun(run);
    const QRect ink = inkBounds(*ctx);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.bottom(), 80);             // nothing above the corner
    EXPECT_GE(ink.top(), int(80 - y) - 1);   // nothing below the second line
    // Two lines of capitals: ink in both line bands, none in the gap between them.
    const int firstBaseline = 80 - int(layout.lineAt(0).ascent());
    EXPECT_GT(alphaAt(*ctx, ink.left() + 1, firstBaseline + 3), 0);
    EXPECT_GT(alphaAt(*ctx, ink.left() + 1, int(80 - layout.lineAt(1).y() - layout.lineAt(1).ascent()) + 3), 0);
}
