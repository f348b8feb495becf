#pragma once

// EXIF, IPTC IIM and XMP through the metadata library (exiv2), and their mapping to image
// properties dictionaries. Private to platform/imageio: the library's headers stay out of the
// public headers, and every exception the library throws is caught in these functions.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <exiv2/exiv2.hpp>

namespace qz::imageio {

struct MetadataSet {
    Exiv2::ByteOrder byteOrder = Exiv2::invalidByteOrder;   // of the EXIF it was read from
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;

    bool isEmpty() const { return exif.empty() && iptc.empty() && xmp.empty(); }
};

// Once per process; initLibraries() calls it.
void initExiv2();

// Reads the metadata of encoded image data. Answers false with a message when the library does
// not know the format or the data are damaged; the set then stays empty. The ICC profile the file
// embeds is returned when asked for.
bool readMetadata(const QByteArray &file, MetadataSet &set, QByteArray *iccProfile, QString &error);

// Reads EXIF (TIFF-structured) and XMP blocks a container holds, for containers the library does
// not read itself. Damaged blocks are left out.
void readMetadataBlocks(const QByteArray &exifTiff, const QByteArray &xmp, MetadataSet &set);

// Adds the records ("{Exif}", "{TIFF}", "{GPS}", "{IPTC}", "{ExifAux}") and the top-level
// orientation of the set to the properties. Values the set does not hold are left out.
void metadataToProperties(const MetadataSet &set, QVariantMap &properties);

// The metadata carried with properties (kQzImagePropertySourceMetadata): the set, without
// thumbnails and image-structure tags, in a compact self-describing form.
QByteArray encodeCarrier(const MetadataSet &set);
// Reads a carrier back; false for anything that is not one (the set then stays empty).
bool decodeCarrier(const QByteArray &carrier, MetadataSet &set);

// The metadata to write with an image of the given pixel size: the carried metadata with every
// entry of the properties laid over it (an entry the properties change is written, one they drop
// is removed, records they drop are removed whole).
MetadataSet metadataFromProperties(const QVariantMap &properties, QSize imageSize);

// Writes the set into encoded image data (JPEG, PNG, TIFF, WebP, JPEG 2000, Photoshop). A TIFF keeps
// the tags that describe its own pixels. False with a message when the library fails.
bool embedMetadata(QByteArray &file, const MetadataSet &set, QString &error);

// The EXIF of the set as TIFF-structured bytes (what HEIF files hold), empty when there is none.
QByteArray exifAsTiff(const Exiv2::ExifData &exif);
// The XMP of the set as a packet, empty when there is none.
QByteArray xmpPacket(const Exiv2::XmpData &xmp);

// The embedded EXIF thumbnail (JPEG data), empty when there is none.
QByteArray exifThumbnail(const MetadataSet &set);

// Removes thumbnails, sub-images and the tags that describe a file's pixel layout; what stays
// describes the photograph.
void stripImageStructure(Exiv2::ExifData &exif);

// Text of a caught exception for log lines.
QString exiv2Message(const std::exception &e);

} // namespace qz::imageio
