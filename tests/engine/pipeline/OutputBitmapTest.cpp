// Output bitmaps: the source's colour model and size, the bitmap's colour space, area-averaged
// scaling, turning upright for every EXIF orientation, reduced decoding of large JPEG files, and
// real files judged by ImageMagick.

#include "engine/pipeline/OVKSH1hash.h"
#include "engine/pipeline/OutputBitmap.h"
#include "engine/pipeline/OutputSizing.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/PictureDifference.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>

using namespace qz;

using qz::test::meanAbsoluteDifference;
using qz::test::runProgram;

namespace {

// Serves for program names and for their arguments, since both are handed over as QString.
QString tool(const char *name)
{
    return QString::fromLatin1(name);
}


// A photograph-like test picture: smooth gradients, a sharp-edged disc and fine stripes.
QImage testPicture(int width, int height)
{
    // RGB32 stores a pixel in four bytes, which is what allows a scan line to be written through a
    // QRgb pointer below.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Red grows with x and green with y, both from 0 to just under 255. Blue swings by at most
        // 100 around 128, so it stays within 28 to 228 and no channel overflows.
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(255 * x / width, 255 * y / height, 128 + int(100 * std::sin(x * 0.01 + y * 0.02)));
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 240, 20));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(width * 0.1, height * 0.1, width * 0.3, height * 0.4));
    // Black lines one pixel wide, three pixels apart. Detail this fine shows up a scaler that
    // skips source pixels.
    for (int x = int(width * 0.6); x < int(width * 0.9); x += 3)
        painter.fillRect(QRect(x, height / 2, 1, height / 3), Qt::black);
    return image;
}

// Uses EXPECT because an ASSERT contains a bare return and doesn't compile in a function that
// returns a value. After a failed write the path still comes back, and the caller goes on with it.
QString writeJpeg(const QString &folder, const QString &name, const QImage &image, int quality = 92)
{
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(qz::test::writeFile(path, qz::test::imageFileBytes(image, "JPG", quality)));
    return path;
}

// A file that gives no source yields a null image instead of a failure, so the caller has to check
// isNull.
QImage decode(const QString &path)
{
    auto source = qz::ImageSource::createWithFile(path);
    return source ? source->createImageAtIndex(0) : QImage();
}

// An aggregate with a base: the case name is initialised first, in its own inner braces, and then
// the fields in the order they are declared. Moving a field changes the meaning of every table
// row.
struct InfoCase : qz::test::NamedCase {
    QImage::Format format;
    QString colorModel;   // the property, empty for none
    // The expected number: 0 for grey, 1 for RGB, 2 for CMYK and 3 for Lab.
    int model;
    // Colour components without alpha: the ARGB32 row expects 3, not 4.
    quint64 compSize;
};

class SourceInfo : public ::testing::TestWithParam<InfoCase>
{
};

} // namespace

TEST_P(SourceInfo, ModelAndComponents)
{
    const InfoCase &c = GetParam();
    QImage image(30, 20, c.format);
    image.fill(0);
    QVariantMap properties;
    // Left out altogether when the row names no model, so that the answer has to come from the
    // pixel format alone.
    if (!c.colorModel.isEmpty())
        properties.insert(qz::kCGImagePropertyColorModel, c.colorModel);
    const OutputBitmap::SourceInfo info = OutputBitmap::sourceInfo(image, properties);
    EXPECT_EQ(info.colorModel, c.model);
    EXPECT_EQ(info.compSize, c.compSize);
    EXPECT_EQ(info.width, 30u);
    EXPECT_EQ(info.height, 20u);
}

// The first three rows have no property and are judged by their pixels. In the last two the
// property wins over the pixels: a CMYK file already decoded to RGB32 still counts as model 2 with
// 4 components.
INSTANTIATE_TEST_SUITE_P(
    Table, SourceInfo,
    ::testing::Values(InfoCase{{"GreyPixels"}, QImage::Format_Grayscale8, QString(), 0, 1},
                      InfoCase{{"Grey16Pixels"}, QImage::Format_Grayscale16, QString(), 0, 1},
                      InfoCase{{"RgbPixels"}, QImage::Format_RGB32, QString(), 1, 3},
                      InfoCase{{"RgbFile"}, QImage::Format_ARGB32, QStringLiteral("RGB"), 1, 3},
                      InfoCase{{"GreyFile"}, QImage::Format_Grayscale8, QStringLiteral("Gray"), 0, 1},
                      InfoCase{{"CmykFileDecodedToRgb"}, QImage::Format_RGB32, QStringLiteral("CMYK"), 2, 4},
                      InfoCase{{"LabFileDecodedToRgb"}, QImage::Format_RGB32, QStringLiteral("Lab"), 3, 3}));

TEST(SourceInfoRule, NoImageAndStoredSize)
{
    // Without an image the model is -1 and compSize is the largest 64-bit value, as -1 wraps round
    // in an unsigned type. Code that compares compSize must not take it for a real count.
    const OutputBitmap::SourceInfo none = OutputBitmap::sourceInfo(QImage());
    EXPECT_EQ(none.colorModel, -1);
    EXPECT_EQ(none.compSize, quint64(-1));
    EXPECT_EQ(none.width, 0u);
    // A reduced decode is smaller than the file: the properties tell the stored size.
    QImage reduced(750, 500, QImage::Format_RGB32);
    // The image is an eighth of the stored size, 750 of 6000 and 500 of 4000. Sizing has to start
    // from the stored numbers, or the output would be worked out from the reduced picture.
    const OutputBitmap::SourceInfo info = OutputBitmap::sourceInfo(
        reduced, {{qz::kCGImagePropertyPixelWidth, 6000}, {qz::kCGImagePropertyPixelHeight, 4000}});
    EXPECT_EQ(info.width, 6000u);
    EXPECT_EQ(info.height, 4000u);
}

TEST(BitmapColorSpace, SourceRgbSpaceElseDeviceRgb)
{
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    const QColorSpace device = OutputBitmap::deviceRGB();
    EXPECT_EQ(OutputBitmap::bitmapColorSpace(adobe, 3, device), adobe);
    // A CMYK source (4 components) and a grey one (1) are drawn in device RGB, as is one without
    // a colour space.
    EXPECT_EQ(OutputBitmap::bitmapColorSpace(adobe, 4, device), device);
    EXPECT_EQ(OutputBitmap::bitmapColorSpace(QColorSpace(), 1, device), device);
    // With neither a source space nor a usable fallback the answer is still device RGB, so the
    // bitmap always gets a valid space here.
    EXPECT_EQ(OutputBitmap::bitmapColorSpace(QColorSpace(), quint64(-1), QColorSpace()), device);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setColorSpace(adobe);
    // Halving the size sends the picture through the scaler, so this also checks that the colour
    // space is still attached afterwards.
    const QImage bitmap = OutputBitmap::scaledUpright(image, 4, 4, 1, adobe);
    EXPECT_EQ(bitmap.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(bitmap.colorSpace(), adobe);
    // The values are kept, not converted.
    EXPECT_EQ(bitmap.pixel(1, 1), qRgb(255, 0, 0));
}

// One bright column in every four: an area filter gives a quarter of the brightness everywhere;
// a point-sampling or bilinear draw would give stripes.
TEST(AreaFilter, AveragesEverySourcePixel)
{
    // Run for colour and for one-channel grey, since both must end as equal red, green and blue in
    // the bitmap.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Grayscale8}) {
        QImage source(400, 300, format);
        source.fill(Qt::black);
        for (int x = 0; x < 400; x += 4) {
            for (int y = 0; y < 300; ++y)
                source.setPixel(x, y, qRgb(255, 255, 255));
        }
        // Each output pixel covers a block of 4 x 4 source pixels, 4 of the 16 white: 255 / 4 =
        // 63.75, which is the 64 expected below.
        const QImage bitmap = OutputBitmap::scaledUpright(source, 100, 75, 1, OutputBitmap::deviceRGB());
        ASSERT_EQ(bitmap.size(), QSize(100, 75));
        // Starting from the opposite ends lets the first pixel set both. With the lowest and the
        // highest value near 64, every pixel between them is too.
        int low = 255;
        int high = 0;
        for (int y = 0; y < 75; ++y) {
            for (int x = 0; x < 100; ++x) {
                const QRgb p = bitmap.pixel(x, y);
                low = std::min(low, qRed(p));
                high = std::max(high, qRed(p));
                // ASSERT stops at the first wrong pixel, where EXPECT could report up to 7500 of
                // them.
                ASSERT_EQ(qRed(p), qGreen(p)) << "grey stays grey";
                ASSERT_EQ(qRed(p), qBlue(p));
            }
        }
        EXPECT_NEAR(low, 64, 3) << format;
        EXPECT_NEAR(high, 64, 3) << format;
    }
}

// A decoded RGB32 image handed over at the output size becomes the bitmap without a copy, with
// exactly the bytes a conversion of a shared copy gives, for every orientation.
TEST(AreaFilter, HandedOverSourceGivesTheSameBytesAsACopy)
{
    // The three channels follow different patterns (x * 8 reaches 232, y * 12 reaches 228), so a
    // mirrored, turned or channel-swapped result can't match by chance.
    QImage source(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            source.setPixel(x, y, qRgb(x * 8, y * 12, (x * y) % 256));
    // About 300 dots per inch. The value is there to show that the density survives both scaling
    // and turning.
    source.setDotsPerMeterX(11811);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        // Passed as an lvalue, so source keeps its own hold on the pixels and the function may not
        // write into them.
        const QImage shared = OutputBitmap::scaledUpright(source, 30, 20, orientation, OutputBitmap::deviceRGB());
        // A deep copy, not an assignment: QImage shares its pixels on assignment, and only an
        // image that is their sole owner can be reused in place.
        QImage own = source.copy();
        // Taken before the move, because own must not be relied on afterwards. It is only compared
        // as an address.
        const uchar *pixels = own.constBits();
        const QImage handed =
            OutputBitmap::scaledUpright(std::move(own), 30, 20, orientation, OutputBitmap::deviceRGB());
        // The address is checked only for the upright case, as the other orientations have to put
        // pixels in new places.
        if (orientation == 1) {
            EXPECT_EQ(handed.constBits(), pixels) << "no copy";
        }
        ASSERT_EQ(handed.format(), shared.format());
        ASSERT_EQ(handed.size(), shared.size());
        EXPECT_EQ(handed.dotsPerMeterX(), 11811);
        for (int y = 0; y < shared.height(); ++y)
            ASSERT_EQ(0, memcmp(handed.constScanLine(y), shared.constScanLine(y), size_t(shared.bytesPerLine()))) << y;
    }
}

// A picture of 16 bits a channel with transparency handed over (premultiplied where it is before
// the scaling) gives the bytes a shared one gives.
TEST(AreaFilter, AHandedOverDeepPictureWithTransparencyGivesTheBytesOfASharedOne)
{
    // Straight, not premultiplied, alpha at 16 bits a channel, so the colours have to be
    // multiplied by alpha before they can be averaged.
    QImage source(64, 48, QImage::Format_RGBA64);
    for (int y = 0; y < 48; ++y) {
        auto *row = reinterpret_cast<QRgba64 *>(source.scanLine(y));
        // The factors keep the values inside 16 bits: red reaches 63000, green 61100 and alpha 63
        // * 1024 + 47 * 20 = 65452. Only blue needs the modulo. Alpha runs from clear at the left
        // to nearly opaque at the right.
        for (int x = 0; x < 64; ++x)
            row[x] = QRgba64::fromRgba64(quint16(x * 1000), quint16(y * 1300), quint16((x * y * 37) % 65536),
                                         quint16(x * 1024 + y * 20));
    }
    const QImage shared = OutputBitmap::scaledUpright(source, 16, 12, 1, OutputBitmap::deviceRGB());
    QImage own = source.copy();
    const QImage handed = OutputBitmap::scaledUpright(std::move(own), 16, 12, 1, OutputBitmap::deviceRGB());
    EXPECT_EQ(source.format(), QImage::Format_RGBA64) << "the caller's picture changed";
    ASSERT_EQ(handed.format(), shared.format());
    ASSERT_EQ(handed.size(), QSize(16, 12));
    for (int y = 0; y < shared.height(); ++y)
        ASSERT_EQ(0, memcmp(handed.constScanLine(y), shared.constScanLine(y), size_t(shared.bytesPerLine()))) << y;
}

// The opaque half ends at source column 20, which is output column 5. The two probes keep clear of
// that edge: column 1 covers source columns 4 to 7 and column 8 covers 32 to 35, so blending at
// the border can't touch them.
TEST(AreaFilter, KeepsTransparency)
{
    QImage source(40, 40, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 20; ++x)
            source.setPixel(x, y, qRgba(0, 0, 255, 255));
    }
    const QImage bitmap = OutputBitmap::scaledUpright(source, 10, 10, 1, OutputBitmap::deviceRGB());
    EXPECT_EQ(qAlpha(bitmap.pixel(1, 5)), 255);
    EXPECT_EQ(qAlpha(bitmap.pixel(8, 5)), 0);
    // A null source and a zero side both give a null bitmap, which callers can test for.
    EXPECT_TRUE(OutputBitmap::scaledUpright(QImage(), 10, 10, 1, QColorSpace()).isNull());
    EXPECT_TRUE(OutputBitmap::scaledUpright(source, 0, 10, 1, QColorSpace()).isNull());
}

namespace {

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Two corners are needed to tell the orientations apart. Red alone stays at the top left for both
// 1 and 5; only blue shows whether the picture was transposed.
struct OrientationCase : qz::test::NamedCase {
    int orientation;
    Corner red;    // where the stored top-left corner shows
    Corner blue;   // where the stored top-right corner shows
};

class Upright : public ::testing::TestWithParam<OrientationCase>
{
};

// Probes one pixel in from each edge. The 10 pixel patches are 5 pixels wide after halving, so on
// a side of 40 the far probe at 38 falls inside the patch covering 35 to 39.
QPoint cornerPoint(Corner corner, QSize size)
{
    const int right = size.width() - 2;
    const int bottom = size.height() - 2;
    switch (corner) {
    case TopLeft:
        return QPoint(1, 1);
    case TopRight:
        return QPoint(right, 1);
    case BottomLeft:
        return QPoint(1, bottom);
    case BottomRight:
        return QPoint(right, bottom);
    }
    // Not reached for the four corners. It gives the function a return value on the path after the
    // switch.
    return QPoint();
}

} // namespace

TEST_P(Upright, StoredCornersShowWhereTheOrientationSays)
{
    const OrientationCase &c = GetParam();
    QImage source(80, 40, QImage::Format_RGB32);
    source.fill(Qt::white);
    QPainter painter(&source);
    painter.fillRect(QRect(0, 0, 10, 10), Qt::red);
    painter.fillRect(QRect(70, 0, 10, 10), Qt::blue);
    // Painting ends before the image is passed on, so no painter is still active on it while it is
    // read.
    painter.end();
    // Scaled by half in stored terms, then turned.
    const QImage bitmap = OutputBitmap::scaledUpright(source, 40, 20, c.orientation, OutputBitmap::deviceRGB());
    // The size passed in is in stored terms, before the turn. Orientations 5 to 8 swap the sides,
    // so 40 x 20 comes out as 20 x 40.
    const QSize expected = OutputSizing::isRotated(c.orientation) ? QSize(20, 40) : QSize(40, 20);
    ASSERT_EQ(bitmap.size(), expected);
    EXPECT_EQ(bitmap.pixel(cornerPoint(c.red, expected)), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.pixel(cornerPoint(c.blue, expected)), qRgb(0, 0, 255));
}

// Row O6 as an example: the stored top-left corner shows at the top right and the stored top-right
// corner at the bottom right, which is a quarter turn clockwise. O8 is the opposite turn. EXIF has
// no orientation 0, and the last row expects it to be treated as 1.
INSTANTIATE_TEST_SUITE_P(Exif, Upright,
                         ::testing::Values(OrientationCase{{"O1"}, 1, TopLeft, TopRight},
                                           OrientationCase{{"O2MirrorH"}, 2, TopRight, TopLeft},
                                           OrientationCase{{"O3Turn180"}, 3, BottomRight, BottomLeft},
                                           OrientationCase{{"O4MirrorV"}, 4, BottomLeft, BottomRight},
                                           OrientationCase{{"O5Transpose"}, 5, TopLeft, BottomLeft},
                                           OrientationCase{{"O6TurnRight"}, 6, TopRight, BottomRight},
                                           OrientationCase{{"O7Transverse"}, 7, BottomRight, TopRight},
                                           OrientationCase{{"O8TurnLeft"}, 8, BottomLeft, TopLeft},
                                           OrientationCase{{"O0AsUpright"}, 0, TopLeft, TopRight}));

TEST(ReducedDecode, LargeReductionsDecodeSmallerThanTheFile)
{
    QTemporaryDir dir;
    const QString path = writeJpeg(dir.path(), QStringLiteral("big.jpg"), testPicture(1600, 1200));
    auto source = qz::ImageSource::createWithFile(path);
    ASSERT_TRUE(source);
    // A quarter: decoded at 2/8, exactly the output size.
    QImage image = OutputBitmap::decodeForOutput(*source, 0, 1600, 1200, 400, 300);
    EXPECT_EQ(image.size(), QSize(400, 300));
    // 500 x 375: the next DCT scale that covers it (3/8).
    image = OutputBitmap::decodeForOutput(*source, 0, 1600, 1200, 500, 375);
    // 2/8 would give 400 x 300, too small for 500 x 375. The decode must never fall below the
    // output size, or the scaler would have to enlarge.
    EXPECT_EQ(image.size(), QSize(600, 450));
    // More than half: the full image.
    image = OutputBitmap::decodeForOutput(*source, 0, 1600, 1200, 801, 601);
    // 4/8 gives 800 x 600, one pixel short on each side. Beyond that the whole image is decoded,
    // not 5/8 of it.
    EXPECT_EQ(image.size(), QSize(1600, 1200));
    QString error;
    // The 16 bytes are four marker bytes, eleven characters of text and the literal's closing
    // zero. That is enough for a source to be created, so the damage only shows on decoding, which
    // must return a null image and fill in the error.
    auto broken = qz::ImageSource::createWithData(QByteArray("\xff\xd8\xff\xe0 not a jpeg", 16));
    ASSERT_TRUE(broken);
    EXPECT_TRUE(OutputBitmap::decodeForOutput(*broken, 0, 1600, 1200, 400, 300, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

// The reduced decode plus the area filter against ImageMagick's Lanczos resize of the same file.
TEST(ReducedDecode, MatchesImageMagickResize)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("convert"), QStringLiteral("imagemagick")));
    QTemporaryDir dir;
    const QString path = writeJpeg(dir.path(), QStringLiteral("photo.jpg"), testPicture(1800, 1200));
    const QString judged = QDir(dir.path()).filePath(QStringLiteral("judged.png"));
    // Sides are rounded up here (333.3 gives 334), ImageMagick rounds: its size is given exactly.
    ASSERT_EQ(runProgram(tool("convert"), {path, tool("-resize"), tool("500x334!"), judged}).exitCode, 0);
    const QImage reference(judged);
    ASSERT_FALSE(reference.isNull());

    auto source = qz::ImageSource::createWithFile(path);
    ASSERT_TRUE(source);
    // 1200 * 500 / 1800 = 333.3, rounded up to 334. The next check makes sure both pictures have
    // the same size, without which a comparison by pixel means nothing.
    const OutputSizing::Result size = OutputSizing::outputSize(1800, 1200, 1, true, 2, 500, 0);
    ASSERT_EQ(size.displaySize, QSizeF(reference.size()));
    const QImage decoded = OutputBitmap::decodeForOutput(*source, 0, 1800, 1200, size.outputWidth, size.outputHeigh);
    // By the rule tested above, 500 of 1800 needs 3/8, which is 675 x 450, since 2/8 gives only
    // 450. The area filter then does the rest, from 675 down to 500.
    EXPECT_LT(decoded.width(), 1800) << "a reduction to 500 of 1800 is decoded at a reduced size";
    const QImage bitmap = OutputBitmap::scaledUpright(decoded, int(size.outputWidth), int(size.outputHeigh), 1,
                                                      OutputBitmap::deviceRGB());
    // The two scalers use different filters, so the mean difference is bounded and equal bytes are
    // not asked for.
    EXPECT_LT(meanAbsoluteDifference(bitmap, reference), 0.01);
}

// A camera file stored sideways: the output is upright, sized in the box, and matches ImageMagick's
// auto-orient and resize; its size is read back from the written file.
TEST(RealFiles, OrientationSixIntoABoxIsUpright)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("convert"), QStringLiteral("imagemagick")));
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl")));
    QTemporaryDir dir;
    const QString path = writeJpeg(dir.path(), QStringLiteral("sideways.jpg"), testPicture(800, 600));
    // The # makes exiftool take 6 as the raw number instead of a description. Only the tag
    // changes: the stored pixels stay 800 x 600.
    ASSERT_EQ(runProgram(tool("exiftool"), {tool("-q"), tool("-overwrite_original"), tool("-Orientation#=6"), path}).exitCode, 0);

    auto source = qz::ImageSource::createWithFile(path);
    ASSERT_TRUE(source);
    const QVariantMap properties = source->propertiesAtIndex(0);
    const int orientation = properties.value(qz::kCGImagePropertyOrientation).toInt();
    // Stops here if the tag did not arrive, as all sizes below depend on a quarter turn.
    ASSERT_EQ(orientation, 6);
    const QImage image = source->createImageAtIndex(0);
    const OutputBitmap::SourceInfo info = OutputBitmap::sourceInfo(image, properties);
    // Upright the picture is 600 x 800. The box allows 256 / 600 = 0.43 across and 192 / 800 =
    // 0.24 down; the smaller factor counts and gives 144 x 192.
    const OutputSizing::Result size = OutputSizing::outputSize(info.width, info.height, orientation, true, 0, 256, 192);
    EXPECT_EQ(size.displaySize, QSizeF(144, 192));
    // outputWidth and outputHeigh are in stored terms, 192 x 144 here, and scaledUpright swaps
    // them while turning. Passing displaySize instead would squash the picture.
    const QImage bitmap = OutputBitmap::scaledUpright(image, int(size.outputWidth), int(size.outputHeigh),
                                                      orientation, OutputBitmap::deviceRGB());

    const QString out = QDir(dir.path()).filePath(QStringLiteral("out.jpg"));
    auto destination = qz::ImageDestination::createWithFile(out, qz::kUTTypeJPEG);
    ASSERT_TRUE(destination);
    // The pixels are already upright, so orientation 1 is written. Keeping 6 would make a viewer
    // turn the picture a second time.
    destination->addImage(bitmap, {{qz::kCGImagePropertyOrientation, 1},
                                   {qz::kCGImageDestinationLossyCompressionQuality, 0.95}});
    // The file has to be finished before identify and the comparison below read it.
    ASSERT_TRUE(destination->finalize()) << destination->errorString().toStdString();
    const auto identify = runProgram(tool("identify"), {tool("-format"), tool("%wx%h"), out});
    EXPECT_EQ(identify.out, QByteArray("144x192"));

    const QString judged = QDir(dir.path()).filePath(QStringLiteral("judged.png"));
    // The turn comes before the resize, because convert works through its operators in order and
    // 144x192 is the upright size.
    ASSERT_EQ(runProgram(tool("convert"), {path, tool("-auto-orient"), tool("-resize"), tool("144x192!"), judged}).exitCode, 0);
    // The output has been through JPEG compression a second time, so it can't match the PNG
    // exactly.
    EXPECT_LT(meanAbsoluteDifference(QImage(out), QImage(judged)), 0.02);
}

// CMYK and grey files keep their look: the same colours as ImageMagick's reading of them.
TEST(RealFiles, CmykAndGreyKeepTheirLook)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("convert"), QStringLiteral("imagemagick")));
    QTemporaryDir dir;
    const QString rgb = writeJpeg(dir.path(), QStringLiteral("rgb.jpg"), testPicture(400, 300), 95);
    // The name is both the file written and the label on a failure.
    struct Variant {
        const char *name;
        QStringList arguments;
    };
    const Variant variants[] = {{"grey.jpg", {tool("-colorspace"), tool("Gray")}},
                                {"cmyk.jpg", {tool("-colorspace"), tool("CMYK")}}};
    for (const Variant &v : variants) {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(v.name));
        QStringList arguments{rgb};
        // The order matters to convert: input first, then the operators, and the output path last.
        arguments << v.arguments << tool("-quality") << tool("95") << path;
        ASSERT_EQ(runProgram(tool("convert"), arguments).exitCode, 0) << v.name;
        const QString judged = path + QStringLiteral(".png");
        // Brings both variants to sRGB for the comparison. TrueColor asks for an RGB PNG even when
        // the picture holds only greys.
        ASSERT_EQ(runProgram(tool("convert"), {path, tool("-colorspace"), tool("sRGB"), tool("-resize"), tool("100x75!"),
                                               tool("-type"), tool("TrueColor"), judged}).exitCode, 0);
        auto source = qz::ImageSource::createWithFile(path);
        ASSERT_TRUE(source);
        const QVariantMap properties = source->propertiesAtIndex(0);
        const QImage image = source->createImageAtIndex(0);
        const OutputBitmap::SourceInfo info = OutputBitmap::sourceInfo(image, properties);
        // Grey has 1 component and CMYK has 4, so neither can lend its own space to an RGB bitmap,
        // and both must end in device RGB.
        const QColorSpace space = OutputBitmap::bitmapColorSpace(info.colorSpace, info.compSize, OutputBitmap::deviceRGB());
        EXPECT_EQ(space, OutputBitmap::deviceRGB()) << v.name;
        const QImage bitmap = OutputBitmap::scaledUpright(image, 100, 75, 1, space);
        EXPECT_LT(meanAbsoluteDifference(bitmap, QImage(judged)), 0.03) << v.name;
    }
}

TEST(RealFiles, TwoDecodesGiveOneDigest)
{
    QTemporaryDir dir;
    const QString path = writeJpeg(dir.path(), QStringLiteral("photo.jpg"), testPicture(333, 221));
    QStringList digests;
    for (int i = 0; i < 2; ++i) {
        // Each round reads the file afresh. Orientation 6 turns 101 x 67 into 67 x 101, so the
        // turning is part of what must repeat exactly.
        const QImage bitmap = OutputBitmap::scaledUpright(decode(path), 101, 67, 6, OutputBitmap::deviceRGB());
        ASSERT_FALSE(bitmap.isNull());
        // The digest runs over the whole buffer, sizeInBytes long. Padding at the row ends would
        // be hashed too, and its content is not part of the picture. Here a row is 67 * 4 = 268
        // bytes.
        EXPECT_EQ(bitmap.bytesPerLine(), bitmap.width() * 4) << "rows carry no padding";
        digests << OVKSH1hash::SH1NSDataCreate(bitmap.constBits(), quint32(bitmap.sizeInBytes()),
                                               QStringLiteral("bitmap SH1 hash"));
    }
    EXPECT_EQ(digests.at(0), digests.at(1));
}
