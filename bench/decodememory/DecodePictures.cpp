/*
 * Holds two tables of bench pictures and makes their files on demand. Each entry has a label, a
 * file name and a function that writes the file and returns false on failure. madePicture runs
 * that function when the file is not yet in the folder. Several pictures of the first table start
 * as a tiny coded picture that is given a far larger size, while those of the second are mostly
 * encoded at their full size.
 */
#include "bench/decodememory/DecodePictures.h"

#include "bench/support/BenchApplication.h"
#include "bench/support/BlankPng.h"
#include "bench/support/GradientHeic.h"
#include "bench/support/Jpeg2000Photo.h"
#include "bench/support/LargePhoto.h"
#include "bench/support/OutsideTool.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/BayerDng.h"
#include "tests/support/BlankTiff.h"
#include "tests/support/DeclaredPictures.h"
#include "tests/support/HeifGrid.h"
#include "tests/support/ZeroTiff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cstdio>

namespace qz::bench {

namespace {

// An empty array counts as a failure and is refused before the file is opened, so an empty result
// of smallJpeg or of the grid builder ends as false and leaves no file behind.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A 16 x 16 JPEG of one colour by the image layer: progressive or not, 4:4:4 or 4:2:0, grey.
QByteArray smallJpeg(bool fullChroma, bool grey)
{
    QImage image(16, 16, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    image.fill(QColor(70, 130, 180));
    auto destination = ImageDestination::createWithData(kUTTypeJPEG);
    if (!destination)
        return QByteArray();
    // Progressive is set for both kinds of picture; the two parameters change the chroma and the
    // pixel format.
    destination->addImage(image, {{kCGImagePropertyJFIFDictionary, QVariantMap{{kCGImagePropertyJFIFIsProgressive, true}}},
                                  {kQzImageDestinationJPEGFullChroma, fullChroma}});
    return destination->finalize() ? destination->data() : QByteArray();
}

// The order and the file names matter to the bench's main: it mixes the first eight pictures that
// were made into its window case, and it opens rgba16-11500.png by name.
const BenchPicture kHostile[] = {
    {"JPEG 2000 6000 x 6000, 16 components", "j2k-16.j2k",
     [](const QString &folder, const QString &path) {
         // The steps are chained because each reads the file of the one before. The raw file holds
         // 16 x 16 pixels of 16 components, one byte each, 4096 bytes, which must agree with the
         // "16,16,16,8,u" given to the tool. The raw file and the small coded one stay in the
         // folder.
         const QString raw = folder + QStringLiteral("/samples.raw");
         return writeBytes(raw, QByteArray(16 * 16 * 16, char(90)))
             && runTool(QStringLiteral("opj_compress"), QStringLiteral("libopenjp2-tools"),
                     {QStringLiteral("-i"), raw, QStringLiteral("-o"), path + QStringLiteral(".small.j2k"),
                      QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-F"), QStringLiteral("16,16,16,8,u")})
             && writeBytes(path, test::j2kNamingSize(readBytes(path + QStringLiteral(".small.j2k")), 6000, 6000));
     }},
    {"progressive JPEG 18000 x 18000", "progressive-18000.jpg",
     [](const QString &, const QString &path) {
         // The coded data covers 16 x 16 pixels, while the size given is 324 million pixels.
         return writeBytes(path, test::jpegNamingSize(smallJpeg(false, false), 18000, 18000));
     }},
    {"progressive 4:4:4 JPEG 13000 x 13000", "progressive444-13000.jpg",
     [](const QString &, const QString &path) {
         return writeBytes(path, test::jpegNamingSize(smallJpeg(true, false), 13000, 13000));
     }},
    {"PNG 11500 x 11500, 16 bits a channel", "deep-11500.png",
     [](const QString &, const QString &path) {
         // Flushed before the slow part, so that the wait is explained while it lasts.
         std::printf("writing %s (once) ...\n", qPrintable(path));
         std::fflush(stdout);
         // Eight bytes a pixel make this about 1.06 GB in memory, so the allocation can fail and
         // leave a null image.
         QImage image(11500, 11500, QImage::Format_RGBX64);
         if (image.isNull())
             return false;
         image.fill(QColor(70, 130, 180));
         QImageWriter writer(path, "png");
         // A low compression keeps the time spent deflating that gigabyte down.
         writer.setCompression(1);
         return writer.write(image);
     }},
    {"PNG 16000 x 16000 RGBA, 8 bits a channel", "rgba8-16000.png",
     [](const QString &, const QString &path) { return writeBlankPng(path, 16000, 16000, 8, true); }},
    {"PNG 11500 x 11500 RGBA, 16 bits a channel", "rgba16-11500.png",
     [](const QString &, const QString &path) { return writeBlankPng(path, 11500, 11500, 16, true); }},
    {"grey JPEG 22000 x 22000", "grey-22000.jpg",
     [](const QString &, const QString &path) {
         return writeBytes(path, test::jpegNamingSize(smallJpeg(false, true), 22000, 22000));
     }},
    {"CMYK JPEG 11000 x 11000", "cmyk-11000.jpg",
     [](const QString &, const QString &path) {
         // The small CMYK picture comes from convert, which writes it progressive; it stays in the
         // folder beside the large one.
         const QString small = path + QStringLiteral(".small.jpg");
         return runTool(QStringLiteral("convert"), QStringLiteral("imagemagick"),
                     {QStringLiteral("-size"), QStringLiteral("16x16"), QStringLiteral("xc:#4080c0"),
                      QStringLiteral("-colorspace"), QStringLiteral("CMYK"), QStringLiteral("-interlace"),
                      QStringLiteral("JPEG"), small})
             && writeBytes(path, test::jpegNamingSize(readBytes(small), 11000, 11000));
     }},
    // 746 KB of deflated zeros, read by the TIFF reader one strip of 768 MB at a time.
    {"TIFF 16000 x 16000 RGB in one strip", "onestrip-16000.tif",
     [](const QString &, const QString &path) { return test::writeBlankTiff(path, {16000, 16000, 16000}); }},
};

// A picture of many colours that compresses well: red across, green down, blue along the
// diagonal, with transparency when asked.
QImage ramps(int width, int height, bool alpha = false)
{
    // A null image, when the memory is not to be had, is passed on; encodeAs and writeWith turn it
    // into a failure.
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Dividing by the full width keeps each channel below 255: in 6000 columns, x = 3000 gives
        // 127 and the last, 5999, gives 254. The products stay far inside an int at the sizes used
        // here.
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(x * 255 / width, y * 255 / height, (x + y) * 255 / (width + height), alpha ? 200 : 255);
    }
    return image;
}

// False for a null image or when no destination can be had for the type; otherwise the result of
// finalize decides.
bool encodeAs(const QImage &image, const QString &type, const QString &path, const QVariantMap &properties = {})
{
    auto destination = ImageDestination::createWithFile(path, type);
    if (image.isNull() || !destination)
        return false;
    destination->addImage(image, properties);
    return destination->finalize();
}

// A quality of -1 leaves the choice to Qt's format plugin; for WebP, 100 selects lossless coding.
bool writeWith(const QImage &image, const char *format, int quality, const QString &path)
{
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    return !image.isNull() && writer.write(image);
}

// 192 tiles of 512 x 512, each the same coded tile, as phones write their photographs.
bool makeGridHeic(const QString &path)
{
    // 16 tiles across cover 8192 pixels and 12 down cover 6144, just enough for 8000 x 6000; one
    // column or row fewer would fall short. A change of the tile size has to be carried into the
    // numbers passed to heifGridOf.
    QImage tile(512, 512, QImage::Format_RGB32);
    tile.fill(QColor(90, 140, 170));
    const QString tilePath = path + QStringLiteral(".tile.heic");
    if (!encodeAs(tile, kUTTypeHEIC, tilePath))
        return false;
    QFile in(tilePath);
    // A tile that cannot be read gives an empty grid, which writeBytes refuses.
    const QByteArray grid = in.open(QIODevice::ReadOnly) ? test::heifGridOf(in.readAll(), 512, 12, 16, 8000, 6000) : QByteArray();
    QFile::remove(tilePath);
    return writeBytes(path, grid);
}

// These follow the first table in the bench's main, which also looks for large-12000.jpg by name
// and makes it itself, at the same size, when it is absent.
const BenchPicture kDecoders[] = {
    {"HEIC 8000 x 6000, 10 bits", "heic10-8000.heic",
     [](const QString &, const QString &path) { return writeGradientHeic(path, 8000, 6000, true); }},
    {"HEIC grid of 192 tiles, 8000 x 6000", "heic-grid-8000.heic",
     [](const QString &, const QString &path) { return makeGridHeic(path); }},
    {"lossless WebP 6000 x 4000", "lossless-6000.webp",
     [](const QString &, const QString &path) { return writeWith(ramps(6000, 4000), "webp", 100, path); }},
    {"lossy WebP 6000 x 4000 with transparency", "lossy-alpha-6000.webp",
     [](const QString &, const QString &path) { return writeWith(ramps(6000, 4000, true), "webp", 80, path); }},
    {"GIF 6000 x 4000", "gradient-6000.gif",
     [](const QString &, const QString &path) {
         return runTool(QStringLiteral("convert"), QStringLiteral("imagemagick"),
                        {QStringLiteral("-size"), QStringLiteral("6000x4000"),
                         QStringLiteral("gradient:steelblue-khaki"), path});
     }},
    {"BMP 6000 x 4000, 24 bits", "ramps-6000.bmp",
     [](const QString &, const QString &path) { return writeWith(ramps(6000, 4000), "bmp", -1, path); }},
    {"PSD 6000 x 4000, 16 bits", "ramps16-6000.psd",
     [](const QString &, const QString &path) {
         // The ramps are drawn with 8 bits a channel and widened, so the file has 16-bit samples
         // but no finer steps of colour.
         return encodeAs(ramps(6000, 4000).convertToFormat(QImage::Format_RGBX64), kUTTypePhotoshopImage, path);
     }},
    {"DNG 6000 x 4000 behind a Bayer filter", "bayer-6000.dng",
     [](const QString &, const QString &path) { return test::writeBayerDng(path, 6000, 4000); }},
    {"JPEG 2000 photograph 8000 x 6000", "photo-8000.jp2",
     [](const QString &, const QString &path) { return writeJpeg2000Photo(path, 8000, 6000); }},
    {"TIFF 8000 x 8000, 16 bits, one strip", "zeros16-8000.tif",
     [](const QString &, const QString &path) { return test::writeZeroTiff(path, 8000, 8000); }},
    {"JPEG photograph 12000 x 9000", "large-12000.jpg",
     [](const QString &, const QString &path) { return makeLargePhoto(path, 12000, 9000); }},
};

} // namespace

// The span views a static table, so pointers to its entries, which the bench's main collects, stay
// valid for the whole run.
std::span<const BenchPicture> hostilePictures()
{
    return kHostile;
}

std::span<const BenchPicture> decoderPictures()
{
    return kDecoders;
}

// The folder is created before its path is returned, because the entries' functions write straight
// into it.
QString decodePicturesFolder()
{
    const QString folder = keptFolder(QStringLiteral("qz-bench"), QStringLiteral("decode-memory"));
    QDir().mkpath(folder);
    return folder;
}

// Existence is the whole test for reuse: after a change to an entry's function the old file is
// still returned until it is deleted or the entry gets a new file name. An empty result tells the
// caller that the picture could not be made.
QString madePicture(const BenchPicture &picture, const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(picture.file);
    if (QFileInfo::exists(path))
        return path;
    if (picture.make(folder, path))
        return path;
    // A half-written file left here would be taken for a finished picture by the next run.
    QFile::remove(path);
    std::printf("%s could not be made in %s (see above)\n", picture.name, qPrintable(folder));
    std::fflush(stdout);
    return QString();
}

} // namespace qz::bench
