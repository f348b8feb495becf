// A decode keeps to the layer's memory limit whatever the file asks of the decoder: a progressive
// JPEG holds the coefficients of its whole image while it decodes, at any output scale, a JPEG
// 2000 the 32-bit samples of every component, so a small file that names a huge picture is
// refused by name before they are allocated, by every entry point a run or a panel uses. What a
// source says a decode costs is what its decoder holds.

#include "ImageTestSupport.h"

#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/BayerDng.h"
#include "tests/support/BlankTiff.h"
#include "tests/support/DeclaredPictures.h"
#include "tests/support/HeifGrid.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

using namespace qz;
using namespace qz::test;

namespace {

// The layer's limit on what one decode holds: one gigabyte.
constexpr qint64 kDecodeLimitKiB = qint64(1) << 20;

struct EntryPoint : NamedCase
{
    std::function<QImage(const ImageSource &)> decode;
};

const EntryPoint kEntryPoints[] = {
    // The information and preview panels.
    {{"Thumbnail"},
     [](const ImageSource &source) {
         ImageSource::ThumbnailOptions options;
         options.maxPixelSize = 256;
         options.createFromImageAlways = true;
         return source.createThumbnailAtIndex(0, options);
     }},
    // A run that fits its pictures into 2048 pixels.
    {{"ReducedDecode"}, [](const ImageSource &source) { return source.createImageAtIndex(0, 2048); }},
    {{"WholeDecode"}, [](const ImageSource &source) { return source.createImageAtIndex(0); }},
};

class ProgressiveJpegMemory : public ::testing::TestWithParam<EntryPoint>
{
};

} // namespace

TEST_P(ProgressiveJpegMemory, HugePictureIsRefusedByNameWithinTheLimit)
{
    // 594 bytes that name a progressive picture of 30000 x 30000 pixels (its coefficients would
    // take about 2.7 GB).
    const QByteArray file = readFile(dataPath(QStringLiteral("fuzz/jpeg/progressive-30000x30000.jpg")));
    ASSERT_FALSE(file.isEmpty());
    const auto source = ImageSource::createWithData(file);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->count(), 1) << source->errorString().toStdString();

    ASSERT_TRUE(resetPeakResidentSize());
    const qint64 before = statusKiB("VmRSS");
    const QImage image = GetParam().decode(*source);
    const qint64 peak = statusKiB("VmHWM");

    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(source->errorString().contains(QStringLiteral("too large to decode (30000 x 30000")))
        << source->errorString().toStdString();
    if (!kFreedMemoryIsKept)
        EXPECT_LT(peak - before, kDecodeLimitKiB) << "KiB held by the decode";
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, ProgressiveJpegMemory, ::testing::ValuesIn(kEntryPoints),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

// A 16 x 16 JPEG of one colour, encoded by this layer: progressive or not, 4:4:4 or 4:2:0, grey.
QByteArray smallJpeg(bool progressive, bool fullChroma, bool grey = false)
{
    QImage image(16, 16, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    image.fill(QColor(70, 130, 180));
    QVariantMap properties{{kCGImagePropertyJFIFDictionary, QVariantMap{{kCGImagePropertyJFIFIsProgressive, progressive}}},
                           {kQzImageDestinationJPEGFullChroma, fullChroma}};
    return encode(image, kUTTypeJPEG, properties);
}

// A 16 x 16 progressive CMYK JPEG made by ImageMagick; empty (with a failure naming the package)
// without it.
QByteArray smallCmykJpeg()
{
    if (!requireTool(QStringLiteral("convert"), QStringLiteral("imagemagick")))
        return QByteArray();
    const QString path = tempPath(QStringLiteral("cmyk-progressive.jpg"));
    return magick({QStringLiteral("-size"), QStringLiteral("16x16"), QStringLiteral("xc:#4080c0"),
                   QStringLiteral("-colorspace"), QStringLiteral("CMYK"), QStringLiteral("-interlace"),
                   QStringLiteral("JPEG"), path},
                  path);
}

// A JPEG 2000 codestream of `components` 8-bit components of one level each, made by OpenJPEG's
// encoder from raw samples; `levels` resolution levels. Empty (with a failure naming the package)
// without it.
QByteArray j2kWithComponents(int side, int components, int levels)
{
    if (!requireTool(QStringLiteral("opj_compress"), QStringLiteral("libopenjp2-tools")))
        return QByteArray();
    const QString raw = tempPath(QStringLiteral("samples-%1-%2.raw").arg(side).arg(components));
    QByteArray samples(qsizetype(side) * side * components, char(90));
    if (!writeFile(raw, samples))
        return QByteArray();
    samples.clear();
    const QString out = tempPath(QStringLiteral("samples-%1-%2-%3.j2k").arg(side).arg(components).arg(levels));
    QFile::remove(out);
    if (!runTool(QStringLiteral("opj_compress"), QStringLiteral("libopenjp2-tools"),
                 {QStringLiteral("-i"), raw, QStringLiteral("-o"), out, QStringLiteral("-n"), QString::number(levels),
                  QStringLiteral("-F"), QStringLiteral("%1,%1,%2,8,u").arg(side).arg(components)}))
        return QByteArray();
    QFile::remove(raw);
    return readFile(out);
}

// A PNG of 16 bits a channel, written by Qt.
QByteArray deepPng(int side, bool grey)
{
    QImage image(side, side, grey ? QImage::Format_Grayscale16 : QImage::Format_RGBX64);
    image.fill(QColor(70, 130, 180));
    return imageFileBytes(image, "PNG");
}

// An 8-bit RGB TIFF of zeros in the strips or tiles given, made by libtiff (a few kilobytes to a
// megabyte on disk, whatever the picture's size).
QByteArray blankTiff(const BlankTiffLayout &layout)
{
    const QString path = tempPath(QStringLiteral("blank-%1x%2-%3-%4%5.tif")
                                      .arg(layout.width)
                                      .arg(layout.height)
                                      .arg(layout.rowsPerStrip)
                                      .arg(layout.tileSide)
                                      .arg(layout.planesApart ? QStringLiteral("-planes") : QString()));
    return writeBlankTiff(path, layout) ? readFile(path) : QByteArray();
}

// A picture of many colours that still compresses well: red across, green down, blue along the
// diagonal (a lossless WebP of it holds no palette), with transparency when asked.
QImage ramps(int width, int height, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(x * 255 / width, y * 255 / height, (x + y) * 255 / (width + height), alpha ? 200 : 255);
    }
    return image;
}

// A HEIC of one colour at 8 bits a channel, encoded by this layer.
QByteArray solidHeic(int width, int height, bool alpha)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(QColor(70, 130, 180, alpha ? 200 : 255));
    return encode(image, kUTTypeHEIC);
}

// A GIF of the ramps made by ImageMagick; empty (with a failure naming the package) without it.
QByteArray rampsGif(int width, int height)
{
    if (!requireTool(QStringLiteral("convert"), QStringLiteral("imagemagick")))
        return QByteArray();
    const QString png = tempPath(QStringLiteral("ramps-%1x%2.png").arg(width).arg(height));
    const QString gif = tempPath(QStringLiteral("ramps-%1x%2.gif").arg(width).arg(height));
    if (!ramps(width, height).save(png, "PNG"))
        return QByteArray();
    return magick({png, gif}, gif);
}

// A DNG of a Bayer mosaic, written with libtiff.
QByteArray bayerDng(int width, int height)
{
    const QString path = tempPath(QStringLiteral("bayer-%1x%2.dng").arg(width).arg(height));
    return writeBayerDng(path, quint32(width), quint32(height)) ? readFile(path) : QByteArray();
}

struct CostCase : NamedCase {
    std::function<QByteArray()> file;
    int minLongSide;
    QString type = {};   // the type the file's name would tell, for data that do not tell it alone
};

// Camera raw files are TIFF-structured: their name tells them apart.
const QString kDngType = QStringLiteral("com.adobe.raw-image");

} // namespace

// The cost a source reports for a decode is what its decoder holds at its peak (the frame and the
// library's buffers), for every decoder the program uses: never less, and not far more. The
// pictures are a hundred megabytes and more, so what they hold stands out of what the process does
// besides; the allocator maps their blocks apart, so what it keeps for later is no part of it.
TEST(DecodeCost, IsWhatTheDecoderHolds)
{
    const CostCase cases[] = {
        {{"progressive 4:4:4 JPEG, whole"}, [] { return jpegNamingSize(smallJpeg(true, true), 5000, 5000); }, 0},
        // The coefficients of the whole picture, whatever the reduced size.
        {{"progressive 4:2:0 JPEG, a quarter of its size"},
         [] { return jpegNamingSize(smallJpeg(true, false), 8000, 8000); }, 2000},
        {{"baseline JPEG, whole"}, [] { return jpegNamingSize(smallJpeg(false, false), 6000, 6000); }, 0},
        {{"grey progressive JPEG, whole"}, [] { return jpegNamingSize(smallJpeg(true, false, true), 7000, 7000); }, 0},
        {{"CMYK progressive JPEG, whole"}, [] { return jpegNamingSize(smallCmykJpeg(), 5000, 5000); }, 0},
        {{"JPEG 2000 of 16 components"}, [] { return j2kWithComponents(1400, 16, 6); }, 0},
        {{"JPEG 2000 of 3 components, half its size"}, [] { return j2kWithComponents(4000, 3, 6); }, 2000},
        {{"PNG of 16 bits a channel"}, [] { return deepPng(4000, false); }, 0},
        {{"grey PNG of 16 bits"}, [] { return deepPng(8000, true); }, 0},
        // Qt's TIFF reader decodes a strip or a tile at a time beside the frame, whatever the
        // file's size: 16 rows, or the whole picture in one strip or one tile.
        {{"TIFF in strips of 16 rows"}, [] { return blankTiff({6000, 4000, 16}); }, 0},
        {{"TIFF in one strip"}, [] { return blankTiff({6000, 4000, 4000}); }, 0},
        {{"TIFF in tiles of 256 x 256"}, [] { return blankTiff({6000, 4000, 0, 256}); }, 0},
        {{"TIFF in one tile"}, [] { return blankTiff({4096, 4096, 0, 4096}); }, 0},
        // Planes stored apart are read a strip of each at a time.
        {{"TIFF in one strip a plane, its planes apart"}, [] { return blankTiff({6000, 4000, 4000, 0, true}); }, 0},
        // libheif decodes the coded picture with its decoder's copies and converts it to RGB planes,
        // beside which the frame is made: at 10 bits, two bytes a sample.
        {{"HEIC of 10 bits, 8000 x 6000"}, [] { return readFile(dataPath(QStringLiteral("pipeline/solid-8000x6000.heic"))); }, 0},
        {{"HEIC of 8 bits with transparency, 4000 x 3000"}, [] { return solidHeic(4000, 3000, true); }, 0},
        // A phone's photograph: the tiles assembled into the picture's planes.
        {{"HEIC grid of 16 x 12 tiles, 8000 x 6000"},
         [] { return heifGridOf(solidHeic(512, 512, false), 512, 12, 16, 8000, 6000); }, 0},
        // Lossless WebP decodes into the library's own pixels of the whole picture; Qt's plug-in
        // holds a copy of the file.
        {{"lossless WebP"}, [] { return imageFileBytes(ramps(4000, 3000), "webp", 100); }, 0},
        {{"lossy WebP with transparency"}, [] { return imageFileBytes(ramps(4000, 3000, true), "webp", 80); }, 0},
        {{"GIF"}, [] { return rampsGif(4000, 3000); }, 0},
        {{"BMP of 24 bits"}, [] { return imageFileBytes(ramps(4000, 3000), "bmp"); }, 0},
        // The channels' planes are read whole before the frame is made of them.
        {{"PSD of 16 bits a channel"},
         [] { return encode(ramps(3000, 3000).convertToFormat(QImage::Format_RGBX64), kUTTypePhotoshopImage); }, 0},
        {{"PSD of 8 bits with transparency"}, [] { return encode(ramps(4000, 3000, true), kUTTypePhotoshopImage); }, 0},
        // The raw samples, LibRaw's four channels a pixel and the developed RGB.
        {{"DNG behind a Bayer filter"}, [] { return bayerDng(4000, 3000); }, 0, kDngType},
        {{"DNG behind a Bayer filter, for a thumbnail"}, [] { return bayerDng(4000, 3000); }, 512, kDngType},
    };
    constexpr qint64 kSlack = 12 * kMiB;
    // The sanitizers' allocator keeps what is freed and takes no such setting; their runs decode
    // every row without comparing the figures.
    ASSERT_TRUE(kFreedMemoryIsKept || mapLargeBlocksApart());
    for (const CostCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = c.file();
        ASSERT_FALSE(file.isEmpty());
        auto source = ImageSource::createWithData(file, c.type);
        ASSERT_EQ(source->count(), 1) << source->errorString().toStdString();
        const qint64 cost = source->decodeCost(0, c.minLongSide);

        ASSERT_TRUE(resetPeakResidentSize());
        const qint64 before = statusKiB("VmRSS");
        QImage image = source->createImageAtIndex(0, c.minLongSide);
        const qint64 held = (statusKiB("VmHWM") - before) * 1024;
        ASSERT_FALSE(image.isNull()) << source->errorString().toStdString();
        image = QImage();
        if (kFreedMemoryIsKept)
            continue;
        EXPECT_GE(cost + kSlack, held) << "MiB reported " << cost / kMiB << ", held " << held / kMiB;
        EXPECT_LE(cost, held + held / 4 + kSlack) << "MiB reported " << cost / kMiB << ", held " << held / kMiB;
    }
}

namespace {

struct HugeCase : NamedCase {
    std::function<QByteArray()> file;
    const char *refusal;
    // The size asked of the decoder (0: the whole picture); a reduced decode of these pictures
    // may fit.
    int minLongSide;
};

} // namespace

// Small files whose pictures need more than one decode may hold are refused by name, before the
// decoder holds any of it, whether the frame alone would fit or not.
TEST(DecodeCost, PicturesPastTheLimitAreRefusedByNameBeforeTheyAreHeld)
{
    const HugeCase cases[] = {
        // 16 x 4 bytes a pixel: 2.3 GB of samples for a frame of 144 MB.
        {{"JPEG 2000 of 16 components, 6000 x 6000"},
         [] { return j2kNamingSize(j2kWithComponents(16, 16, 1), 6000, 6000); },
         "too large to decode (6000 x 6000, 16 components): it needs 2359 MB", 0},
        {{"JPEG 2000 of 16 components, 6000 x 6000, for a thumbnail"},
         [] { return j2kNamingSize(j2kWithComponents(16, 16, 1), 6000, 6000); },
         "too large to decode (6000 x 6000, 16 components)", 256},
        // 1014 MB of coefficients beside a frame of 676 MB.
        {{"progressive 4:4:4 JPEG, 13000 x 13000"}, [] { return jpegNamingSize(smallJpeg(true, true), 13000, 13000); },
         "too large to decode (13000 x 13000, progressive): it needs 1613 MB", 0},
        {{"progressive CMYK JPEG, 11000 x 11000"}, [] { return jpegNamingSize(smallCmykJpeg(), 11000, 11000); },
         "too large to decode (11000 x 11000, progressive)", 0},
        {{"grey progressive JPEG, 22000 x 22000"},
         [] { return jpegNamingSize(smallJpeg(true, false, true), 22000, 22000); },
         "too large to decode (22000 x 22000, progressive)", 0},
        // A file of 746 KB: a strip of 768 MB beside a frame of 977 MB.
        {{"TIFF of 16000 x 16000 in one strip"}, [] { return blankTiff({16000, 16000, 16000}); },
         "too large to decode (16000 x 16000): it needs 1711 MB", 0},
    };
    for (const HugeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = c.file();
        ASSERT_FALSE(file.isEmpty());
        auto source = ImageSource::createWithData(file);
        ASSERT_EQ(source->count(), 1) << source->errorString().toStdString();
        EXPECT_GT(source->decodeCost(0, c.minLongSide), qint64(1) << 30);

        ASSERT_TRUE(resetPeakResidentSize());
        const qint64 before = statusKiB("VmRSS");
        const QImage image = source->createImageAtIndex(0, c.minLongSide);
        const qint64 held = (statusKiB("VmHWM") - before) * 1024;
        EXPECT_TRUE(image.isNull());
        EXPECT_TRUE(source->errorString().contains(QString::fromUtf8(c.refusal))) << source->errorString().toStdString();
        if (!kFreedMemoryIsKept) {
            EXPECT_LT(held, 64 * kMiB) << "bytes held before the refusal";
        }
    }
}
