#pragma once

// An image file or a block of encoded image data opened for reading: what type it is, how many
// images it holds, each image's properties dictionary (see ImagePropertyKeys.h), the decoded
// image, and thumbnails made by scaled decoding or taken from the file's own preview.
//
//     auto source = qz::ImageSource::createWithFile(path, &error);
//     if (!source) ...                                   // the file cannot be read at all
//     const QVariantMap properties = source->propertiesAtIndex(0);
//     const QImage image = source->createImageAtIndex(0); // null when it cannot be decoded
//
// Readable formats: JPEG, PNG, TIFF, GIF, BMP, WebP, HEIF/HEIC, JPEG 2000, Photoshop (merged
// image) and the common camera raw formats; typeIdentifiers() lists their identifiers. The type is
// found from the data, not the file name (the name only tells TIFF-based raw files from TIFF).
//
// Decoded images keep their pixels as stored: the EXIF orientation is reported in the properties,
// not applied (HEIF images, whose containers rotate while decoding, report orientation 1). Formats:
// RGB32 or ARGB32 for 8-bit colour, Grayscale8, RGBX64/RGBA64 and Grayscale16 for 16-bit data.
// CMYK and Lab images are converted to sRGB through their embedded profile. The image carries the
// embedded ICC profile as its QColorSpace (a profile Qt cannot represent is converted to sRGB).
//
// A source is used from one thread at a time; different sources may be used on different threads.
// Nothing a damaged file contains makes these functions crash or throw: failures are a null image
// or an empty dictionary, with errorString() telling why. Nor does a file make its readers inflate
// or keep more than bounded amounts of its header and metadata (a text, a profile, an XMP packet,
// the chunks and segments read): a block past its bound is left out, the rest of the file read
// (metadataCost()).

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace qz {

class ImageSource
{
public:
    // The state of the source's data.
    enum class Status {
        Complete = 0,          // the data are an image this layer reads
        UnknownType = -3,      // no reader knows the data
        InvalidData = -4,      // a reader knows the format but the data are damaged
    };

    struct ThumbnailOptions {
        // Largest width or height of the thumbnail in pixels; 0 keeps the size it comes in.
        int maxPixelSize = 0;
        // Decode the image when the file has no preview of its own (at least maxPixelSize large).
        bool createFromImageIfAbsent = false;
        // Always decode the image, ignoring the file's own preview.
        bool createFromImageAlways = false;
        // Turn the thumbnail upright by the image's orientation.
        bool withTransform = false;

        // The whole picture, decoded and turned upright: the picture as it is seen, for readers
        // of its pixels (the hidden text's).
        static ThumbnailOptions wholeUpright()
        {
            ThumbnailOptions options;
            options.createFromImageAlways = true;
            options.withTransform = true;
            return options;
        }
    };

    // Opens a file. No source (and a message in *error: "<path> cannot be opened: <reason>") only
    // when the file cannot be read: a pipe, a device, a socket or a folder (or a link to one) is
    // refused as "not a regular file" without blocking, and no more is read than the file held
    // when it was opened. `reason` gets the reason alone, for a caller that names the file in words
    // of its own. Data that are no image give a source with status() UnknownType and count() 0.
    static std::unique_ptr<ImageSource> createWithFile(const QString &path, QString *error = nullptr,
                                                       QString *reason = nullptr);
    // Opens encoded data in memory. `typeHint` (a type identifier) tells raw files built on TIFF
    // apart from TIFF files.
    static std::unique_ptr<ImageSource> createWithData(const QByteArray &data, const QString &typeHint = QString());

    ~ImageSource();
    ImageSource(const ImageSource &) = delete;
    ImageSource &operator=(const ImageSource &) = delete;

    // The file's path; empty for data.
    QString path() const;
    // The bytes of the file (or data) the source holds in memory.
    qint64 dataSize() const;

    // The most that reading a picture's header and metadata holds at once, and that a source keeps
    // of them, beside its encoded data, whatever the file says: every block its readers inflate,
    // parse and keep is bounded (a text, a profile, an XMP packet, the chunks and segments read; a
    // block past its bound is left out), so a small file cannot make its reading take more.
    static qint64 metadataCost();
    // What createWithFile(path) and the reading of the header and metadata hold at once: the
    // file's bytes as large as the file system tells them now, and metadataCost(). What a picture's
    // file is admitted with in the decode budget before it is read.
    static qint64 openingCost(const QString &path);
    // What the source holds beside a decode: its encoded data and metadataCost(). The first term
    // of what a picture of it holds at once in a run or a window.
    qint64 heldBytes() const;
    // The type identifier of the data ("public.jpeg"), empty when unknown; damaged data of a known
    // format still have their type.
    QString type() const;
    // Number of images; 0 when the data are no readable image.
    int count() const;
    Status status() const;
    // Why the last call failed; empty when nothing failed.
    QString errorString() const;
    // What the last decode found damaged in data it decoded anyway (a JPEG's corrupt entropy
    // data); empty when the data were sound.
    QString warningString() const;

    // Properties of the container: "FileSize" (bytes).
    QVariantMap properties() const;

    // Properties of one image: "PixelWidth", "PixelHeight", "Depth", "HasAlpha", "ColorModel",
    // "ProfileName", "DPIWidth", "DPIHeight" (72 when the file says nothing), "Orientation" (when
    // the file has one) and the records "{Exif}", "{ExifAux}", "{TIFF}", "{GPS}", "{IPTC}",
    // "{JFIF}", "{PNG}", "{GIF}" the file holds, plus kQzImagePropertySourceMetadata with all of
    // the file's metadata for an image destination. Empty when there is no such image.
    QVariantMap propertiesAtIndex(int index = 0) const;

    // The decoded image; null on failure.
    QImage createImageAtIndex(int index = 0) const;
    // The decoded image at a reduced size where the format decodes one cheaply (JPEG DCT scaling,
    // JPEG 2000 resolution levels, half-size raw), with its longer side still at least
    // minLongSide; other formats, and minLongSide 0, give the full image. Not scaled any further:
    // the caller resamples to the size it wants. Null on failure.
    QImage createImageAtIndex(int index, int minLongSide) const;
    // The pixel size createImageAtIndex(index, minLongSide) gives, from the header alone; never
    // less than it (a format that reduces in steps only its decoder knows answers the stored
    // size). Empty when there is no such image.
    QSize decodedSize(int index, int minLongSide) const;

    // The bytes createImageAtIndex(index, minLongSide) holds at once while it decodes, from the
    // header alone: the frame it returns and what its decoder keeps besides (a progressive JPEG's
    // coefficients of the whole image at any output size, a JPEG 2000's 32-bit samples of every
    // component, a reader's rows), never less than that. A decode whose cost is past the limit of
    // one decode (one gigabyte) is refused, naming the picture's size, before anything is
    // allocated; thumbnails made by decoding keep to the same limit. 0 when there is no such image.
    qint64 decodeCost(int index, int minLongSide) const;

    // The pixel format createImageAtIndex(index) gives, from the header alone (see the formats
    // above); Format_Invalid when there is no such image.
    QImage::Format decodedFormat(int index) const;

    // A thumbnail (see ThumbnailOptions); null when none can be made. JPEG images are decoded at
    // a reduced size directly; JPEG 2000 at a reduced resolution level; raw files at half size or
    // from their embedded preview. A decoded picture is scaled down in a format of 32 or 64 bits a
    // pixel with premultiplied alpha (qz::scaledFrame) and goes as soon as the thumbnail exists.
    QImage createThumbnailAtIndex(int index, const ThumbnailOptions &options) const;
    // The bytes createThumbnailAtIndex(index, options) holds at once when it decodes the picture,
    // from the header alone: what the source holds (heldBytes()), then the more of what the decode
    // holds (decodeCost at the reduced size) and of the decoded frame with what its scaling and
    // turning upright hold beside it (scaledFrameBytes). Never less than that; 0 when there is no
    // such image.
    qint64 thumbnailCost(int index, const ThumbnailOptions &options) const;

    // Gives back the encoded data and the decoder once nothing more is to be decoded (a run keeps
    // the source of a decoded picture until its turn): the type, count, status, file size and the
    // first image's properties stay; decoding, thumbnails and later images' properties fail from
    // then on, and dataSize() is 0.
    void releaseData();

    // The type identifiers this layer reads.
    static QStringList typeIdentifiers();

    // True when an image of the size, held at the bytes per pixel given, stays within the limit
    // this layer keeps to when it decodes (one gigabyte of pixels); otherwise false with the reason
    // in *error. For code that decodes the same files by other means and must keep the same bound.
    static bool decodedSizeAllowed(qint64 width, qint64 height, int bytesPerPixel, QString *error = nullptr);
    // The same for a decode that holds `bytes` at once (its frame and what its decoder keeps
    // besides, as decodeCost() tells them): the bound, and the words, of every decode of this layer.
    static bool decodeCostAllowed(qint64 width, qint64 height, qint64 bytes, QString *error = nullptr);

private:
    ImageSource();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qz
