/*
 * Encodes one image with its metadata into memory and, for a destination made with a path, writes
 * the bytes to that file. Both factories look the type up in the table that typeIdentifiers() also
 * lists, so a destination exists only for a type with a target. addImage() just stores its
 * arguments; finalize() clears the last result, runs Private::encode() and then writes. encode()
 * turns the properties into encoder options and a metadata set, which goes to the HEIC encoder
 * directly or is embedded into the finished bytes of the other formats that hold metadata. The
 * bytes and the error message stay in the private state until the next finalize().
 */
#include "platform/imageio/ImageDestination.h"

#include "platform/imageio/DecodeCancel.h"

#include "platform/core/DebugLog.h"
#include "platform/core/FileWriting.h"
#include "platform/imageio/Exiv2Metadata_p.h"
#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImageIOLog.h"
#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"

#include <QColorSpace>

namespace qz {

using namespace imageio;

namespace {

enum class Target { Jpeg, Png, Tiff, Bmp, Jpeg2000, Heic, Psd, Pict };

struct Writable {
    QString type;
    Target target;
};

// Built on the first call and shared from then on. The order of the rows is the order
// typeIdentifiers() reports.
const QList<Writable> &writableTypes()
{
    static const QList<Writable> list{
        {kUTTypeJPEG, Target::Jpeg},     {kUTTypePNG, Target::Png},   {kUTTypeTIFF, Target::Tiff},
        {kUTTypeBMP, Target::Bmp},       {kUTTypeJPEG2000, Target::Jpeg2000},
        {kUTTypeHEIC, Target::Heic},     {kUTTypePhotoshopImage, Target::Psd},
        {kUTTypePICT, Target::Pict},
    };
    return list;
}

// Compares identifiers for equality, not conformance: a type that merely conforms to a listed one
// has no target.
std::optional<Target> targetFor(const QString &type)
{
    for (const Writable &w : writableTypes()) {
        if (w.type == type)
            return w.target;
    }
    return std::nullopt;
}

// True for a key that is absent as well as for one set to null, since QVariantMap::value() answers
// an invalid QVariant for a missing key. Callers that must tell the two apart check contains()
// first.
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

// Reads the encoder's options from the properties; a missing or unusable value leaves the default
// of EncodeOptions. The resolution has three sources in falling order: the DPI pair, the JFIF
// density, the TIFF record.
EncodeOptions optionsFrom(const QVariantMap &p)
{
    EncodeOptions o;
    const QVariant quality = p.value(kCGImageDestinationLossyCompressionQuality);
    bool ok = false;
    const double q = quality.toDouble(&ok);
    // A value that is not a number leaves quality at -1, the format's default; a number out of
    // range is clamped, so 1.5 becomes 1.0.
    if (!isNull(quality) && ok)
        o.quality = std::clamp(q, 0.0, 1.0);
    const QVariantMap jfif = p.value(kCGImagePropertyJFIFDictionary).toMap();
    o.progressive = jfif.value(kCGImagePropertyJFIFIsProgressive).toBool();
    o.fullChroma = p.value(kQzImageDestinationJPEGFullChroma).toBool();
    const QVariantMap tiff = p.value(kCGImagePropertyTIFFDictionary).toMap();
    // 5 is the TIFF code for LZW.
    o.lzwCompression = tiff.value(kCGImagePropertyTIFFCompression).toInt() == 5;
    const double dpiX = p.value(kCGImagePropertyDPIWidth).toDouble();
    const double dpiY = p.value(kCGImagePropertyDPIHeight).toDouble();
    // Both values must be usable: a width without a height is passed over and the next source is
    // tried.
    if (dpiX > 0 && dpiY > 0 && dpiX < 1e6 && dpiY < 1e6) {
        o.dpiX = dpiX;
        o.dpiY = dpiY;
    } else if (jfif.value(kCGImagePropertyJFIFDensityUnit).toInt() == 1) {
        // Density unit 1 means dots per inch, so the values need no conversion.
        o.dpiX = jfif.value(kCGImagePropertyJFIFXDensity).toDouble();
        o.dpiY = jfif.value(kCGImagePropertyJFIFYDensity).toDouble();
    }
    // Only a profile name that is present and null turns the profile off; contains() is needed
    // because an absent key also reads as null.
    o.writeProfile = !(p.contains(kCGImagePropertyProfileName) && isNull(p.value(kCGImagePropertyProfileName)));
    o.pngText = p.value(kCGImagePropertyPNGDictionary).toMap();
    // The top-level orientation wins over the TIFF one even when it is out of range, in which case
    // the result is 1.
    const int orientation = p.contains(kCGImagePropertyOrientation)
                                ? p.value(kCGImagePropertyOrientation).toInt()
                                : tiff.value(kCGImagePropertyTIFFOrientation, 1).toInt();
    o.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    if (o.dpiX <= 0 && tiff.contains(kCGImagePropertyTIFFXResolution) && tiff.contains(kCGImagePropertyTIFFYResolution)) {
        // The TIFF record's resolution, where the dictionary gives no DPI of its own.
        const int unit = tiff.value(kCGImagePropertyTIFFResolutionUnit, 2).toInt();
        // Unit 3 is per centimetre: 100 becomes 254 dots per inch. Unit 2 is per inch already. Any
        // other unit gives the factor 0, and the test for positive values below then drops the
        // resolution.
        const double factor = unit == 3 ? 2.54 : (unit == 2 ? 1.0 : 0.0);
        const double x = tiff.value(kCGImagePropertyTIFFXResolution).toDouble() * factor;
        const double y = tiff.value(kCGImagePropertyTIFFYResolution).toDouble() * factor;
        if (x > 0 && y > 0 && x < 1e6 && y < 1e6) {
            o.dpiX = x;
            o.dpiY = y;
        }
    }
    return o;
}

} // namespace

struct ImageDestination::Private {
    QString path;
    bool toFile = false;
    QString type;
    Target target = Target::Jpeg;
    QImage image;
    QVariantMap properties;
    // Counts the addImage() calls, so that finalize() can refuse more than one although only the
    // last image is kept.
    int added = 0;
    QByteArray data;
    QString error;

    // Fills data from image and properties; false leaves the reason in error. It may leave partly
    // finished bytes in data on failure, which finalize() clears. JPEG, HEIC and PICT return from
    // their own case; the others leave the switch and share the embedding step below.
    bool encode()
    {
        const EncodeOptions options = optionsFrom(properties);
        const bool holdsMetadata = target != Target::Bmp && target != Target::Pict;
        MetadataSet metadata;
        if (holdsMetadata)
            metadata = metadataFromProperties(properties, image.size());
        bool ok = false;
        switch (target) {
        case Target::Jpeg: {
            if (!encodeJpeg(image, options, data, error))
                return false;
            if (metadata.isEmpty())
                return true;
            // JPEG metadata goes through its own function, which also gets the size, the
            // resolution and whether the pixels count as sRGB. It returns from here, so the second
            // attempt without the maker note does not apply to it.
            JpegMetadataOptions jpeg;
            jpeg.imageSize = image.size();
            if (options.dpiX > 0 && options.dpiY > 0) {
                jpeg.dpiX = options.dpiX;
                jpeg.dpiY = options.dpiY;
            }
            // Counts as sRGB when no profile is written, when the image names no valid colour
            // space, or when it is sRGB itself.
            jpeg.srgb = !options.writeProfile || !image.colorSpace().isValid()
                        || image.colorSpace() == QColorSpace(QColorSpace::SRgb);
            return embedJpegMetadata(data, metadata, jpeg, error);
        }
        case Target::Png:
            ok = encodeWithQt(image, "png", options, data, error);
            break;
        case Target::Tiff:
            ok = encodeWithQt(image, "tiff", options, data, error);
            break;
        case Target::Bmp:
            ok = encodeWithQt(image, "bmp", options, data, error);
            break;
        case Target::Jpeg2000:
            ok = encodeJpeg2000(image, options, data, error);
            break;
        case Target::Heic: {
            QByteArray xmp = metadata.source.xmp;
            // The source's XMP packet is passed on as it stands only when there are no parsed XMP
            // entries; otherwise the packet is built anew from those.
            if (xmp.isEmpty() || !metadata.xmp.empty())
                xmp = xmpPacket(metadata.xmp);
            return encodeHeif(image, options, exifBlockFor(metadata, nullptr), xmp, data, error);
        }
        case Target::Psd:
            ok = encodePsd(image, options, data, error);
            break;
        case Target::Pict:
            return encodePict(image, options, data, error);
        }
        // BMP leaves here with the encoder's answer, as does any format whose metadata set is
        // empty.
        if (!ok || !holdsMetadata || metadata.isEmpty())
            return ok;
        // Kept so that the second attempt starts from the encoder's own bytes, whatever the first
        // one did to data. QByteArray shares its contents, so the copy costs little until data is
        // changed.
        const QByteArray encoded = data;
        if (embedMetadata(data, metadata, error))
            return true;
        // A camera's maker note is what the metadata library most often cannot write again (or
        // what makes the EXIF too large for a JPEG segment): try once without it.
        QZ_LOG(lcImageIO) << "image destination: metadata not written (" << error << "), trying without the maker note";
        data = encoded;
        // erase() answers the entry after the removed one, so the loop advances in its body; an
        // increment in the header would skip entries.
        for (auto it = metadata.exif.begin(); it != metadata.exif.end();) {
            const std::string group = it->groupName();
            const bool makerNote = group == "MakerNote" || Exiv2::ExifTags::isMakerGroup(group)
                                   || it->key() == "Exif.Photo.MakerNote";
            it = makerNote ? metadata.exif.erase(it) : std::next(it);
        }
        return embedMetadata(data, metadata, error);
    }
};

ImageDestination::ImageDestination()
    : d(std::make_unique<Private>())
{
}

// Defined here because unique_ptr needs the complete Private to delete it, and the header only
// declares that type.
ImageDestination::~ImageDestination() = default;

// Nothing is opened or created at the path yet; that waits for finalize(). The error pointer may
// be null.
std::unique_ptr<ImageDestination> ImageDestination::createWithFile(const QString &path, const QString &type,
                                                                   QString *error)
{
    const auto target = targetFor(type);
    if (!target || path.isEmpty()) {
        if (error)
            *error = path.isEmpty() ? QStringLiteral("no file to write") : QStringLiteral("%1 cannot be written").arg(type);
        return nullptr;
    }
    initLibraries();
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<ImageDestination> destination(new ImageDestination);
    destination->d->path = path;
    destination->d->toFile = true;
    destination->d->type = type;
    destination->d->target = *target;
    return destination;
}

// Leaves toFile false, so finalize() stops after encoding and the bytes are fetched with data().
std::unique_ptr<ImageDestination> ImageDestination::createWithData(const QString &type, QString *error)
{
    const auto target = targetFor(type);
    if (!target) {
        if (error)
            *error = QStringLiteral("%1 cannot be written").arg(type);
        return nullptr;
    }
    initLibraries();
    std::unique_ptr<ImageDestination> destination(new ImageDestination);
    destination->d->type = type;
    destination->d->target = *target;
    return destination;
}

QString ImageDestination::type() const
{
    return d->type;
}

// Reports nothing itself: a null image or a second call is refused by finalize(). The count is not
// reset, so a destination given two images stays unusable.
void ImageDestination::addImage(const QImage &image, const QVariantMap &properties)
{
    ++d->added;
    d->image = image;
    d->properties = properties;
}

bool ImageDestination::finalize()
{
    d->data.clear();
    d->error.clear();
    if (d->added == 0 || d->image.isNull()) {
        d->error = QStringLiteral("no image to write");
        return false;
    }
    if (d->added > 1) {
        d->error = QStringLiteral("a destination holds one image; %1 were added").arg(d->added);
        return false;
    }
    bool ok = false;
    // The libraries underneath may throw; exceptions end here as an error message, so the caller
    // has only the return value to check.
    try {
        ok = d->encode();
    } catch (const std::exception &e) {
        d->error = QStringLiteral("the image could not be encoded: %1").arg(QString::fromUtf8(e.what()));
        ok = false;
    } catch (...) {
        d->error = QStringLiteral("the image could not be encoded");
        ok = false;
    }
    if (!ok) {
        // The encoder may have succeeded before embedding the metadata failed, so the bytes are
        // dropped and data() does not offer an incomplete result.
        d->data.clear();
        // An encoding given up was asked to stop: no failure to tell.
        if (!DecodeCancel::requested())
            QZ_LOG(lcImageIO) << "image destination" << d->type << d->path << "failed:" << d->error;
        return false;
    }
    if (!d->toFile)
        return true;
    QString reason;
    // Reached only with complete bytes, so a failed encoding does not touch the target file.
    if (!files::writeFile(d->path, d->data, &reason)) {
        d->error = QStringLiteral("%1 could not be written: %2").arg(d->path, reason);
        QZ_LOG(lcImageIO) << "image destination:" << d->error;
        return false;
    }
    return true;
}

// Empty before the first finalize() and after an encoding that failed.
QByteArray ImageDestination::data() const
{
    return d->data;
}

QString ImageDestination::errorString() const
{
    return d->error;
}

QStringList ImageDestination::typeIdentifiers()
{
    QStringList list;
    for (const Writable &w : writableTypes())
        list.append(w.type);
    return list;
}

} // namespace qz
