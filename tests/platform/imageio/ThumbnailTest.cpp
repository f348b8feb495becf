/*
 * Checks which picture a thumbnail is made from, how large it comes out and which way up it
 * stands. Test files are made with ImageMagick, ExifTool and the sample helpers, then opened
 * through ImageSource, and the results are judged by size and by the colours of their quadrants. A
 * distinct colour in each place tells an embedded thumbnail from the decoded photograph and a
 * turned picture from a stored one. The orientation tests first check the pixel mapping on a tiny
 * picture, then the same turns through a tagged raw file.
 */
#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "tests/platform/imageio/ImageTestSupport.h"
#include "tests/support/TestFiles.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

// The photograph is expected to be red at its top left, so magenta there can only mean that the
// embedded thumbnail was used.
const QRgb kMagenta = qRgb(255, 0, 255);

// A 1600 x 1200 photograph with a magenta 160 x 120 EXIF thumbnail, optionally turned by EXIF.
QByteArray photoWithThumbnail(int orientation = 1, bool withThumbnail = true)
{
    // Both parameters go into the name so that variants don't overwrite each other: orientation 6
    // without a thumbnail gives thumbnailed-6-0.jpg.
    const QString name = QStringLiteral("thumbnailed-%1-%2.jpg").arg(orientation).arg(withThumbnail);
    const QString path = tempPath(name);
    // The picture has to end up at path, as ExifTool edits that file below. On failure the caller
    // gets an empty array.
    if (magickSample(name, {QStringLiteral("-quality"), QStringLiteral("90")}, false, 1600, 1200).isEmpty())
        return QByteArray();
    // The # after the tag name makes ExifTool take the number as it is instead of expecting a
    // description such as "Rotate 90 CW".
    QStringList args{QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                     QStringLiteral("-Orientation#=%1").arg(orientation)};
    if (withThumbnail) {
        const QString thumb = tempPath(QStringLiteral("magenta.jpg"));
        magick({QStringLiteral("-size"), QStringLiteral("160x120"), QStringLiteral("xc:magenta"), thumb}, thumb);
        // The <= operator makes ExifTool fill the tag with the contents of the named file, not
        // with the name itself.
        args << QStringLiteral("-ThumbnailImage<=%1").arg(thumb);
    }
    args << path;
    exiftool(args);
    // Read back from disk, because the tags were written into the file after magickSample
    // returned.
    return readFile(path);
}

struct ThumbnailCase : qz::test::NamedCase {
    // Limits the longer side; 0 sets no limit, so the EmbeddedOnly case gets the full 160 x 120.
    int maxPixelSize;
    // Allows decoding the photograph when the file has no thumbnail, and also when its thumbnail
    // is smaller than the limit, as in EmbeddedTooSmall.
    bool ifAbsent;
    // Passes over the embedded thumbnail even when it is large enough for the limit.
    bool always;
    bool fileHasThumbnail;
    QSize size;        // empty: no thumbnail expected
    bool embedded;     // the magenta EXIF thumbnail, not the decoded photograph
};

class Thumbnail : public ::testing::TestWithParam<ThumbnailCase>
{
};

TEST_P(Thumbnail, ComesFromTheFileOrTheImageAsAsked)
{
    const ThumbnailCase &c = GetParam();
    const QByteArray photo = photoWithThumbnail(1, c.fileHasThumbnail);
    ASSERT_FALSE(photo.isEmpty());
    const auto source = ImageSource::createWithData(photo);
    ImageSource::ThumbnailOptions options;
    options.maxPixelSize = c.maxPixelSize;
    options.createFromImageIfAbsent = c.ifAbsent;
    options.createFromImageAlways = c.always;
    const QImage thumb = source->createThumbnailAtIndex(0, options);
    // A refusal must give both a null image and a message. There are no pixels to look at, so the
    // case ends here.
    if (c.size.isEmpty()) {
        EXPECT_TRUE(thumb.isNull());
        EXPECT_FALSE(source->errorString().isEmpty());
        return;
    }
    ASSERT_FALSE(thumb.isNull()) << qPrintable(source->errorString());
    EXPECT_EQ(thumb.size(), c.size);
    const QRgb topLeft = quadrantColour(thumb, 0);
    const QRgb expected = c.embedded ? kMagenta : qRgb(220, 0, 0);
    // JPEG coding and scaling shift colours slightly, hence a tolerance; red and magenta are far
    // enough apart not to be confused.
    EXPECT_TRUE(nearColour(topLeft, expected, 24)) << std::hex << topLeft;
}

// Photograph and embedded thumbnail are both 4:3, so size alone can't tell them apart: a limit of
// 100 gives 100 x 75 from either, and the colour decides. A limit of 400 exceeds the embedded 160,
// so the photograph is decoded and scaled to 400 x 300.
INSTANTIATE_TEST_SUITE_P(
    Options, Thumbnail,
    ::testing::Values(ThumbnailCase{"EmbeddedOnly", 0, false, false, true, QSize(160, 120), true},
                      ThumbnailCase{"EmbeddedScaledDown", 100, true, false, true, QSize(100, 75), true},
                      ThumbnailCase{"EmbeddedTooSmall", 400, true, false, true, QSize(400, 300), false},
                      ThumbnailCase{"AlwaysFromImage", 100, false, true, true, QSize(100, 75), false},
                      ThumbnailCase{"DecodedWhenAbsent", 512, true, false, false, QSize(512, 384), false},
                      ThumbnailCase{"NoneWhenOnlyEmbeddedAllowed", 100, false, false, false, QSize(), false}),
    [](const ::testing::TestParamInfo<ThumbnailCase> &info) { return std::string(info.param.name); });

TEST(Thumbnail, TurnedUprightWhenAsked)
{
    const auto source = ImageSource::createWithData(photoWithThumbnail(6, false));
    // The helper doesn't check whether ExifTool succeeded, so this stops the test if the tag never
    // reached the file.
    ASSERT_EQ(source->propertiesAtIndex(0).value(kCGImagePropertyOrientation).toInt(), 6);
    ImageSource::ThumbnailOptions options;
    options.maxPixelSize = 400;
    options.createFromImageAlways = true;
    // Without withTransform the orientation is ignored: 1600 x 1200 limited to 400 is 400 x 300,
    // still lying on its side.
    EXPECT_EQ(source->createThumbnailAtIndex(0, options).size(), QSize(400, 300));
    options.withTransform = true;
    const QImage upright = source->createThumbnailAtIndex(0, options);
    // The pixel reads below rely on this size. Each quadrant is 150 x 200, so (225, 100) and (75,
    // 100) are the centres of the top right and top left ones.
    ASSERT_EQ(upright.size(), QSize(300, 400));
    // Turned a quarter clockwise: the red top-left quadrant is now top right, the blue bottom-left
    // one top left.
    EXPECT_TRUE(nearColour(upright.pixel(225, 100), qRgb(220, 0, 0), 24));
    EXPECT_TRUE(nearColour(upright.pixel(75, 100), qRgb(0, 0, 230), 24));
    // The decoded image itself keeps the stored pixels.
    EXPECT_EQ(source->createImageAtIndex(0).size(), QSize(1600, 1200));
}

TEST(Thumbnail, ProgressiveJpegFromItsFirstScans)
{
    // An eighth of the size comes from the DC coefficients alone, which a progressive file sends
    // first; the picture must be the same as from the whole file.
    const QByteArray progressive = magickSample(QStringLiteral("progressive-large.jpg"),
                                                {QStringLiteral("-interlace"), QStringLiteral("JPEG"),
                                                 QStringLiteral("-quality"), QStringLiteral("90")},
                                                false, 1600, 1200);
    const auto source = ImageSource::createWithData(progressive);
    ImageSource::ThumbnailOptions options;
    // 1600 / 8 = 200 and 1200 / 8 = 150, so this limit asks for exactly an eighth of the size.
    options.maxPixelSize = 200;
    options.createFromImageAlways = true;
    const QImage thumb = source->createThumbnailAtIndex(0, options);
    ASSERT_EQ(thumb.size(), QSize(200, 150));
    // The reference is drawn directly at the thumbnail's size, without passing through JPEG, which
    // is why the comparison below allows a difference.
    const QImage reference = quadrantPicture(200, 150);
    for (int q = 0; q < 4; ++q)
        EXPECT_TRUE(nearColour(quadrantColour(thumb, q), quadrantColour(reference, q), 12)) << "quadrant " << q;
}

TEST(Thumbnail, OtherFormatsScaleTheirDecodedImage)
{
    for (const auto &[name, bytes] : sampleFiles()) {
        // A DNG is built as a TIFF, so its bytes alone could pass for one; the type hint names it
        // as raw. Other samples pass a null string and are recognised without a hint.
        const auto source = ImageSource::createWithData(bytes, name.endsWith(QLatin1String(".dng"))
                                                                   ? QStringLiteral("com.adobe.raw-image")
                                                                   : QString());
        ImageSource::ThumbnailOptions options;
        options.maxPixelSize = 40;
        options.createFromImageIfAbsent = true;
        const QImage thumb = source->createThumbnailAtIndex(0, options);
        ASSERT_FALSE(thumb.isNull()) << qPrintable(name) << ": " << qPrintable(source->errorString());
        // Only the longer side is checked, so the samples are free to differ in shape, but it must
        // hit the limit exactly.
        EXPECT_EQ(std::max(thumb.width(), thumb.height()), 40) << qPrintable(name);
    }
}

TEST(ImageSource, OneSourceDecodesAsOftenAsAsked)
{
    for (const auto &[name, bytes] : sampleFiles()) {
        const auto source = ImageSource::createWithData(bytes, name.endsWith(QLatin1String(".dng"))
                                                                   ? QStringLiteral("com.adobe.raw-image")
                                                                   : QString());
        // A full decode, a scaled one and another full decode share one source, so anything the
        // first two leave behind, such as a read position or a scale setting, would show in the
        // last.
        const QImage first = source->createImageAtIndex(0);
        ImageSource::ThumbnailOptions options;
        options.maxPixelSize = 32;
        options.createFromImageAlways = true;
        EXPECT_FALSE(source->createThumbnailAtIndex(0, options).isNull()) << qPrintable(name);
        const QImage second = source->createImageAtIndex(0);
        // Two null images would compare equal, so the first has to be a real picture for the
        // comparison to mean anything.
        ASSERT_FALSE(first.isNull()) << qPrintable(name);
        EXPECT_EQ(first, second) << qPrintable(name);
    }
}

// Every EXIF orientation applied to a 3 x 2 picture of six colours, as rows of colour indices.
struct OrientationCase {
    int orientation;
    // rows[y][x] is the index of the stored pixel expected at (x, y) once upright; index i was
    // stored at (i % 3, i / 3), so 4 comes from (1, 1).
    std::vector<std::vector<int>> rows;
};

// GoogleTest finds this by argument-dependent lookup and names the orientation in failures instead
// of dumping the struct's bytes.
void PrintTo(const OrientationCase &c, std::ostream *os)
{
    *os << "orientation " << c.orientation;
}

class Orientation : public ::testing::TestWithParam<OrientationCase>
{
};

TEST_P(Orientation, TurnsStoredPixelsUpright)
{
    const QRgb colours[6] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                             qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)};
    QImage stored(3, 2, QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i)
        stored.setPixel(i % 3, i / 3, colours[i]);
    const QImage upright = imageio::orientedImage(stored, GetParam().orientation);
    const auto &rows = GetParam().rows;
    // Both sizes are asserted before the loops, since the upright picture's size drives the
    // indexing into rows.
    ASSERT_EQ(upright.height(), int(rows.size()));
    ASSERT_EQ(upright.width(), int(rows[0].size()));
    for (int y = 0; y < upright.height(); ++y) {
        for (int x = 0; x < upright.width(); ++x)
            EXPECT_EQ(upright.pixel(x, y), colours[rows[size_t(y)][size_t(x)]]) << "at " << x << "," << y;
    }
}

// Orientation 6 turns clockwise: the stored left column, 0 above 3, becomes the top row read as 3,
// 0. Values 5 to 8 swap width and height, giving 2 x 3. The value 9 lies outside EXIF's range of 1
// to 8 and must leave the picture as stored.
INSTANTIATE_TEST_SUITE_P(AllEight, Orientation,
                         ::testing::Values(OrientationCase{1, {{0, 1, 2}, {3, 4, 5}}},
                                           OrientationCase{2, {{2, 1, 0}, {5, 4, 3}}},
                                           OrientationCase{3, {{5, 4, 3}, {2, 1, 0}}},
                                           OrientationCase{4, {{3, 4, 5}, {0, 1, 2}}},
                                           OrientationCase{5, {{0, 3}, {1, 4}, {2, 5}}},
                                           OrientationCase{6, {{3, 0}, {4, 1}, {5, 2}}},
                                           OrientationCase{7, {{5, 2}, {4, 1}, {3, 0}}},
                                           OrientationCase{8, {{2, 5}, {1, 4}, {0, 3}}},
                                           OrientationCase{9, {{0, 1, 2}, {3, 4, 5}}}));

// A raw file tagged with each EXIF orientation: the properties say it, the decoded image keeps the
// stored pixels, and a thumbnail turned upright has the stored quadrants where that orientation
// puts them (quadrants numbered 0 top left, 1 top right, 2 bottom right, 3 bottom left).
struct RawOrientationCase {
    int orientation;
    int uprightTopLeft;    // the stored quadrant that ends up top left
    int uprightTopRight;   // ... and top right
};

void PrintTo(const RawOrientationCase &c, std::ostream *os)
{
    *os << "orientation " << c.orientation;
}

class RawOrientation : public ::testing::TestWithParam<RawOrientationCase>
{
};

TEST_P(RawOrientation, IsReadAndTurnsTheThumbnailUpright)
{
    const RawOrientationCase &c = GetParam();
    const QString path = tempPath(QStringLiteral("oriented-%1.dng").arg(c.orientation));
    writeFile(path, linearDng(120, 80));
    // IFD0 names the directory the tag is written to, and # again passes the bare number.
    exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
              QStringLiteral("-IFD0:Orientation#=%1").arg(c.orientation), path});
    const auto source = ImageSource::createWithFile(path);
    ASSERT_EQ(source->count(), 1) << qPrintable(source->errorString());
    // Checked before any pixels, so that a tag not written or not read isn't mistaken for a wrong
    // turn.
    ASSERT_EQ(source->propertiesAtIndex(0).value(kCGImagePropertyOrientation).toInt(), c.orientation)
        << "as tagged by ExifTool (package libimage-exiftool-perl)";

    // Stays 120 x 80 even for orientations 5 to 8, and serves as the reference for the colours
    // below.
    const QImage stored = source->createImageAtIndex(0);
    ASSERT_EQ(stored.size(), QSize(120, 80)) << qPrintable(source->errorString());
    ImageSource::ThumbnailOptions options;
    options.maxPixelSize = 60;
    options.createFromImageAlways = true;
    options.withTransform = true;
    const QImage upright = source->createThumbnailAtIndex(0, options);
    // Orientations 5 to 8 include a quarter turn, so the 60 x 40 thumbnail becomes 40 x 60.
    const bool turned = c.orientation >= 5;
    ASSERT_EQ(upright.size(), turned ? QSize(40, 60) : QSize(60, 40));
    // Colours are compared with the decoded image rather than fixed values, so the raw
    // conversion's own rendering doesn't matter. The two top quadrants are enough, as each of the
    // eight orientations gives a different pair.
    EXPECT_TRUE(nearColour(quadrantColour(upright, 0), quadrantColour(stored, c.uprightTopLeft), 24));
    EXPECT_TRUE(nearColour(quadrantColour(upright, 1), quadrantColour(stored, c.uprightTopRight), 24));
}

// For orientation 6 the pair is 3, 0: the stored bottom left moves to the top left, and the stored
// top left to the top right.
INSTANTIATE_TEST_SUITE_P(AllEight, RawOrientation,
                         ::testing::Values(RawOrientationCase{1, 0, 1}, RawOrientationCase{2, 1, 0},
                                           RawOrientationCase{3, 2, 3}, RawOrientationCase{4, 3, 2},
                                           RawOrientationCase{5, 0, 3}, RawOrientationCase{6, 3, 0},
                                           RawOrientationCase{7, 2, 1}, RawOrientationCase{8, 1, 2}));

} // namespace
