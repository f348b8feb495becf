#pragma once

// Encodes one image into a file or into memory, in a given type, with a properties dictionary
// (see ImagePropertyKeys.h) that supplies its metadata and the encoder's options.
//
//     auto destination = qz::ImageDestination::createWithFile(path, qz::kUTTypeJPEG, &error);
//     if (!destination) ...                    // the type cannot be written
//     destination->addImage(image, properties);
//     if (!destination->finalize()) ... destination->errorString() ...
//
// Writable types (typeIdentifiers()): JPEG, PNG, TIFF, BMP, JPEG 2000, HEIC, Photoshop (flat) and
// PICT.
//
// What the properties control:
//   kCGImageDestinationLossyCompressionQuality  0.0 to 1.0 for JPEG, HEIC and JPEG 2000 (1.0 is
//       lossless for JPEG 2000; JPEG quality is the value times 100); default 0.75
//   "{JFIF}" "IsProgressive"                    progressive JPEG
//   kQzImageDestinationJPEGFullChroma           true: JPEG colour at full resolution (4:4:4);
//       otherwise 4:2:0
//   "{TIFF}" "Compression" 5                    LZW-compressed TIFF (otherwise uncompressed)
//   "DPIWidth", "DPIHeight"                     the resolution the file states (JFIF density, PNG
//       pHYs, TIFF, BMP, Photoshop and PICT resolution)
//   "ProfileName" set to null                   no ICC profile; otherwise the image's
//       QColorSpace is embedded as its profile (JPEG, PNG, TIFF, JPEG 2000, HEIC, Photoshop)
//   "{PNG}" texts ("Title", "Author", ...)      PNG text chunks
//   "Orientation", "{TIFF}", "{Exif}", "{GPS}", "{IPTC}", "{ExifAux}"
//                                               EXIF, IPTC IIM and XMP in JPEG, PNG, TIFF,
//       JPEG 2000 and Photoshop files, EXIF and XMP in HEIC; BMP and PICT hold no metadata
//   kQzImagePropertySourceMetadata              everything else the source file held
// The EXIF pixel dimensions are set to the written image's size (unless the dictionary sets them
// to null), an EXIF thumbnail of the source is never copied, and a value set to null (an invalid
// QVariant or std::nullptr_t) is left out.
//
// A file is written only by finalize(), through a temporary file that replaces the target at the
// end, so a failed write leaves no partial file behind and an existing file untouched.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace qz {

class ImageDestination
{
public:
    // No destination (and a message in *error) when the type cannot be written.
    static std::unique_ptr<ImageDestination> createWithFile(const QString &path, const QString &type,
                                                            QString *error = nullptr);
    static std::unique_ptr<ImageDestination> createWithData(const QString &type, QString *error = nullptr);

    ~ImageDestination();
    ImageDestination(const ImageDestination &) = delete;
    ImageDestination &operator=(const ImageDestination &) = delete;

    QString type() const;

    // The image to write; a destination holds one image.
    void addImage(const QImage &image, const QVariantMap &properties = QVariantMap());

    // Encodes the image with its metadata and writes the file (or keeps the data). False with a
    // message when no image was added, the encoder fails or the file cannot be written.
    [[nodiscard]] bool finalize();

    // The encoded bytes after a successful finalize().
    QByteArray data() const;

    QString errorString() const;

    // The type identifiers this layer writes.
    static QStringList typeIdentifiers();

private:
    ImageDestination();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qz
