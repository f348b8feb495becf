#pragma once

// EXIF, IPTC IIM and XMP through the metadata library (exiv2), and their mapping to image
// properties dictionaries. Private to platform/imageio: the library's headers stay out of the
// public headers, and every exception the library throws is caught in these functions.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include "platform/imageio/JpegSegments_p.h"

#include <exiv2/exiv2.hpp>

namespace qz::imageio {

// The metadata blocks of the source file as it stored them. A JPEG written from the source starts
// from these bytes and changes only what the properties changed, so that what the metadata library
// cannot rewrite faithfully (maker notes, XMP it cannot parse, Photoshop resources, vendor
// segments) travels unchanged.
struct SourceBlocks {
    QByteArray exif;                // TIFF-structured, from its byte-order mark on
    QByteArray iptc;                // IIM datasets
    QByteArray xmp;                 // the packet
    QByteArray photoshop;           // Photoshop image resources (JPEG APP13)
    QList<JpegSegment> segments;    // the other segments the JPEG segment table keeps, in order
    QByteArray trailer;             // metadata after the end of the JPEG image
    // The order of the source's JPEG segments, one letter each: 'J' JFIF header, 'E' EXIF, 'X' XMP,
    // 'C' ICC profile, 'P' Photoshop resources, 'k' the next kept segment. A copy keeps the order,
    // so that data found by file position (a Canon maker note's decision data) stay where they were.
    QByteArray layout;
    // Where the metadata come from: 'J' a JPEG file, 'C' another container; 0 for metadata made
    // from a dictionary alone.
    char origin = 0;

    bool isEmpty() const
    {
        return exif.isEmpty() && iptc.isEmpty() && xmp.isEmpty() && photoshop.isEmpty() && segments.isEmpty()
               && trailer.isEmpty();
    }
};

struct MetadataSet {
    Exiv2::ByteOrder byteOrder = Exiv2::invalidByteOrder;   // of the EXIF it was read from
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    SourceBlocks source;
    bool pixelSizeLeftOut = false;  // the properties asked for no EXIF pixel dimensions

    bool isEmpty() const { return exif.empty() && iptc.empty() && xmp.empty() && source.isEmpty(); }
};

// Once per process; initLibraries() calls it.
void initExiv2();

// Reads the metadata of encoded image data. Answers false with a message when the library does
// not know the format or the data are damaged; the set then stays empty. The ICC profile the file
// embeds is returned when asked for.
[[nodiscard]] bool readMetadata(const QByteArray &file, MetadataSet &set, QByteArray *iccProfile, QString &error);

// Reads EXIF (TIFF-structured) and XMP blocks a container holds, for containers the library does
// not read itself. Damaged blocks are left out; the others are kept as the source's blocks.
void readMetadataBlocks(const QByteArray &exifTiff, const QByteArray &xmp, MetadataSet &set);

// Adds the metadata blocks of a JPEG file to a set readMetadata() filled: the EXIF, XMP, Photoshop
// and IPTC bytes as stored, the vendor segments the segment table keeps and a metadata trailer.
void readJpegSourceBlocks(const QByteArray &file, MetadataSet &set);

// True for the tags of the first image file directory that describe how a file stores its pixels,
// its thumbnail or other embedded data.
bool isStructuralImageTag(uint16_t tag);

// What a JPEG's metadata must agree with.
struct JpegMetadataOptions {
    QSize imageSize;
    double dpiX = 72;
    double dpiY = 72;
    bool srgb = true;       // the image is written as sRGB (else EXIF says "uncalibrated")
};

// Inserts the set's metadata into JPEG data the encoder made: the source's EXIF block edited where
// the set differs from it (or a new block), the XMP packet, the Photoshop resources with the IPTC,
// the vendor segments and the metadata trailer the source had. False with a message when the data
// are no JPEG stream.
bool embedJpegMetadata(QByteArray &jpeg, const MetadataSet &set, const JpegMetadataOptions &options, QString &error);

// The EXIF block (TIFF-structured) to store for the set: the source's block edited, or one the
// library builds. With JPEG options, the tags a JPEG's EXIF requires are added where missing.
// Empty when the set has no EXIF.
QByteArray exifBlockFor(const MetadataSet &set, const JpegMetadataOptions *jpeg);

// Adds the records ("{Exif}", "{TIFF}", "{GPS}", "{IPTC}", "{ExifAux}") and the top-level
// orientation of the set to the properties. Values the set does not hold are left out.
void metadataToProperties(const MetadataSet &set, QVariantMap &properties);

// The metadata carried with properties (kQzImagePropertySourceMetadata): the set, without
// thumbnails and image-structure tags, in a compact self-describing form.
QByteArray encodeCarrier(const MetadataSet &set);
// Reads a carrier back; false for anything that is not one (the set then stays empty).
[[nodiscard]] bool decodeCarrier(const QByteArray &carrier, MetadataSet &set);

// The metadata to write with an image of the given pixel size: the carried metadata with every
// entry of the properties laid over it (an entry the properties change is written, one they drop
// is removed, records they drop are removed whole).
MetadataSet metadataFromProperties(const QVariantMap &properties, QSize imageSize);

// Writes the set into encoded image data (JPEG, PNG, TIFF, WebP, JPEG 2000, Photoshop). A TIFF keeps
// the tags that describe its own pixels. False with a message when the library fails.
bool embedMetadata(QByteArray &file, const MetadataSet &set, QString &error);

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
