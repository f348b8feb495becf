// The border drawer: loading, the choice of style, the solid frame with its corner accents and the
// nine-part bitmap border, checked on the pixels of real bitmaps drawn through the item driver.

#include "BorderTestSupport.h"

#include "engine/drawing/ImageTransform.h"
#include "engine/drawing/borderDraw.h"
#include "platform/imageio/ImageDestination.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

using namespace qz;

using qz::test::LogCapture;
using bordertest::borderItem;
using bordertest::colorText;
using bordertest::drawn;
using bordertest::isClear;

namespace {

constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kBlue = 0xff0000ffu;

// 64 x 48 pixels in a three-by-three grid of colours: columns 24, 16 and 24 pixels wide, rows 16
// pixels high, so that with side size 8 each piece of the nine-part border is one cell. The top
// edge cell is dark green on its left half and green on its right half.
const QColor kTopLeft(255, 0, 0), kTopEdgeLeft(0, 128, 0), kTopEdgeRight(0, 255, 0), kTopRight(0, 0, 255),
    kLeftEdge(255, 255, 0), kCentre(128, 128, 128), kRightEdge(0, 255, 255), kBottomLeft(255, 0, 255),
    kBottomEdge(128, 0, 0), kBottomRight(0, 0, 128);

QImage ninePartImage()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    QPainter p(&image);
    const int columns[] = {0, 24, 40, 64};
    const QColor cells[3][3] = {{kTopLeft, kTopEdgeLeft, kTopRight},
                                {kLeftEdge, kCentre, kRightEdge},
                                {kBottomLeft, kBottomEdge, kBottomRight}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            p.fillRect(QRect(columns[column], row * 16, columns[column + 1] - columns[column], 16), cells[row][column]);
    p.fillRect(QRect(32, 0, 8, 16), kTopEdgeRight);
    return image;
}

QByteArray png(const QImage &image)
{
    return qz::test::imageFileBytes(image, "PNG");
}

QVariantMap solidFrame(bool accents)
{
    return borderItem({{"borderTypeInd", 0},
                       {"lineWidth", 8},
                       {"acentWidth", 8},
                       {"cornerAcent", accents},
                       {"lineColorStartRGBA", colorText(Qt::red)},
                       {"cornerAcentColorRGBA", colorText(Qt::blue)}});
}

struct Probe {
    int x, y; // y up
    QRgb expected;
};

void expectPixels(const qz::CgContext &context, const QList<Probe> &probes, int tolerance = 0)
{
    for (const Probe &p : probes) {
        const QRgb actual = context.pixelAt(p.x, p.y);
        const int delta = std::max({std::abs(qRed(actual) - qRed(p.expected)), std::abs(qGreen(actual) - qGreen(p.expected)),
                                    std::abs(qBlue(actual) - qBlue(p.expected)), std::abs(qAlpha(actual) - qAlpha(p.expected))});
        EXPECT_LE(delta, tolerance) << "at " << p.x << "," << p.y << ": " << std::hex << actual << " expected "
                                    << p.expected;
    }
}

} // namespace

// --- Loading ------------------------------------------------------------------------------------

TEST(borderDrawLoad, EmptyItemDefaults)
{
    borderDraw d;
    EXPECT_TRUE(d.wmk4LoadObject(QVariantMap()));
    EXPECT_TRUE(d.locationUnits());
    EXPECT_TRUE(d.cornerAcent());
    EXPECT_EQ(d.borderTypeInd(), borderDraw::kNinePartBorder);
    EXPECT_EQ(d.lineWidth(), 8.0);
    EXPECT_EQ(d.acentWidth(), 8.0);
    EXPECT_EQ(d.lineColorStart(), QColor::fromRgbF(1, 1, 0, 0.9f));
    EXPECT_EQ(d.lineColorEnd(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(d.cornerAcentColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(d.borderDetails().isEmpty());
    EXPECT_TRUE(d.basePath().isEmpty());
    EXPECT_EQ(d.fontName(), QStringLiteral("Apple Chancery"));
    EXPECT_EQ(d.fontSize(), 5.0f);
    EXPECT_FALSE(d.dropShadow());
    EXPECT_TRUE(d.watermarkGraphic().isNull());
}

TEST(borderDrawLoad, CaptionFallsBackToPalatinoAndFollowsTheUnits)
{
    borderDraw d;
    d.wmk4LoadObject(borderItem({{"locationUnits", 0}, {"textFontName", QStringLiteral("NoSuchFont-Quazel")}}));
    EXPECT_EQ(d.fontSize(), 32.0f);
    EXPECT_EQ(d.fontName(), QStringLiteral("NoSuchFont-Quazel"));
    EXPECT_EQ(d.label().string(), QStringLiteral("Label"));
    const qz::TextAttributes attributes = d.label().attributesAt(0);
    ASSERT_TRUE(attributes.font);
    EXPECT_EQ(attributes.font->postScriptName, QStringLiteral("Palatino-Roman"));
    EXPECT_EQ(attributes.font->pointSize, 32.0);
}

TEST(borderDrawLoad, ItemWrittenBackLoadsTheSame)
{
    borderDraw d;
    d.wmk4LoadObject(solidFrame(false));
    const QVariantMap written = d.wmk4Object();
    EXPECT_EQ(written.value(QStringLiteral("watermarkType_iOS")).toInt(), 5);
    borderDraw again;
    again.wmk4LoadObject(written);
    EXPECT_EQ(again.borderTypeInd(), 0);
    EXPECT_FALSE(again.cornerAcent());
    EXPECT_EQ(again.lineColorStart(), QColor(Qt::red));
    EXPECT_EQ(again.cornerAcentColor(), QColor(Qt::blue));
    EXPECT_EQ(again.lineColorEnd(), d.lineColorEnd());
}

TEST(borderDraw, PiecePathsFromFolderNameAndLetter)
{
    EXPECT_EQ(borderDraw::borderFilePath(QStringLiteral("/a"), QStringLiteral("wave"), 'h'), QStringLiteral("/a/wave_h.bsvg"));
    EXPECT_EQ(borderDraw::borderFilePath(QStringLiteral("/a"), QStringLiteral("wave"), 'c'), QStringLiteral("/a/wave_c.bsvg"));
    EXPECT_EQ(borderDraw::borderFilePath(QStringLiteral("/a"), QStringLiteral("wave"), 0), QStringLiteral("/a/wave.bsvg"));
}

// --- Styles -------------------------------------------------------------------------------------

struct StyleCase : qz::test::NamedCase {
    QVariant style; // invalid: no key
    Probe probe;
};

class borderDrawStyles : public ::testing::TestWithParam<StyleCase>
{
};

TEST_P(borderDrawStyles, StyleIndexChoosesWhatIsDrawn)
{
    QVariantMap item = solidFrame(false);
    item.insert(QStringLiteral("borderGraphic"), png(ninePartImage()));
    if (GetParam().style.isValid())
        item.insert(QStringLiteral("borderTypeInd"), GetParam().style);
    else
        item.remove(QStringLiteral("borderTypeInd"));
    const auto context = drawn(item, 200, 100);
    if (GetParam().probe.expected == 0)
        EXPECT_TRUE(isClear(*context));
    else
        expectPixels(*context, {GetParam().probe});
}

INSTANTIATE_TEST_SUITE_P(
    Items, borderDrawStyles,
    ::testing::Values(StyleCase{"missingIsNinePart", QVariant(), {100, 8, kBottomEdge.rgba()}},
                      StyleCase{"oneIsNinePart", 1, {100, 8, kBottomEdge.rgba()}},
                      StyleCase{"zeroIsSolid", 0, {100, 2, kRed}}, StyleCase{"fourIsSolid", 4, {100, 2, kRed}},
                      StyleCase{"minusOneIsSolid", -1, {100, 2, kRed}}, StyleCase{"twoIsNothing", 2, {0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Solid frame --------------------------------------------------------------------------------

// Line width 8 in (0, 0, 100, 50): the outline runs through (4, 4) ... (96, 46), so the frame
// covers 8 pixels inside each edge. Accent width 8: arms of length 20 and thickness 12; the
// bottom-left accent is (0, 0), (0, 20), (12, 8), (12, 12), (8, 12), (20, 0), whose fill covers
// the triangle below x + y = 20. Each accent casts a hard grey shadow 2 units towards the inside.
TEST(borderDrawSolidFrame, FrameAccentsAndTheirShadows)
{
    const auto context = drawn(solidFrame(true), 100, 50);
    const QRgb shadowOverRed = qRgb(207, 143, 143); // grey 0.75 at alpha 0.75 over red
    expectPixels(*context, {
                               {50, 0, kRed},  {50, 7, kRed},   {50, 8, 0},     {50, 25, 0},    {99, 25, kRed},
                               {92, 25, kRed}, {91, 25, 0},     {50, 49, kRed}, {50, 42, kRed}, {50, 41, 0},
                               {0, 25, kRed},  {7, 25, kRed},   {8, 25, 0},
                               // the accents, one in each corner
                               {2, 15, kBlue}, {14, 3, kBlue},  {97, 15, kBlue}, {85, 3, kBlue},
                               {2, 34, kBlue}, {14, 46, kBlue}, {97, 34, kBlue}, {85, 46, kBlue},
                           });
    // Their shadows fall inwards, on the frame beside them.
    expectPixels(*context, {{19, 3, shadowOverRed}, {80, 3, shadowOverRed}, {19, 46, shadowOverRed},
                            {80, 46, shadowOverRed}},
                 2);
}

TEST(borderDrawSolidFrame, WithoutAccentsOnlyTheOutlineIsDrawn)
{
    const auto context = drawn(solidFrame(false), 100, 50);
    expectPixels(*context, {{0, 0, kRed}, {2, 15, kRed}, {14, 3, kRed}, {19, 3, kRed}, {99, 49, kRed}, {50, 25, 0}});
}

TEST(borderDrawSolidFrame, PaddingInsetsTheFrame)
{
    QVariantMap item = solidFrame(false);
    item.insert(QStringLiteral("textboxPadding"), 10);
    const auto context = drawn(item, 100, 50);
    expectPixels(*context, {{50, 9, 0}, {50, 10, kRed}, {50, 17, kRed}, {50, 18, 0}, {9, 25, 0}, {10, 25, kRed}});
}

// --- Nine-part border ---------------------------------------------------------------------------

// A 64 x 48 image with side size 8: corners of 24 x 16 pixels and edge pieces 16 pixels long; in
// (0, 0, 200, 100) the top strip is (24, 84, 152, 16), the left strip (0, 16, 24, 68).
TEST(borderDrawNinePart, PiecesLandInTheirCornersAndStrips)
{
    const auto context = drawn(borderItem({{"borderGraphic", png(ninePartImage())}}), 200, 100);
    expectPixels(*context, {
                               {0, 99, kTopLeft.rgba()},      {23, 84, kTopLeft.rgba()},
                               {176, 84, kTopRight.rgba()},   {199, 99, kTopRight.rgba()},
                               {0, 0, kBottomLeft.rgba()},    {23, 15, kBottomLeft.rgba()},
                               {176, 15, kBottomRight.rgba()}, {199, 0, kBottomRight.rgba()},
                               {24, 8, kBottomEdge.rgba()},   {100, 8, kBottomEdge.rgba()}, {175, 8, kBottomEdge.rgba()},
                               {12, 16, kLeftEdge.rgba()},    {12, 50, kLeftEdge.rgba()},   {12, 83, kLeftEdge.rgba()},
                               {188, 16, kRightEdge.rgba()},  {188, 83, kRightEdge.rgba()},
                               // no centre piece
                               {24, 16, 0},                   {100, 50, 0},                 {175, 83, 0},
                           });
}

// Ten copies of the 16-pixel top edge piece fill the 152-pixel strip, each 15.2 pixels long.
TEST(borderDrawNinePart, EdgePiecesRepeatAlongTheirStrip)
{
    const auto context = drawn(borderItem({{"borderGraphic", png(ninePartImage())}}), 200, 100);
    for (int copy = 0; copy < 10; ++copy) {
        const double start = 24 + copy * 15.2;
        expectPixels(*context, {{int(start + 3.5), 92, kTopEdgeLeft.rgba()}, {int(start + 11), 92, kTopEdgeRight.rgba()}},
                     12);
    }
}

// Loading an item replaces the image: a nine-part item without one draws nothing, not the image
// of the item loaded before it.
TEST(borderDrawNinePart, ItemWithoutImageDoesNotReuseThePreviousOne)
{
    ItemDrawingDriver driver(standardDrawerFactories());
    const auto first = drawn(driver, borderItem({{"borderGraphic", png(ninePartImage())}}), 200, 100);
    ASSERT_FALSE(isClear(*first));
    const auto second = drawn(driver, borderItem({}), 200, 100);
    EXPECT_TRUE(isClear(*second));
    auto *border = static_cast<borderDraw *>(driver.border());
    EXPECT_TRUE(border->watermarkGraphic().isNull());
    EXPECT_EQ(border->gw(), 0.0);
}

// Border graphics are decoded by the image layer, so formats Qt does not read draw too. The files
// are written by the image layer's own writer; lossy ones are probed in the middle of each piece.
struct EncodedBorderCase {
    const char *name;
    const char *type;
    int tolerance;
};

class borderDrawEncodedGraphic : public ::testing::TestWithParam<EncodedBorderCase>
{
};

TEST_P(borderDrawEncodedGraphic, NinePartPiecesDraw)
{
    const EncodedBorderCase &c = GetParam();
    QString error;
    const std::unique_ptr<qz::ImageDestination> destination =
        qz::ImageDestination::createWithData(QString::fromLatin1(c.type), &error);
    ASSERT_TRUE(destination) << error.toStdString();
    destination->addImage(ninePartImage().convertToFormat(QImage::Format_RGB32));
    ASSERT_TRUE(destination->finalize()) << destination->errorString().toStdString();

    const auto context = drawn(borderItem({{"borderGraphic", destination->data()}}), 200, 100);
    expectPixels(*context,
                 {
                     {10, 92, kTopLeft.rgba()},    {190, 92, kTopRight.rgba()}, {10, 7, kBottomLeft.rgba()},
                     {190, 7, kBottomRight.rgba()}, {100, 7, kBottomEdge.rgba()}, {12, 50, kLeftEdge.rgba()},
                     {188, 50, kRightEdge.rgba()},
                 },
                 c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, borderDrawEncodedGraphic,
                         ::testing::Values(EncodedBorderCase{"HEIC", "public.heic", 48},
                                           EncodedBorderCase{"PSD", "com.adobe.photoshop-image", 0},
                                           EncodedBorderCase{"JPEG2000", "public.jpeg-2000", 48}),
                         [](const ::testing::TestParamInfo<EncodedBorderCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(borderDrawNinePart, UnreadableOrTooSmallImagesDrawNothing)
{
    {
        LogCapture log;
        const auto context = drawn(borderItem({{"borderGraphic", QByteArray("not an image")}}), 200, 100);
        EXPECT_TRUE(isClear(*context));
        EXPECT_TRUE(log.contains(QStringLiteral("Border graphic cannot be decoded")));
    }
    // 10 x 10 pixels with side size 8: no piece can be cut.
    QImage tiny(10, 10, QImage::Format_ARGB32);
    tiny.fill(Qt::red);
    EXPECT_TRUE(isClear(*drawn(borderItem({{"borderGraphic", png(tiny)}}), 200, 100)));
}

TEST(borderDrawNinePart, ImageIsReadOnlyForTheNinePartStyle)
{
    borderDraw d;
    d.wmk4LoadObject(borderItem({{"borderTypeInd", 0}, {"borderGraphic", png(ninePartImage())}}));
    EXPECT_TRUE(d.watermarkGraphic().isNull());
    d.wmk4LoadObject(borderItem({{"borderGraphic", png(ninePartImage())}}));
    EXPECT_EQ(d.watermarkGraphic().size(), QSize(64, 48));
    EXPECT_EQ(d.gw(), 64.0);
    EXPECT_EQ(d.gh(), 48.0);
}

// --- Placing pieces -----------------------------------------------------------------------------

// A 30 x 5 piece centred on the bottom edge and its half-turned copy centred on the top edge.
TEST(borderDraw, TopBottomPiecesAreCentredOnTheirEdges)
{
    QImage piece(30, 5, QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::blue);
    piece.setPixel(0, 4, kRed); // bottom-left pixel
    const auto context = qz::CgContext::createBitmap(200, 100);
    borderDraw::drawTopBottom(context.get(), piece, imageRotatedByDegrees(piece, 180), QRectF(0, 0, 200, 100));
    expectPixels(*context, {{85, 0, kRed}, {86, 0, kBlue}, {114, 4, kBlue}, {84, 2, 0}, {115, 2, 0}, {100, 5, 0},
                            {114, 99, kRed}, {85, 95, kBlue}, {100, 94, 0}});
}
