#pragma once

// The marker segments of a JPEG file and the data after its end-of-image marker, and which of
// them travel to a JPEG written from it. Private to platform/imageio.
//
// What happens to each kind of segment is one table (segmentRules()): the metadata the layer
// edits itself (EXIF, XMP, Photoshop resources, ICC profile, JFIF header) is rewritten, vendor
// segments that still describe the photograph are kept byte for byte, and segments that describe
// the old pixels or their old encoding are dropped, each with the reason.

#include <QByteArray>
#include <QList>

#include <functional>

namespace qz::imageio {

struct JpegSegment {
    quint8 marker = 0;      // 0xe0..0xef for APP0..APP15, 0xfe for a comment
    QByteArray payload;     // without the marker and the length
};

enum class SegmentFate {
    Rewritten,  // the layer writes it anew from the metadata it edits
    Kept,       // copied byte for byte
    Dropped,    // left out on purpose (see the reason)
};

struct SegmentRule {
    quint8 marker;
    const char *signature;  // the payload starts with these bytes
    int signatureLength;
    SegmentFate fate;
    const char *what;
    const char *reason;
};

// The table, first match wins. APPn and comment segments no rule names are kept.
const QList<SegmentRule> &segmentRules();

// The fate of one segment by the table.
SegmentFate segmentFate(const JpegSegment &segment);

// Calls `visit` with each marker segment's marker, the position of its payload and the payload's
// length, up to and with the first scan's header; answers where the scan's data start, or -1 when
// the data are no JPEG stream or end (or are damaged) before a scan.
qsizetype walkJpegSegments(const QByteArray &file, const std::function<void(quint8, qsizetype, qsizetype)> &visit);

// Reads the application and comment segments before the first scan, at most kMaxJpegSegments of
// them within kMaxJpegSegmentBytes (the others are left out), and the bytes after the end-of-image
// marker. False when the
// data are no JPEG stream (damaged streams give what could be read).
[[nodiscard]] bool readJpegSegments(const QByteArray &file, QList<JpegSegment> &segments, QByteArray &trailer);

// The APP2 segments libjpeg keeps to find the ICC profile's parts in (the profile's and others).
struct JpegProfileSegments {
    int count = 0;
    qint64 bytes = 0;
    // True when they may be kept to read the profile from: at most kMaxIccMarkers of them, within
    // kMaxProfileBytes.
    bool withinLimits() const;
};
JpegProfileSegments jpegProfileSegments(const QByteArray &file);

// The bytes of the IPTC resources of the Photoshop segments, joined as readers join them.
qint64 jpegIptcBytes(const QByteArray &file);

// The part of a trailer that is metadata a JPEG keeps (AFCP, FotoStation and Photo Mechanic
// records, read from the end); empty when the trailer ends in anything else (secondary images of
// multi-picture files, vendor previews), which describes the old pixels.
QByteArray metadataTrailer(const QByteArray &trailer);

// Replaces the application segments at the start of encoded JPEG data (what the encoder wrote
// after the start-of-image marker) by `segments`, and appends the trailer. False when the data are
// no JPEG stream or a payload is too large for a segment.
bool replaceApplicationSegments(QByteArray &jpeg, const QList<JpegSegment> &segments, const QByteArray &trailer);

// A metadata trailer made to start at `position` in its new file: the AFCP records, which point at
// their data by file position, are moved with it.
QByteArray relocatedTrailer(const QByteArray &trailer, qint64 position);

// The largest payload of one segment.
constexpr int kMaxSegmentPayload = 65533;

} // namespace qz::imageio
