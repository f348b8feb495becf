#pragma once

// A PNG's chunks walked for what the program reads of them beside the pixels, without libpng and
// within the layer's bounds (MetadataLimits_p.h): the {PNG} record, and the chunks the metadata
// library reads EXIF, IPTC, XMP and the ICC profile from. Private to platform/imageio.

#include <QByteArray>
#include <QVariantMap>

namespace qz::imageio {

struct PngRecord {
    // The {PNG} record: interlace type, pixels a metre, gamma, sRGB intent and the texts of the
    // keywords it names (Title, Author, Description, Copyright, Creation Time, Software,
    // Disclaimer, Warning, Source, Comment).
    QVariantMap properties;
    double dpiX = 0;   // from a resolution in metres; 0 when the file says nothing
    double dpiY = 0;
};

// The record. Texts of other keywords are not read; the first kMaxPngTextChunks text chunks are
// looked at, and the texts are inflated and kept within kMaxTextBytes altogether: a text past what
// is left of it is left out, and so are the texts after it.
PngRecord readPngRecord(const QByteArray &data);

// A PNG of the data's signature, header and end and the chunks the metadata library reads, each
// within its bound and the first of its kind: the ICC profile (inflated within kMaxProfileBytes),
// the EXIF chunk and the texts of EXIF and IPTC raw profiles (kMaxExifBytes), and the XMP packet
// (kMaxXmpBytes). Empty when the data are no PNG.
QByteArray pngMetadataChunks(const QByteArray &data);

} // namespace qz::imageio
