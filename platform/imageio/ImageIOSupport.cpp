/*
 * Sets up the libraries behind the image layer and holds helpers its code shares. initLibraries()
 * runs its setup once per process and routes the messages of lcms2 and libtiff to the log. The
 * other functions keep no state: they check sizes and memory against fixed limits, compute frame
 * sizes, turn and scale images, and compare signatures. The two checks fill the error text only
 * when they refuse.
 */
#include "platform/imageio/ImageIOSupport_p.h"

#include "platform/core/DebugLog.h"
#include "platform/imageio/Exiv2Metadata_p.h"
#include "platform/imageio/FrameScaling.h"
#include "platform/imageio/ImageIOLog.h"

#include <QImageReader>
#include <QTransform>

#include <lcms2.h>
#include <libheif/heif.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace qz::imageio {
namespace {

void lcmsLog(cmsContext, cmsUInt32Number code, const char *text)
{
    QZ_LOG_IF(DebugMetadata, lcImageIO) << "colour management:" << code << QString::fromUtf8(text);
}

// Messages of libtiff outside our own reader (Qt's TIFF plug-in probes every file it is given)
// go to the log, not to standard error.
void tiffLog(const char *kind, const char *module, const char *format, va_list args)
{
    // vsnprintf cuts a longer message to 511 characters and ends it with a zero, so the buffer
    // cannot overflow.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    QZ_LOG_IF(DebugGeneral, lcImageIO) << "TIFF" << kind << (module ? module : "") << QString::fromLocal8Bit(text);
}

// libtiff passes no severity to its handlers, so errors and warnings each have a handler that adds
// the word.
void tiffError(const char *module, const char *format, va_list args)
{
    tiffLog("error", module, format, args);
}

void tiffWarning(const char *module, const char *format, va_list args)
{
    tiffLog("warning", module, format, args);
}

} // namespace

// May be called from several threads and as often as needed: call_once lets the first caller do
// the work while others wait for it to finish. The handlers it installs apply to the whole
// process.
void initLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        initExiv2();
        heif_init(nullptr);
        cmsSetLogErrorHandler(lcmsLog);
        TIFFSetErrorHandler(tiffError);
        TIFFSetWarningHandler(tiffWarning);
        // Qt's readers refuse images above 256 MB by default; photographs of 60 megapixels and
        // more at 16 bits per channel are larger than that.
        if (QImageReader::allocationLimit() < int(kMaxDecodedBytes >> 20))
            QImageReader::setAllocationLimit(int(kMaxDecodedBytes >> 20));
    });
}

bool decodedSizeAllowed(qint64 width, qint64 height, int bytesPerPixel, QString &error)
{
    if (width <= 0 || height <= 0) {
        error = QStringLiteral("the image has no pixels (%1 x %2)").arg(width).arg(height);
        return false;
    }
    // The sides are tested first, so a header stating huge ones is refused before the
    // multiplication is evaluated.
    if (width > kMaxSide || height > kMaxSide || width * height * bytesPerPixel > kMaxDecodedBytes) {
        error = QStringLiteral("the image is too large to decode (%1 x %2)").arg(width).arg(height);
        return false;
    }
    return true;
}

// The bytes are the caller's own estimate and are not checked against the size. The text in what
// is placed directly after the dimensions, inside the parentheses, so it must bring its own
// separator.
bool decodeCostAllowed(qint64 width, qint64 height, qint64 bytes, const QString &what, QString &error)
{
    if (width <= 0 || height <= 0) {
        error = QStringLiteral("the image has no pixels (%1 x %2)").arg(width).arg(height);
        return false;
    }
    if (width > kMaxSide || height > kMaxSide) {
        error = QStringLiteral("the image is too large to decode (%1 x %2%3)").arg(width).arg(height).arg(what);
        return false;
    }
    if (bytes > kMaxDecodedBytes) {
        // In whole megabytes, rounded up: a picture just past the limit does not read as at it.
        error = QStringLiteral("the image is too large to decode (%1 x %2%3): it needs %4 MB of memory, more than %5 MB")
                    .arg(width)
                    .arg(height)
                    .arg(what)
                    .arg((bytes + (qint64(1) << 20) - 1) >> 20)
                    .arg(kMaxDecodedBytes >> 20);
        return false;
    }
    return true;
}

qint64 frameBytes(qint64 width, qint64 height, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows of a QImage are padded to 32 bits. Five pixels of 24 bits are 120 bits, which rounds up
    // to 4 words or 16 bytes.
    const qint64 line = (width * depth + 31) / 32 * 4;
    return line * height;
}

// Applies an EXIF orientation to the pixels; 1 and values outside 1 to 8 give the image unchanged.
// Orientations 5 to 8 swap width and height.
QImage orientedImage(const QImage &image, int orientation)
{
    if (image.isNull() || orientation <= 1 || orientation > 8)
        return image;
    QTransform rotate90;
    rotate90.rotate(90);
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
        // Turning clockwise and then mirroring left to right moves the pixel at (x, y) to (y, x),
        // a flip about the main diagonal. Orientation 7 mirrors top to bottom instead, which flips
        // about the other diagonal.
        return image.transformed(rotate90).mirrored(true, false);
    case 6:
        return image.transformed(rotate90);
    case 7:
        return image.transformed(rotate90).mirrored(false, true);
    case 8: {
        QTransform rotate270;
        rotate270.rotate(270);
        return image.transformed(rotate270);
    }
    default:
        return image;
    }
}

// Only shrinks: a limit of 0 or less, or one the long side already meets, gives the size back.
// 6000 x 4000 with a limit of 1500 gives 1500 x 1000.
QSize sizeWithinMaxPixelSize(const QSize &size, int maxPixelSize)
{
    const int longSide = qMax(size.width(), size.height());
    if (maxPixelSize <= 0 || longSide <= maxPixelSize)
        return size;
    const double scale = double(maxPixelSize) / longSide;
    // A very thin picture would round to nothing: 5000 x 2 limited to 100 gives a height of 0.04,
    // which is raised to 1.
    return QSize(qMax(1, qRound(size.width() * scale)), qMax(1, qRound(size.height() * scale)));
}

QImage scaledToMaxPixelSize(QImage image, int maxPixelSize)
{
    if (image.isNull())
        return image;
    const QSize size = sizeWithinMaxPixelSize(image.size(), maxPixelSize);
    // Equal sizes skip the resampling and keep the pixels as they are.
    return size == image.size() ? image : scaledFrame(std::move(image), size);
}

bool startsWith(const QByteArray &data, const char *bytes, int length, int offset)
{
    // Must come before the comparison, which would otherwise read past the end of short data.
    if (data.size() < offset + length)
        return false;
    return memcmp(data.constData() + offset, bytes, size_t(length)) == 0;
}

} // namespace qz::imageio
