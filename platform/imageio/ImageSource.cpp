/*
 * Opens an image file or a block of bytes, finds its format, and hands out properties, pixels and
 * thumbnails through a decoder made for that format. Both create functions store the bytes with a
 * type hint and run Private::open(), which reads the header. The metadata and the properties of
 * the first image are worked out when first asked for and then kept, while pixels are decoded anew
 * on each call. A failed decode gives a null image and leaves its reason in errorString(). After
 * releaseData() the kept answers remain, but nothing more can be decoded.
 */
#include "platform/imageio/ImageSource.h"

#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImageIOLog.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/DebugLog.h"
#include "platform/imageio/ColorManagement_p.h"
#include "platform/imageio/Exiv2Metadata_p.h"
#include "platform/imageio/FrameScaling.h"
#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/MetadataLimits_p.h"
#include "platform/types/TypeIdentifiers.h"

#include <QColorSpace>
#include <QFileInfo>

#include <optional>

namespace qz {

using namespace imageio;

namespace {

// Names a type from the detected format, for files whose decoder gave none or could not read the
// header. The hint matters only for camera raw files; an unknown format gives an empty text.
QString typeForFormat(FileFormat format, const QByteArray &data, const QString &hint)
{
    switch (format) {
    case FileFormat::Jpeg:
        return kUTTypeJPEG;
    case FileFormat::Png:
        return kUTTypePNG;
    case FileFormat::Tiff:
        return kUTTypeTIFF;
    case FileFormat::Gif:
        return kUTTypeGIF;
    case FileFormat::Bmp:
        return kUTTypeBMP;
    case FileFormat::WebP:
        return kUTTypeWebP;
    case FileFormat::Jpeg2000:
        return kUTTypeJPEG2000;
    case FileFormat::Psd:
        return kUTTypePhotoshopImage;
    case FileFormat::Heif: {
        // The four bytes after the box size and "ftyp" are the major brand. The two general
        // brands, which do not tell the codec, give HEIF; others, and data too short to hold one,
        // give HEIC.
        const QByteArray brand = data.mid(8, 4);
        return brand == "mif1" || brand == "msf1" ? kUTTypeHEIF : kUTTypeHEIC;
    }
    case FileFormat::Raw: {
        // A hint for one particular raw type is more exact than the signatures and wins. The
        // general raw type as a hint tells nothing new, so the bytes are tried.
        if (types::conformsTo(hint, kUTTypeCameraRawImage) && hint != kUTTypeCameraRawImage)
            return hint;
        struct Signature {
            const char *bytes;
            int length;
            int offset;
            const char *type;
        };
        // Each length is written out because two of the signatures contain a zero byte, at which
        // counting the characters would stop. The first match decides; without one the general raw
        // type is returned.
        static const Signature signatures[] = {
            {"CR", 2, 8, "com.canon.cr2-raw-image"},
            {"crx ", 4, 8, "com.canon.cr3-raw-image"},
            {"HEAPCCDR", 8, 6, "com.canon.crw-raw-image"},
            {"FUJIFILMCCD-RAW", 15, 0, "com.fuji.raw-image"},
            {"\x00MRM", 4, 0, "com.konicaminolta.raw-image"},
            {"FOVb", 4, 0, "com.sigma.raw-image"},
            {"IIRO", 4, 0, "com.olympus.raw-image"},
            {"IIRS", 4, 0, "com.olympus.raw-image"},
            {"IIU\x00", 4, 0, "com.panasonic.rw2-raw-image"},
        };
        for (const Signature &s : signatures) {
            if (startsWith(data, s.bytes, s.length, s.offset))
                return QString::fromLatin1(s.type);
        }
        return kUTTypeCameraRawImage;
    }
    case FileFormat::Unknown:
        break;
    }
    return QString();
}

QString typeHintForPath(const QString &path)
{
    return types::typeForExtension(QFileInfo(path).suffix(), kUTTypeImage);
}

} // namespace

// State shared by the public methods. Members that const methods fill on demand or report through
// are mutable and have no lock, so one source must not be used from two threads at once, const
// calls included. info counts only while infoOk is true; decoder is null for an unknown format and
// after releaseData().
struct ImageSource::Private {
    QString path;
    QByteArray data;
    qint64 fileSize = 0;   // the data's size, kept once they are given back
    QString typeHint;
    FileFormat format = FileFormat::Unknown;
    QString type;
    Status status = Status::UnknownType;
    mutable QString error;
    mutable QString warning;
    std::unique_ptr<ImageDecoder> decoder;
    ImageInfo info;
    bool infoOk = false;
    // Once engaged, the metadata have been looked for, even if none were found, so a failed read
    // is not repeated.
    mutable std::optional<MetadataSet> metadata;
    mutable QByteArray metadataProfile;
    mutable std::optional<QVariantMap> properties;

    // Runs once, after path, data and typeHint are set. It returns nothing: an unknown format or
    // an unreadable header shows in status and error, and infoOk stays false, which the other
    // methods check first.
    void open()
    {
        initLibraries();
        fileSize = data.size();
        format = detectFormat(data, typeHint);
        decoder = createDecoder(format, data);
        if (!decoder) {
            status = Status::UnknownType;
            error = data.isEmpty() ? QStringLiteral("the file is empty") : QStringLiteral("the data are no image this program reads");
            return;
        }
        QString message;
        try {
            infoOk = decoder->readInfo(info, message);
        } catch (const std::exception &e) {
            infoOk = false;
            message = QString::fromUtf8(e.what());
        }
        if (!infoOk) {
            status = Status::InvalidData;
            error = message.isEmpty() ? QStringLiteral("the data are damaged") : message;
            type = typeForFormat(format, data, typeHint);
            return;
        }
        status = Status::Complete;
        type = info.typeIdentifier.isEmpty() ? typeForFormat(format, data, typeHint) : info.typeIdentifier;
        keepProfileWithinLimits(info.iccProfile);
    }

    // A profile past the layer's bound is not kept: the picture is read as if it had none.
    void keepProfileWithinLimits(QByteArray &profile) const
    {
        if (!profile.isEmpty() && !profileWithinLimits(profile)) {
            QZ_LOG_IF(DebugMetadata, lcImageIO) << "the ICC profile of" << path << "is left out:" << profile.size() << "bytes";
            profile.clear();
        }
    }

    // Reads the metadata on first use. Blocks handed over by the decoder come first; otherwise the
    // whole file is parsed, except for BMP and GIF. Only that second way fills metadataProfile. A
    // failed read is logged, and the set is used as it stands.
    const MetadataSet &metadataSet() const
    {
        if (!metadata) {
            metadata.emplace();
            QString message;
            QByteArray exifBlock, xmpBlock;
            if (decoder && decoder->metadataBlocks(exifBlock, xmpBlock)) {
                readMetadataBlocks(exifBlock, xmpBlock, *metadata);
            } else if (format != FileFormat::Bmp && format != FileFormat::Gif
                       && !readMetadata(data, *metadata, &metadataProfile, message)) {
                QZ_LOG_IF(DebugMetadata, lcImageIO) << "image metadata of" << path << "not read:" << message;
            }
            keepProfileWithinLimits(metadataProfile);
            if (format == FileFormat::Jpeg)
                readJpegSourceBlocks(data, *metadata);
        }
        return *metadata;
    }

    QByteArray iccProfile() const
    {
        if (!info.iccProfile.isEmpty())
            return info.iccProfile;
        // Called for its side effect: it fills metadataProfile, which is still empty if nobody has
        // asked for the metadata yet.
        metadataSet();
        return metadataProfile;
    }

    int orientation() const
    {
        if (info.orientation > 0)
            return info.orientation;
        const QVariant v = properties0().value(kCGImagePropertyOrientation);
        const int o = v.toInt();
        return o >= 1 && o <= 8 ? o : 1;
    }

    // Built once and kept. buildProperties() must not call this method or orientation():
    // properties is still empty while it runs, and the calls would go round without end.
    const QVariantMap &properties0() const
    {
        if (!properties)
            properties = buildProperties();
        return *properties;
    }

    // The order decides: metadata entries go in first, then the decoder's facts replace those with
    // the same key, because insert() overwrites. If the mapping throws half way, what it had put
    // in by then stays.
    QVariantMap buildProperties() const
    {
        QVariantMap p;
        if (!infoOk)
            return p;
        const MetadataSet &set = metadataSet();
        try {
            metadataToProperties(set, p);
        } catch (...) {
            QZ_LOG(lcImageIO) << "image metadata of" << path << "could not be mapped";
        }
        p.insert(kCGImagePropertyPixelWidth, info.width);
        p.insert(kCGImagePropertyPixelHeight, info.height);
        p.insert(kCGImagePropertyDepth, info.depth);
        p.insert(kCGImagePropertyHasAlpha, info.hasAlpha);
        if (!info.colorModel.isEmpty())
            p.insert(kCGImagePropertyColorModel, info.colorModel);
        const QByteArray icc = iccProfile();
        const QString profileName = iccProfileDescription(icc);
        if (!profileName.isEmpty())
            p.insert(kCGImagePropertyProfileName, profileName);

        double dpiX = info.dpiX;
        double dpiY = info.dpiY;
        if (dpiX <= 0 || dpiY <= 0) {
            const QVariantMap tiff = p.value(kCGImagePropertyTIFFDictionary).toMap();
            const int unit = tiff.value(kCGImagePropertyTIFFResolutionUnit, 2).toInt();
            // Converts to dots per inch: 100 dots per centimetre become 254. An unknown unit gives
            // 0 and so ends in the 72 below.
            const double factor = unit == 3 ? 2.54 : (unit == 2 ? 1.0 : 0.0);
            dpiX = tiff.value(kCGImagePropertyTIFFXResolution).toDouble() * factor;
            dpiY = tiff.value(kCGImagePropertyTIFFYResolution).toDouble() * factor;
        }
        if (dpiX <= 0 || dpiY <= 0)
            dpiX = dpiY = 72.0;
        p.insert(kCGImagePropertyDPIWidth, dpiX);
        p.insert(kCGImagePropertyDPIHeight, dpiY);

        if (info.orientation > 0) {
            // The decoder knows how its pixels are stored better than the EXIF does.
            p.insert(kCGImagePropertyOrientation, info.orientation);
            if (p.contains(kCGImagePropertyTIFFDictionary)) {
                QVariantMap tiff = p.value(kCGImagePropertyTIFFDictionary).toMap();
                tiff.insert(kCGImagePropertyTIFFOrientation, info.orientation);
                p.insert(kCGImagePropertyTIFFDictionary, tiff);
            }
        }
        // Replaces a record of the same name from the metadata as a whole; the two are not merged.
        if (!info.formatRecord.isEmpty() && !info.formatProperties.isEmpty())
            p.insert(info.formatRecord, info.formatProperties);
        const QByteArray carrier = encodeCarrier(set);
        if (!carrier.isEmpty())
            p.insert(kQzImagePropertySourceMetadata, carrier);
        return p;
    }

    // Decodes one image; a minLongSide of 0 asks for the full size. A failure gives a null image
    // with the text in error. Success clears error, while warning holds what the decoder said of
    // this decode.
    QImage decode(int index, int minLongSide) const
    {
        if (!infoOk)
            return QImage();   // error tells why the data could not be opened
        if (index < 0 || index >= info.imageCount) {
            error = QStringLiteral("the file has no image %1").arg(index);
            return QImage();
        }
        if (!decoder) {
            error = QStringLiteral("the image data are no longer held");
            return QImage();
        }
        QString message;
        QImage image;
        warning.clear();
        try {
            image = decoder->decode(index, minLongSide, message);
            warning = decoder->warning();
        } catch (const std::exception &e) {
            image = QImage();
            message = QString::fromUtf8(e.what());
        } catch (...) {
            image = QImage();
            message = QStringLiteral("the decoder failed");
        }
        if (image.isNull()) {
            error = message.isEmpty() ? QStringLiteral("the image cannot be decoded") : message;
            return QImage();
        }
        // A colour space the decoder set is kept. Other frames get the file's profile applied
        // here, except those of JPEG and raw files, which are passed on as decoded.
        if (!image.colorSpace().isValid() && format != FileFormat::Jpeg && format != FileFormat::Raw)
            applyEmbeddedProfile(image, iccProfile());
        if (info.dpiX > 0 && info.dpiY > 0 && minLongSide <= 0) {
            // QImage counts dots per metre: 300 dpi / 0.0254 is 11811.02, stored as 11811. This is
            // done for full-size decodes only, as the file's resolution does not fit a frame with
            // fewer pixels.
            image.setDotsPerMeterX(int(std::lround(info.dpiX / 0.0254)));
            image.setDotsPerMeterY(int(std::lround(info.dpiY / 0.0254)));
        }
        error.clear();
        return image;
    }
};

ImageSource::ImageSource()
    : d(std::make_unique<Private>())
{
}

// Defined here because std::unique_ptr needs the complete Private to delete it.
ImageSource::~ImageSource() = default;

// Returns null only when the file cannot be read. Unknown or damaged contents still give a source,
// whose status() tells. error gets the message with the path, reason the cause alone; either may
// be null.
std::unique_ptr<ImageSource> ImageSource::createWithFile(const QString &path, QString *error, QString *reason)
{
    // Only a regular file is read, and only the bytes it held when it was opened: an input may
    // have been swapped for a pipe or a device since it was listed.
    QString why;
    std::optional<QByteArray> data = files::readRegularFile(path, files::kPictureFileCap, &why);
    if (!data) {
        if (error)
            *error = QStringLiteral("%1 cannot be opened: %2").arg(path, why);
        if (reason)
            *reason = why;
        return nullptr;
    }
    std::unique_ptr<ImageSource> source(new ImageSource);
    source->d->path = path;
    source->d->data = std::move(*data);
    source->d->typeHint = typeHintForPath(path);
    source->d->open();
    return source;
}

std::unique_ptr<ImageSource> ImageSource::createWithData(const QByteArray &data, const QString &typeHint)
{
    std::unique_ptr<ImageSource> source(new ImageSource);
    source->d->data = data;
    source->d->typeHint = typeHint;
    source->d->open();
    return source;
}

QString ImageSource::path() const
{
    return d->path;
}

// Gives 0 after releaseData(), while properties() still reports the file's size from fileSize.
qint64 ImageSource::dataSize() const
{
    return d->data.size();
}

qint64 ImageSource::metadataCost()
{
    return kMetadataCost;
}

qint64 ImageSource::openingCost(const QString &path)
{
    return QFileInfo(path).size() + metadataCost();
}

qint64 ImageSource::heldBytes() const
{
    return dataSize() + metadataCost();
}

QString ImageSource::type() const
{
    return d->type;
}

int ImageSource::count() const
{
    return d->infoOk ? d->info.imageCount : 0;
}

ImageSource::Status ImageSource::status() const
{
    return d->status;
}

QString ImageSource::errorString() const
{
    return d->error;
}

QString ImageSource::warningString() const
{
    return d->warning;
}

QVariantMap ImageSource::properties() const
{
    return QVariantMap{{kCGImagePropertyFileSize, d->fileSize}};
}

// Index 0 is answered from the kept properties and works after releaseData() too. A later index
// decodes the full image on each call, which is slow and needs the decoder.
QVariantMap ImageSource::propertiesAtIndex(int index) const
{
    if (!d->infoOk || index < 0 || index >= d->info.imageCount) {
        d->error = d->infoOk ? QStringLiteral("the file has no image %1").arg(index) : d->error;
        return QVariantMap();
    }
    if (index == 0)
        return d->properties0();
    // Later images of a file: what their decoded pixels say.
    const QImage image = d->decode(index, 0);
    if (image.isNull())
        return QVariantMap();
    return QVariantMap{{kCGImagePropertyPixelWidth, image.width()},
                       {kCGImagePropertyPixelHeight, image.height()},
                       {kCGImagePropertyDepth, image.depth() == 64 || image.format() == QImage::Format_Grayscale16 ? 16 : 8},
                       {kCGImagePropertyHasAlpha, image.hasAlphaChannel()},
                       {kCGImagePropertyColorModel,
                        image.isGrayscale() ? kCGImagePropertyColorModelGray : kCGImagePropertyColorModelRGB}};
}

QImage ImageSource::createImageAtIndex(int index) const
{
    return d->decode(index, 0);
}

QImage ImageSource::createImageAtIndex(int index, int minLongSide) const
{
    return d->decode(index, std::max(0, minLongSide));
}

QSize ImageSource::decodedSize(int index, int minLongSide) const
{
    if (!d->infoOk || !d->decoder || index < 0 || index >= d->info.imageCount)
        return QSize();
    return d->decoder->decodedSize(index, std::max(0, minLongSide), d->info);
}

QImage::Format ImageSource::decodedFormat(int index) const
{
    if (!d->infoOk || !d->decoder || index < 0 || index >= d->info.imageCount)
        return QImage::Format_Invalid;
    return d->decoder->decodedFormat(index, d->info);
}

// 0 also stands for an index or a source that cannot be decoded, so it does not mean that a decode
// is free; check count() first.
qint64 ImageSource::decodeCost(int index, int minLongSide) const
{
    if (!d->infoOk || !d->decoder || index < 0 || index >= d->info.imageCount)
        return 0;
    return d->decoder->decodeCost(index, std::max(0, minLongSide), d->info);
}

// Tries the decoder's preview, then the EXIF thumbnail, then a decode of the image;
// createFromImageAlways goes straight to the last. What is found is scaled and, for the first
// image only, turned upright on request.
QImage ImageSource::createThumbnailAtIndex(int index, const ThumbnailOptions &options) const
{
    if (!d->infoOk || index < 0 || index >= d->info.imageCount) {
        d->error = d->infoOk ? QStringLiteral("the file has no image %1").arg(index) : d->error;
        return QImage();
    }
    const int maxSize = std::max(0, options.maxPixelSize);
    const bool fromImageAllowed = options.createFromImageIfAbsent || options.createFromImageAlways;
    QImage thumb;
    if (!options.createFromImageAlways && index == 0) {
        // The file's own preview; when the image may be decoded instead, only one that is large
        // enough for the size asked for.
        const int needed = fromImageAllowed ? maxSize : 0;
        // With maxPixelSize 512 and decoding allowed, needed is 512: an EXIF thumbnail of 160 by
        // 120 is passed over and the image is decoded. With decoding not allowed, needed is 0 and
        // that thumbnail is taken.
        try {
            thumb = d->decoder ? d->decoder->embeddedPreview(needed) : QImage();
        } catch (...) {
            thumb = QImage();
        }
        if (thumb.isNull()) {
            const QByteArray exif = exifThumbnail(d->metadataSet());
            if (!exif.isEmpty()) {
                QString message;
                const QImage candidate = decodeJpegData(exif, 0, message);
                if (!candidate.isNull() && (needed == 0 || std::max(candidate.width(), candidate.height()) >= needed))
                    thumb = candidate;
            }
        }
    }
    if (thumb.isNull() && fromImageAllowed)
        thumb = d->decode(index, maxSize);
    // Given up during the decode: a frame the decoder finished is not scaled for no one.
    if (!thumb.isNull() && DecodeCancel::requested()) {
        d->error = DecodeCancel::givenUpText();
        return QImage();
    }
    if (thumb.isNull()) {
        if (d->error.isEmpty())
            d->error = QStringLiteral("the file has no thumbnail");
        return QImage();
    }
    // Scaled before it is turned, so that fewer pixels have to be moved; the longer side is the
    // same either way.
    thumb = scaledToMaxPixelSize(std::move(thumb), maxSize);
    if (options.withTransform && index == 0)
        thumb = orientedImage(thumb, d->orientation());
    return thumb;
}

// Estimates the peak: what the source holds, plus the larger of the decode and the steps after it,
// since they follow one another. A 512 by 384 thumbnail at 4 bytes a pixel is 786432 bytes, so
// turning it upright counts as 1572864.
qint64 ImageSource::thumbnailCost(int index, const ThumbnailOptions &options) const
{
    if (!d->infoOk || !d->decoder || index < 0 || index >= d->info.imageCount)
        return 0;
    const int maxSize = std::max(0, options.maxPixelSize);
    const QSize decoded = d->decoder->decodedSize(index, maxSize, d->info);
    const QImage::Format format = d->decoder->decodedFormat(index, d->info);
    const QSize thumbnail = sizeWithinMaxPixelSize(decoded, maxSize);
    qint64 held = scaledFrameBytes(decoded, format, thumbnail);
    // Turned upright: a copy of the thumbnail beside it.
    if (options.withTransform && index == 0 && d->orientation() > 1)
        held = std::max(held, 2 * frameBytes(thumbnail, scalingFormat(format)));
    return heldBytes() + std::max(d->decoder->decodeCost(index, maxSize, d->info), held);
}

void ImageSource::releaseData()
{
    // What the header and the metadata tell of the first image stays.
    if (d->infoOk)
        static_cast<void>(d->properties0());
    // The properties have to be built before this point, while the bytes can still be read. The
    // decoder was created from those bytes, so it goes first. From here on decode() reports that
    // the data are no longer held.
    d->decoder.reset();
    d->data = QByteArray();
}

bool ImageSource::decodedSizeAllowed(qint64 width, qint64 height, int bytesPerPixel, QString *error)
{
    QString reason;
    const bool allowed = imageio::decodedSizeAllowed(width, height, bytesPerPixel, reason);
    if (!allowed && error)
        *error = reason;
    return allowed;
}

bool ImageSource::decodeCostAllowed(qint64 width, qint64 height, qint64 bytes, QString *error)
{
    QString reason;
    const bool allowed = imageio::decodeCostAllowed(width, height, bytes, QString(), reason);
    if (!allowed && error)
        *error = reason;
    return allowed;
}

QStringList ImageSource::typeIdentifiers()
{
    QStringList types{kUTTypeJPEG, kUTTypePNG, kUTTypeTIFF, kUTTypeGIF, kUTTypeBMP, kUTTypeWebP,
                      kUTTypeHEIC, kUTTypeHEIF, kUTTypeJPEG2000, kUTTypePhotoshopImage, kUTTypeCameraRawImage};
    for (const QString &type : types::allTypes()) {
        // The general raw type is in the fixed list already; skipping it here keeps it from being
        // listed twice.
        if (type != kUTTypeCameraRawImage && types::conformsTo(type, kUTTypeCameraRawImage))
            types.append(type);
    }
    return types;
}

} // namespace qz
