// PNG, TIFF, GIF, BMP and WebP through Qt's image plugins, with the header facts Qt does not
// report (BMP and TIFF resolution, TIFF colour model) read from the data directly. PNG headers and
// pixels are read by our own reading through libpng (PngReader_p.h), into the frames Qt's reader
// makes, and the {PNG} record by our own walk of the chunks (PngChunks_p.h), both within the
// layer's bounds on what a file's chunks inflate: Qt's PNG reader keeps every text of a file.

#include "platform/imageio/ColorManagement_p.h"
#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/PngChunks_p.h"
#include "platform/imageio/PngReader_p.h"
#include "platform/imageio/TiffSupport_p.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace qz::imageio {
namespace {

const char *qtFormatName(FileFormat format)
{
    switch (format) {
    case FileFormat::Png:
        return "png";
    case FileFormat::Tiff:
        return "tiff";
    case FileFormat::Gif:
        return "gif";
    case FileFormat::Bmp:
        return "bmp";
    case FileFormat::WebP:
        return "webp";
    default:
        return "";
    }
}

int depthOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
        return 16;
    default:
        return 8;
    }
}

bool alphaOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_ARGB8565_Premultiplied:
    case QImage::Format_ARGB6666_Premultiplied:
    case QImage::Format_ARGB8555_Premultiplied:
    case QImage::Format_ARGB4444_Premultiplied:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_Alpha8:
        return true;
    default:
        return false;
    }
}

void readBmpResolution(const QByteArray &data, ImageInfo &info)
{
    if (data.size() < 46)
        return;
    const quint32 headerSize = qFromLittleEndian<quint32>(data.constData() + 14);
    if (headerSize < 40)
        return;
    const qint32 x = qFromLittleEndian<qint32>(data.constData() + 38);
    const qint32 y = qFromLittleEndian<qint32>(data.constData() + 42);
    if (x > 0 && y > 0) {
        info.dpiX = x * 0.0254;
        info.dpiY = y * 0.0254;
    }
}

// Qt's BMP and GIF readers return what they got from a file that ends early; these checks find
// such files first.
bool bmpComplete(const QByteArray &data)
{
    if (data.size() < 34)
        return false;
    const quint32 fileSize = qFromLittleEndian<quint32>(data.constData() + 2);
    const quint32 pixelsAt = qFromLittleEndian<quint32>(data.constData() + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(data.constData() + 14);
    if (fileSize > quint32(data.size()) || pixelsAt > quint32(data.size()))
        return false;
    if (headerSize < 40)
        return true;
    const qint64 width = qFromLittleEndian<qint32>(data.constData() + 18);
    const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(data.constData() + 22)));
    const int bits = qFromLittleEndian<quint16>(data.constData() + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data.constData() + 30);
    if (compression != 0 && compression != 3)
        return true;   // run-length data: the reader itself notices the end
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    return qint64(pixelsAt) + rowBytes * height <= qint64(data.size());
}

// What a walk through a GIF's blocks finds: whether the first image's data are all there, and
// whether a frame restores what it covered once shown (its disposal method 3), for which Qt's
// reader keeps a copy of that area.
struct GifBlocks {
    bool firstImageComplete = false;
    bool restoresCovered = false;
};

GifBlocks gifBlocks(const QByteArray &data)
{
    GifBlocks found;
    qsizetype pos = 13;
    if (data.size() < pos)
        return found;
    const auto flags = quint8(data.at(10));
    if (flags & 0x80)
        pos += 3 * (qsizetype(1) << ((flags & 7) + 1));
    const auto skipSubBlocks = [&]() {
        while (pos < data.size()) {
            const int length = quint8(data.at(pos++));
            if (length == 0)
                return true;
            pos += length;
        }
        return false;
    };
    bool firstImage = true;
    while (pos < data.size()) {
        const auto block = quint8(data.at(pos++));
        if (block == 0x21) {   // extension: label, then sub-blocks
            if (pos + 2 < data.size() && quint8(data.at(pos)) == 0xf9 && ((quint8(data.at(pos + 2)) >> 2) & 7) == 3)
                found.restoresCovered = true;
            ++pos;
            if (!skipSubBlocks())
                return found;
        } else if (block == 0x2c) {   // image: descriptor, local table, code size, sub-blocks
            if (pos + 9 > data.size())
                return found;
            const auto imageFlags = quint8(data.at(pos + 8));
            pos += 9;
            if (imageFlags & 0x80)
                pos += 3 * (qsizetype(1) << ((imageFlags & 7) + 1));
            ++pos;
            const bool complete = skipSubBlocks();
            if (firstImage)
                found.firstImageComplete = complete;
            firstImage = false;
            if (!complete)
                return found;
        } else {
            return found;   // the trailer, or data that are no block
        }
    }
    return found;
}

bool gifFirstImageComplete(const QByteArray &data)
{
    return gifBlocks(data).firstImageComplete;
}

// What libwebp holds beside the frame Qt's plug-in decodes into, by the file's chunks: the whole
// picture's ARGB for a lossless image, its alpha plane for a lossy one with transparency, and for
// an animation its canvas besides; a file whose image chunk is not found is counted at the most of
// these.
qint64 webpLibraryBytes(const QByteArray &data, qint64 pixels)
{
    bool lossless = true;
    bool alphaPlane = true;
    bool animation = true;
    if (startsWith(data, "RIFF", 4) && startsWith(data, "WEBP", 4, 8)) {
        bool alphaSeen = false;
        for (qsizetype at = 12; at + 8 <= data.size();) {
            const QByteArray type = data.mid(at, 4);
            const quint32 size = qFromLittleEndian<quint32>(data.constData() + at + 4);
            if (type == "ANIM" || type == "ANMF")
                break;
            if (type == "ALPH")
                alphaSeen = true;
            if (type == "VP8L" || type == "VP8 ") {
                lossless = type == "VP8L";
                alphaPlane = alphaSeen;
                animation = false;
                break;
            }
            at += 8 + qsizetype(size) + (size & 1);
        }
    }
    return (lossless ? 4 * pixels : 0) + (alphaPlane ? pixels : 0) + (animation ? 4 * pixels : 0);
}

// The frame Qt's reader makes, when it does not tell it before it reads: WebP and GIF are read
// into 32-bit frames; any other is counted at 16 bits a channel.
QImage::Format qtFrameFormat(FileFormat format, QImage::Format told)
{
    if (told != QImage::Format_Invalid)
        return told;
    return format == FileFormat::WebP || format == FileFormat::Gif ? QImage::Format_ARGB32 : QImage::Format_RGBA64;
}

// What the library behind Qt's reader holds beside the frame and its rows: a TIFF's strip or tile
// and the reader's state; WebP's copy of the file, which Qt's plug-in reads whole, and its pixels;
// a GIF's copy of the frame for a frame that restores what it covered.
qint64 qtLibraryBytes(FileFormat format, const TiffLayout &tiff, const QByteArray &data, QImage::Format frame,
                      const ImageInfo &info)
{
    constexpr qint64 kTiffReaderState = qint64(1) << 20;
    const qint64 pixels = qint64(info.width) * info.height;
    switch (format) {
    case FileFormat::Tiff:
        return tiff.blockBytes + kTiffReaderState;
    case FileFormat::WebP:
        return data.size() + webpLibraryBytes(data, pixels);
    case FileFormat::Gif:
        return gifBlocks(data).restoresCovered ? frameBytes(info.width, info.height, frame) : 0;
    default:
        return 0;
    }
}

// What a decode through Qt's readers holds at once: the frame in the format the reader makes and
// the rows its library decodes through, beside what that library holds (qtLibraryBytes); a CMYK
// TIFF read by rows is converted row by row into an RGB frame.
qint64 qtDecodeCost(FileFormat format, const TiffLayout &tiff, const QByteArray &data, QImage::Format frameFormat,
                    const ImageInfo &info)
{
    const qint64 width = info.width;
    const qint64 height = info.height;
    if (format == FileFormat::Tiff && tiff.cmykByRows)
        return frameBytes(width, height, QImage::Format_RGB32) + width * 8 * 2;
    const QImage::Format counted = qtFrameFormat(format, frameFormat);
    const qint64 frame = frameBytes(width, height, counted);
    // The rows the library decodes into before they reach the frame: a few of them, at most 16
    // bits a sample and four samples a pixel.
    const qint64 rows = 4 * width * 8;
    return frame + rows + qtLibraryBytes(format, tiff, data, counted, info);
}

// The data as a device of its own, not a QBuffer (whose memory Qt's TIFF reader maps and reads
// without asking): the readers take the data as they decode (TIFF strips, GIF frames), and a read
// once the thread's decode is cancelled fails, which ends the decode there.
class GiveUpDevice final : public QIODevice
{
public:
    explicit GiveUpDevice(const QByteArray &data)
        : m_data(data)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_data.size(); }

protected:
    qint64 readData(char *out, qint64 most) override
    {
        if (DecodeCancel::requested()) {
            setErrorString(DecodeCancel::givenUpText());
            return -1;
        }
        const qint64 n = std::min(most, qint64(m_data.size()) - pos());
        if (n <= 0)
            return 0;
        std::memcpy(out, m_data.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray &m_data;
};

class QtDecoder : public ImageDecoder
{
public:
    QtDecoder(const QByteArray &data, FileFormat format)
        : data(data)
        , format(format)
    {
    }

    bool readInfo(ImageInfo &info, QString &error) override
    {
        if (format == FileFormat::Png)
            return readPngInfo(info, error);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, qtFormatName(format));
        reader.setAutoTransform(false);
        if (!reader.canRead()) {
            error = QStringLiteral("the image data cannot be read (%1)").arg(reader.errorString());
            return false;
        }
        // Qt's TIFF reader counts its directories through a second libtiff handle on the same
        // device, which starts reading wherever the device then is: once the header has been read
        // that is past the file's start, and the count fails on a header of garbage (a libtiff
        // error, and one image only). Asked first, while the device is still at the start, it works.
        info.imageCount = std::max(1, reader.imageCount());
        const QSize size = reader.size();
        const QImage::Format pixelFormat = reader.imageFormat();
        info.width = size.width();
        info.height = size.height();
        info.depth = depthOf(pixelFormat);
        info.hasAlpha = alphaOf(pixelFormat);
        info.colorModel = pixelFormat == QImage::Format_Grayscale8 || pixelFormat == QImage::Format_Grayscale16
                              ? qz::kCGImagePropertyColorModelGray
                              : qz::kCGImagePropertyColorModelRGB;
        switch (format) {
        case FileFormat::Bmp:
            readBmpResolution(data, info);
            break;
        case FileFormat::Gif: {
            QVariantMap gif;
            gif.insert(kCGImagePropertyGIFLoopCount, reader.loopCount() < 0 ? 0 : reader.loopCount());
            if (data.size() > 10)
                gif.insert(kCGImagePropertyGIFHasGlobalColorMap, (quint8(data.at(10)) & 0x80) != 0);
            info.formatRecord = kCGImagePropertyGIFDictionary;
            info.formatProperties = gif;
            break;
        }
        case FileFormat::Tiff: {
            ImageInfo tiff;
            if (readTiffInfo(data, tiff, tiffLayout, error)) {
                info.width = tiff.width;
                info.height = tiff.height;
                info.depth = tiff.depth;
                info.hasAlpha = tiff.hasAlpha;
                info.colorModel = tiff.colorModel;
                info.dpiX = tiff.dpiX;
                info.dpiY = tiff.dpiY;
                info.iccProfile = tiff.iccProfile;
                info.imageCount = tiff.imageCount;
            }
            break;
        }
        default:
            break;
        }
        if (info.width <= 0 || info.height <= 0) {
            // The TIFF reader's own reason, when it gave one, says more.
            if (error.isEmpty())
                error = QStringLiteral("the image has no size");
            return false;
        }
        iccProfile = info.iccProfile;
        frameFormat = pixelFormat;
        pictureSize = QSize(info.width, info.height);
        return true;
    }

    qint64 decodeCost(int index, int minLongSide, const ImageInfo &info) const override
    {
        Q_UNUSED(index)
        Q_UNUSED(minLongSide)
        return qtDecodeCost(format, tiffLayout, data, frameFormat, info);
    }

    // The reader's own format (a CMYK TIFF becomes RGB32); one it does not tell counted as the
    // decode counts it.
    QImage::Format decodedFormat(int index, const ImageInfo &info) const override
    {
        Q_UNUSED(index)
        Q_UNUSED(info)
        if (format == FileFormat::Tiff && tiffLayout.separated)
            return QImage::Format_RGB32;
        return qtFrameFormat(format, frameFormat);
    }

    QImage decode(int index, int minLongSide, QString &error) override
    {
        Q_UNUSED(minLongSide)
        if (format == FileFormat::Tiff && tiffLayout.cmykByRows) {
            QString cmykError;
            QImage image = decodeTiffCmyk(data, index, iccProfile, cmykError);
            if (!image.isNull())
                return image;
        }
        if (format == FileFormat::Png && index == 0) {
            // Our own reading through libpng: a decode given up says nothing, a damaged file's
            // fault is the error's text.
            ImageInfo sized;
            sized.width = pictureSize.width();
            sized.height = pictureSize.height();
            if (!decodeCostAllowed(sized.width, sized.height, qtDecodeCost(format, TiffLayout(), data, frameFormat, sized),
                                   QString(), error))
                return QImage();
            return decodePng(data, error);
        }
        if ((format == FileFormat::Bmp && !bmpComplete(data)) || (format == FileFormat::Gif && !gifFirstImageComplete(data))) {
            error = QStringLiteral("the image data end before the image does");
            return QImage();
        }
        GiveUpDevice device(data);
        QImageReader reader(&device, qtFormatName(format));
        reader.setAutoTransform(false);
        // A later page is chosen before the header is read, for the reason readInfo() counts the
        // pages first: Qt's TIFF reader counts them again for the jump. The size below is then
        // the chosen page's.
        if (index > 0 && !reader.jumpToImage(index)) {
            error = DecodeCancel::requested() ? DecodeCancel::givenUpText() : QStringLiteral("the file has no image %1").arg(index);
            return QImage();
        }
        const QSize size = reader.size();
        if (size.isValid()) {
            ImageInfo sized;
            sized.width = size.width();
            sized.height = size.height();
            // What Qt's reader itself holds, also for a CMYK TIFF whose reading by rows failed above.
            TiffLayout byQt = tiffLayout;
            byQt.cmykByRows = false;
            if (!decodeCostAllowed(size.width(), size.height(), qtDecodeCost(format, byQt, data, reader.imageFormat(), sized),
                                   QString(), error))
                return QImage();
        }
        // The reads stop a decode given up while it runs, but a TIFF strip is read whole before
        // it is decoded: a picture nobody wants any more is given up before and after as well.
        if (DecodeCancel::requested()) {
            error = DecodeCancel::givenUpText();
            return QImage();
        }
        QImage image = reader.read();
        if (image.isNull() || DecodeCancel::requested()) {
            error = DecodeCancel::requested()
                        ? DecodeCancel::givenUpText()
                        : QStringLiteral("the image data cannot be decoded (%1)").arg(reader.errorString());
            return QImage();
        }
        return image;
    }

private:
    // A PNG's header through our own reading, without Qt's reader.
    bool readPngInfo(ImageInfo &info, QString &error)
    {
        PngHeader header;
        if (!readPngHeader(data, header, error))
            return false;
        const PngRecord record = readPngRecord(data);
        info.width = header.width;
        info.height = header.height;
        info.depth = header.depth;
        info.hasAlpha = header.hasAlpha;
        info.colorModel = header.grey ? qz::kCGImagePropertyColorModelGray : qz::kCGImagePropertyColorModelRGB;
        info.dpiX = record.dpiX;
        info.dpiY = record.dpiY;
        info.formatRecord = kCGImagePropertyPNGDictionary;
        info.formatProperties = record.properties;
        if (info.width <= 0 || info.height <= 0) {
            error = QStringLiteral("the image has no size");
            return false;
        }
        frameFormat = header.format;
        pictureSize = QSize(info.width, info.height);
        return true;
    }

    QByteArray data;
    FileFormat format;
    TiffLayout tiffLayout;
    QByteArray iccProfile;
    QImage::Format frameFormat = QImage::Format_Invalid;
    QSize pictureSize;
};

} // namespace

std::unique_ptr<ImageDecoder> createQtDecoder(const QByteArray &data, FileFormat format)
{
    return std::make_unique<QtDecoder>(data, format);
}

bool encodeWithQt(const QImage &source, const char *format, const EncodeOptions &options, QByteArray &out,
                  QString &error)
{
    if (source.isNull()) {
        error = QStringLiteral("no image to encode");
        return false;
    }
    // A view on the pixels without the source's texts; Qt writes texts it finds on the image.
    QImage image(source.constBits(), source.width(), source.height(), source.bytesPerLine(), source.format());
    if (source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono
        || source.format() == QImage::Format_MonoLSB)
        image.setColorTable(source.colorTable());
    if (options.writeProfile)
        image.setColorSpace(source.colorSpace());
    if (options.dpiX > 0 && options.dpiY > 0) {
        image.setDotsPerMeterX(int(std::lround(options.dpiX / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(options.dpiY / 0.0254)));
    } else {
        image.setDotsPerMeterX(source.dotsPerMeterX());
        image.setDotsPerMeterY(source.dotsPerMeterY());
    }
    if (qstrcmp(format, "png") == 0) {
        static const QHash<QString, QString> keywords{
            {kCGImagePropertyPNGTitle, QStringLiteral("Title")},
            {kCGImagePropertyPNGAuthor, QStringLiteral("Author")},
            {kCGImagePropertyPNGDescription, QStringLiteral("Description")},
            {kCGImagePropertyPNGCopyright, QStringLiteral("Copyright")},
            {kCGImagePropertyPNGCreationTime, QStringLiteral("Creation Time")},
            {kCGImagePropertyPNGSoftware, QStringLiteral("Software")},
            {kCGImagePropertyPNGDisclaimer, QStringLiteral("Disclaimer")},
            {kCGImagePropertyPNGWarning, QStringLiteral("Warning")},
            {kCGImagePropertyPNGSource, QStringLiteral("Source")},
            {kCGImagePropertyPNGComment, QStringLiteral("Comment")},
        };
        for (auto it = options.pngText.cbegin(); it != options.pngText.cend(); ++it) {
            const QString keyword = keywords.value(it.key());
            if (!keyword.isEmpty() && it.value().typeId() == QMetaType::QString)
                image.setText(keyword, it.value().toString());
        }
    }
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "tiff") == 0)
        writer.setCompression(options.lzwCompression ? 1 : 0);
    if (!writer.write(image)) {
        error = QStringLiteral("the image could not be encoded (%1)").arg(writer.errorString());
        return false;
    }
    return true;
}

} // namespace qz::imageio
