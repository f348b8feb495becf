/*
 * Reads TIFF data held in memory through libtiff: either the header facts of the first directory,
 * or the CMYK pixels of one directory as an sRGB frame. A MemoryFile stands in for the file:
 * libtiff reads and seeks in it through the callbacks, and the error callback leaves its message
 * there for the entry points to report. Both entry points open a handle of their own, so they
 * share no state. Both ask cmykReadByRows, which keeps the layout announced from the header in
 * step with what the row decoder accepts.
 */
#include "platform/imageio/TiffSupport_p.h"

#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ColorManagement_p.h"
#include "platform/imageio/ImageIOSupport_p.h"

#include <QColorSpace>

#include <cstdarg>
#include <cstring>
#include <limits>
#include <vector>

#include <tiffio.h>

namespace qz::imageio {
namespace {

// State behind one libtiff handle. The bytes are borrowed, so the array must outlive the handle;
// position may lie past the end after a seek.
struct MemoryFile {
    const QByteArray *data = nullptr;
    toff_t position = 0;
    QString error;
};

// Copies what is left from the position on: with 100 bytes, position 90 and 20 asked for, it
// copies 10. The end test must come first, since total - position is unsigned and would wrap.
tmsize_t readProc(thandle_t handle, void *buffer, tmsize_t size)
{
    auto *file = static_cast<MemoryFile *>(handle);
    const toff_t total = toff_t(file->data->size());
    if (size <= 0 || file->position >= total)
        return 0;
    const tmsize_t n = tmsize_t(std::min<toff_t>(toff_t(size), total - file->position));
    std::memcpy(buffer, file->data->constData() + file->position, size_t(n));
    file->position += toff_t(n);
    return n;
}

tmsize_t writeProc(thandle_t, void *, tmsize_t)
{
    return 0;
}

// Offsets are unsigned, so a negative one arrives as a huge number and the addition wraps to the
// right place: 100 bytes and -10 from the end give 90. Positions past the end are accepted;
// readProc then returns 0.
toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto *file = static_cast<MemoryFile *>(handle);
    const toff_t total = toff_t(file->data->size());
    switch (whence) {
    case SEEK_SET:
        file->position = offset;
        break;
    case SEEK_CUR:
        file->position += offset;
        break;
    case SEEK_END:
        file->position = total + offset;
        break;
    default:
        return toff_t(-1);
    }
    return file->position;
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile *>(handle)->data->size());
}

// Keeps the first message of a handle and drops later ones; text beyond 511 bytes is cut.
// Returning 1 tells libtiff the message is handled, so its global handler does not run too.
int errorHandler(TIFF *, void *user, const char *module, const char *format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof(text), format, args);
    auto *file = static_cast<MemoryFile *>(user);
    if (file && file->error.isEmpty())
        file->error = QString::fromUtf8(module ? module : "TIFF") + QStringLiteral(": ") + QString::fromUtf8(text);
    return 1;
}

// Returning 1 without recording anything silences warnings, so a text in MemoryFile::error always
// comes from errorHandler.
int warningHandler(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF *tif) const
    {
        if (tif)
            TIFFClose(tif);
    }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// libtiff keeps the address of file, both for the callbacks and for the error handler, so the
// MemoryFile must neither move nor die before the handle. The callers declare it first, which
// destroys it last.
TiffHandle openTiff(MemoryFile &file)
{
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, errorHandler, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, warningHandler, &file);
    // Caps a single allocation inside libtiff, so a header that claims enormous sizes ends in an
    // error instead of taking the memory.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxDecodedBytes));
    // The m in the mode turns memory mapping off, so no map callbacks are given and the data come
    // through readProc.
    TIFF *tif = TIFFClientOpenExt("memory", "rm", &file, readProc, writeProc, seekProc, closeProc, sizeProc,
                                  nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    return TiffHandle(tif);
}

// True when the directory's CMYK pixels are read by rows here, not by Qt's reader.
bool cmykReadByRows(TIFF *tif)
{
    // libtiff writes through untyped variadic pointers, so each variable must have exactly the
    // type of its tag's value.
    uint16_t bits = 8, samples = 1, planar = PLANARCONFIG_CONTIG, inkset = INKSET_CMYK;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkset);
    // The row loop relies on these: scanline reading cannot handle tiles, one row must hold all
    // the inks of a pixel, and samples must fill whole bytes. Samples beyond four are dropped
    // there.
    return !TIFFIsTiled(tif) && planar == PLANARCONFIG_CONTIG && inkset == INKSET_CMYK && samples >= 4
        && (bits == 8 || bits == 16);
}

// One strip or tile of the directory, decoded, of every plane. A size the library cannot
// compute (it would overflow) counts as the whole picture's samples.
qint64 decodedBlockBytes(TIFF *tif, uint32_t width, uint32_t height, uint16_t bits, uint16_t samples)
{
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const uint64_t block = TIFFIsTiled(tif) ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
    // Bits are rounded up to whole bytes: 100 x 50 pixels of three 12-bit samples count as 100 *
    // 50 * 3 * 2 = 30000 bytes.
    if (block == 0 || block > uint64_t(std::numeric_limits<qint64>::max() / 4))
        return qint64(width) * height * samples * ((bits + 7) / 8);
    // Planes stored apart are read a block of each at a time.
    return qint64(block) * (planar == PLANARCONFIG_SEPARATE ? samples : 1);
}

} // namespace

// Both failures return before info or layout is written, so the caller's values stay as they were.
bool readTiffInfo(const QByteArray &data, ImageInfo &info, TiffLayout &layout, QString &error)
{
    MemoryFile file{&data, 0, QString()};
    const TiffHandle tif = openTiff(file);
    if (!tif) {
        error = file.error.isEmpty() ? QStringLiteral("not a readable TIFF file") : file.error;
        return false;
    }
    uint32_t width = 0, height = 0;
    uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_RGB, unit = RESUNIT_INCH;
    uint16_t extraCount = 0;
    uint16_t *extra = nullptr;
    float xres = 0, yres = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height)) {
        error = QStringLiteral("the TIFF file has no image size");
        return false;
    }
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // Read without a default: when the tag is missing, the RGB set above stays.
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    // The header's sizes are unsigned 32-bit; without the clamp, a value above INT_MAX would not
    // fit the int.
    info.width = int(std::min<uint32_t>(width, INT_MAX));
    info.height = int(std::min<uint32_t>(height, INT_MAX));
    info.depth = bits > 8 ? 16 : 8;
    info.hasAlpha = extraCount > 0;
    layout.separated = photometric == PHOTOMETRIC_SEPARATED;
    layout.cmykByRows = layout.separated && cmykReadByRows(tif.get());
    layout.blockBytes = decodedBlockBytes(tif.get(), width, height, bits, samples);
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        info.colorModel = qz::kCGImagePropertyColorModelGray;
        break;
    case PHOTOMETRIC_SEPARATED:
        info.colorModel = qz::kCGImagePropertyColorModelCMYK;
        break;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB:
        info.colorModel = qz::kCGImagePropertyColorModelLab;
        break;
    default:
        info.colorModel = qz::kCGImagePropertyColorModelRGB;
        break;
    }
    if (TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &yres)) {
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
        // Resolutions per centimetre become dots per inch: 100 per cm gives 254 dpi. A file
        // without an absolute unit gets factor 0, and the dpi fields are left alone.
        const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : (unit == RESUNIT_INCH ? 1.0 : 0.0);
        if (factor > 0 && xres > 0 && yres > 0) {
            info.dpiX = xres * factor;
            info.dpiY = yres * factor;
        }
    }
    uint32_t iccLength = 0;
    void *icc = nullptr;
    // The profile's memory belongs to the handle and goes when it closes, hence the deep copy.
    if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc && iccLength > 0)
        info.iccProfile = QByteArray(static_cast<const char *>(icc), qsizetype(iccLength));
    const tdir_t directories = TIFFNumberOfDirectories(tif.get());
    info.imageCount = std::max(1, int(directories));
    return true;
}

QImage decodeTiffCmyk(const QByteArray &data, int index, const QByteArray &iccProfile, QString &error)
{
    MemoryFile file{&data, 0, QString()};
    const TiffHandle tif = openTiff(file);
    // Opening has already read directory 0, so only a later index needs a switch.
    if (!tif || (index > 0 && !TIFFSetDirectory(tif.get(), tdir_t(index)))) {
        error = file.error.isEmpty() ? QStringLiteral("not a readable TIFF file") : file.error;
        return QImage();
    }
    uint32_t width = 0, height = 0;
    uint16_t bits = 8, samples = 1;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    // Checked again here because TiffLayout describes the first directory, while index may name
    // another with a different layout.
    if (!cmykReadByRows(tif.get())) {
        error = QStringLiteral("CMYK layout read through the general TIFF reader");
        return QImage();
    }
    if (!decodedSizeAllowed(width, height, 4, error))
        return QImage();
    const tmsize_t lineSize = TIFFScanlineSize(tif.get());
    // Bytes the loop takes from each row: 1000 pixels of five 16-bit samples need 10000. A shorter
    // scanline would let the copy or the converter read past the end of line.
    const tmsize_t needed = tmsize_t(width) * samples * (bits / 8);
    if (lineSize < needed) {
        error = QStringLiteral("the TIFF rows are shorter than the image");
        return QImage();
    }
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        error = QStringLiteral("not enough memory for a %1 x %2 image").arg(width).arg(height);
        return QImage();
    }
    std::vector<uchar> line(static_cast<size_t>(lineSize));
    // Stays empty for plain four-sample rows, which go to the converter straight from line.
    std::vector<uchar> packed(samples == 4 ? 0 : size_t(width) * 4 * (bits / 8));
    const PixelConverter converter(bits == 16 ? PixelConverter::Input::Cmyk16 : PixelConverter::Input::Cmyk8, iccProfile);
    for (uint32_t y = 0; y < height; ++y) {
        if (DecodeCancel::requested()) {
            error = DecodeCancel::givenUpText();
            return QImage();
        }
        // Rows are asked for strictly from top to bottom, as compressed strips are decoded in
        // sequence. One damaged row discards the whole picture.
        if (TIFFReadScanline(tif.get(), line.data(), y, 0) < 0) {
            error = file.error.isEmpty() ? QStringLiteral("the TIFF image data are damaged") : file.error;
            return QImage();
        }
        const uchar *row = line.data();
        if (samples != 4) {
            // Drop extra samples (alpha, spot colours): keep C, M, Y, K of each pixel.
            const size_t bytes = bits / 8;
            // With five 16-bit samples, pixel 2 moves from byte 20 to byte 16, and its fifth
            // sample is left behind.
            for (uint32_t x = 0; x < width; ++x)
                std::memcpy(&packed[x * 4 * bytes], &line[x * samples * bytes], 4 * bytes);
            row = packed.data();
        }
        converter.convertRow(row, reinterpret_cast<quint32 *>(image.scanLine(int(y))), int(width));
    }
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

} // namespace qz::imageio
