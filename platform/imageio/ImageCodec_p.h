#pragma once

// The decoders and encoders behind ImageSource and ImageDestination, one per file format.
// Private to platform/imageio.

#include "platform/imageio/ImagePropertyKeys.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace qz::imageio {

enum class FileFormat { Unknown, Jpeg, Png, Tiff, Gif, Bmp, WebP, Heif, Jpeg2000, Psd, Raw };

// The format of encoded data by its first bytes; `typeHint` (a type identifier from the file
// name) decides between TIFF and the camera raw formats built on TIFF.
FileFormat detectFormat(const QByteArray &data, const QString &typeHint);

// What a decoder learns from the file's header without decoding pixels.
struct ImageInfo {
    int width = 0;
    int height = 0;
    int depth = 8;              // bits per channel
    bool hasAlpha = false;
    QString colorModel;         // "RGB", "Gray", "CMYK", "Lab"
    QByteArray iccProfile;      // when the decoder reads it itself
    int imageCount = 1;
    double dpiX = 0;            // 0: the file says nothing
    double dpiY = 0;
    int orientation = 0;        // set when the decoder knows better than the EXIF (0: use the EXIF)
    QString typeIdentifier;     // set when the decoder knows it more precisely than detection
    QString formatRecord;       // "{JFIF}", "{PNG}", "{GIF}", or empty
    QVariantMap formatProperties;
};

class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;
    // Reads the header; false with a message when the data are not a readable image.
    [[nodiscard]] virtual bool readInfo(ImageInfo &info, QString &error) = 0;
    // Decodes image `index`. With minLongSide > 0 the decoder may decode at a reduced size whose
    // longer side is still at least minLongSide (DCT scaling, resolution levels, half-size raw);
    // the caller scales the rest of the way. A null image with a message on failure.
    virtual QImage decode(int index, int minLongSide, QString &error) = 0;
    // The size decode() gives for the same arguments, from the header alone: the stored size
    // unless the decoder reduces (formats that reduce in steps it cannot tell here answer the
    // stored size, which is never less).
    virtual QSize decodedSize(int index, int minLongSide, const ImageInfo &info) const
    {
        Q_UNUSED(index)
        Q_UNUSED(minLongSide)
        return QSize(info.width, info.height);
    }
    // The pixel format decode() gives, from the header alone. By default by the depth, the colour
    // model and the alpha: RGB32 or ARGB32, Grayscale8, and RGBX64, RGBA64 or Grayscale16 past 8
    // bits (a grey picture with alpha as colour).
    virtual QImage::Format decodedFormat(int index, const ImageInfo &info) const
    {
        Q_UNUSED(index)
        const bool grey = info.colorModel == kCGImagePropertyColorModelGray && !info.hasAlpha;
        if (info.depth > 8)
            return grey ? QImage::Format_Grayscale16 : (info.hasAlpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
        return grey ? QImage::Format_Grayscale8 : (info.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    // The bytes decode() holds at once for the same arguments, from the header alone: the frame
    // it returns and the buffers of its library (coefficients, sample planes, rows), never less
    // than they take. The decode of a picture whose cost is past kMaxDecodedBytes is refused
    // before anything is allocated. By default the frame at the decoded size and depth.
    virtual qint64 decodeCost(int index, int minLongSide, const ImageInfo &info) const
    {
        const QSize size = decodedSize(index, minLongSide, info);
        return qint64(size.width()) * size.height() * (info.depth > 8 ? 8 : 4);
    }
    // What the last decode() reported about damaged data it decoded anyway; empty when nothing.
    virtual QString warning() const { return QString(); }
    // A preview the format holds besides its EXIF thumbnail (the JPEG preview of a raw file, a
    // HEIF thumbnail image), null when there is none.
    virtual QImage embeddedPreview(int minLongSide) { Q_UNUSED(minLongSide); return QImage(); }
    // For containers the metadata library does not read itself: the EXIF (TIFF-structured, from
    // its byte-order mark on) and the XMP packet. False when the decoder leaves metadata to the
    // library.
    virtual bool metadataBlocks(QByteArray &exifTiff, QByteArray &xmp)
    {
        Q_UNUSED(exifTiff)
        Q_UNUSED(xmp)
        return false;
    }
};

std::unique_ptr<ImageDecoder> createDecoder(FileFormat format, const QByteArray &data);

// Options every encoder reads from the properties dictionary.
struct EncodeOptions {
    double quality = -1;        // 0..1, negative: the format's default
    bool progressive = false;   // JPEG
    bool fullChroma = false;    // JPEG: 4:4:4 instead of 4:2:0
    bool lzwCompression = false;// TIFF
    double dpiX = 0;            // 0: not given
    double dpiY = 0;
    bool writeProfile = true;   // embed the image's ICC profile
    int orientation = 1;        // HEIC: stored as the container's rotation and mirroring
    QVariantMap pngText;        // {PNG} texts
};

// Each encoder answers the file bytes, or false with a message.
[[nodiscard]] bool encodeJpeg(const QImage &image, const EncodeOptions &options, QByteArray &out, QString &error);
[[nodiscard]] bool encodeWithQt(const QImage &image, const char *format, const EncodeOptions &options, QByteArray &out,
                  QString &error);
[[nodiscard]] bool encodeJpeg2000(const QImage &image, const EncodeOptions &options, QByteArray &out, QString &error);
[[nodiscard]] bool encodeHeif(const QImage &image, const EncodeOptions &options, const QByteArray &exifTiff,
                const QByteArray &xmpPacket, QByteArray &out, QString &error);
[[nodiscard]] bool encodePsd(const QImage &image, const EncodeOptions &options, QByteArray &out, QString &error);
[[nodiscard]] bool encodePict(const QImage &image, const EncodeOptions &options, QByteArray &out, QString &error);

// JPEG decoding for other readers (EXIF thumbnails, raw previews), at reduced size when asked.
QImage decodeJpegData(const QByteArray &data, int minLongSide, QString &error);

// Decoder constructors, one per source file.
std::unique_ptr<ImageDecoder> createJpegDecoder(const QByteArray &data);
std::unique_ptr<ImageDecoder> createQtDecoder(const QByteArray &data, FileFormat format);
std::unique_ptr<ImageDecoder> createHeifDecoder(const QByteArray &data);
std::unique_ptr<ImageDecoder> createJpeg2000Decoder(const QByteArray &data);
std::unique_ptr<ImageDecoder> createPsdDecoder(const QByteArray &data);
std::unique_ptr<ImageDecoder> createRawDecoder(const QByteArray &data);

} // namespace qz::imageio
