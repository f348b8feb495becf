/*
 * Reads the marker segments at the head of a JPEG, tells by a table of signatures what becomes of
 * each, and puts a new set of them into an encoded stream. walkJpegSegments does the parsing for
 * the three readers, which differ in what they collect from its callback. Data after the
 * end-of-image marker are handled apart: metadataTrailer cuts out the records worth keeping, and
 * replaceApplicationSegments appends them through relocatedTrailer, since some records hold file
 * positions. The functions keep no state between calls apart from the constant rule table.
 */
#include "platform/imageio/JpegSegments_p.h"

#include "platform/imageio/MetadataLimits_p.h"
#include "platform/imageio/PhotoshopResources_p.h"

#include <QtEndian>

#include <cstring>

namespace qz::imageio {
namespace {

constexpr quint8 kApp0 = 0xe0;
constexpr quint8 kApp15 = 0xef;
constexpr quint8 kComment = 0xfe;
const QByteArray kPhotoshopSignature = QByteArrayLiteral("Photoshop 3.0\0");

// Gives the signature and its length as two initializers of a SegmentRule. sizeof counts zero
// bytes inside the text, which strlen would stop at, so the argument has to be a string literal.
#define SIG(text) text, int(sizeof(text) - 1)

bool isMetadataMarker(quint8 marker)
{
    return (marker >= kApp0 && marker <= kApp15) || marker == kComment;
}

// Like be32, this does no bounds check; the caller makes sure the bytes are there.
quint16 be16(const QByteArray &d, qsizetype at)
{
    return qFromBigEndian<quint16>(d.constData() + at);
}

quint32 be32(const QByteArray &d, qsizetype at)
{
    return qFromBigEndian<quint32>(d.constData() + at);
}

// Where the entropy-coded data after a start-of-scan end: the position of the end-of-image
// marker, or -1 when the stream has none.
qsizetype findEndOfImage(const QByteArray &d, qsizetype pos)
{
    const qsizetype n = d.size();
    while (pos + 1 < n) {
        if (quint8(d[pos]) != 0xff) {
            ++pos;
            continue;
        }
        const quint8 m = quint8(d[pos + 1]);
        // None of these ends the data: ff 00 is a stuffed ff byte, d0 to d7 are restart markers
        // without a length, and ff ff is a fill byte. After a fill byte the step is 1, because the
        // second ff may begin the real marker.
        if (m == 0x00 || m == 0xff || (m >= 0xd0 && m <= 0xd7)) {
            pos += m == 0xff ? 1 : 2;
            continue;
        }
        if (m == 0xd9)
            return pos;
        // Another segment between scans (tables of a progressive file, the next scan header).
        if (pos + 4 > n)
            return -1;
        // The length counts its own two bytes but not the marker, hence the 2. Even a length of 0
        // moves on, so the loop ends.
        pos += 2 + be16(d, pos + 2);
    }
    return -1;
}

} // namespace

const QList<SegmentRule> &segmentRules()
{
    static const QList<SegmentRule> rules{
        {0xe0, SIG("JFIF\0"), SegmentFate::Rewritten, "JFIF header",
         "the encoder writes the header of the new data"},
        {0xe0, SIG("JFXX\0"), SegmentFate::Dropped, "JFIF extension thumbnail",
         "a thumbnail of the old picture"},
        {0xe0, SIG("AVI1"), SegmentFate::Dropped, "AVI1 field information",
         "describes how a video frame's old data were interleaved"},
        {0xe1, SIG("Exif\0"), SegmentFate::Rewritten, "EXIF",
         "the source's block with the changed tags patched; its thumbnail left out"},
        {0xe1, SIG("http://ns.adobe.com/xap/1.0/\0"), SegmentFate::Rewritten, "XMP packet",
         "the source's packet, or a new one where the properties changed it"},
        {0xe1, SIG("http://ns.adobe.com/xmp/extension/\0"), SegmentFate::Kept, "extended XMP",
         "belongs to the main packet by its digest"},
        {0xe2, SIG("ICC_PROFILE\0"), SegmentFate::Rewritten, "ICC profile",
         "written from the image's colour space"},
        {0xe2, SIG("FPXR\0"), SegmentFate::Dropped, "FlashPix streams",
         "their content is a screen nail of the old picture, marked invalidated by modification"},
        {0xe2, SIG("MPF\0"), SegmentFate::Dropped, "multi-picture index",
         "indexes secondary images after the end of the old picture, which are not written"},
        {0xe8, SIG("SPIFF\0"), SegmentFate::Dropped, "SPIFF header",
         "describes the size and coding of the old data"},
        {0xeb, SIG("HDR_RI"), SegmentFate::Dropped, "JPEG-HDR ratio image",
         "the ratio image belongs to the old pixels"},
        {0xeb, SIG("JP"), SegmentFate::Dropped, "JUMBF boxes (content credentials)",
         "their signatures are bound to the bytes of the old picture"},
        {0xed, SIG("Photoshop 3.0\0"), SegmentFate::Rewritten, "Photoshop resources",
         "the source's resources with the IPTC resource replaced when it changed and the thumbnails left out"},
        {0xee, SIG("Adobe"), SegmentFate::Dropped, "Adobe colour transform",
         "describes the colour transform of the old data; the encoder writes its own"},
        {0xef, SIG("Q "), SegmentFate::Dropped, "GraphicConverter quality",
         "the quality of the old encoding"},
    };
    return rules;
}

SegmentFate segmentFate(const JpegSegment &segment)
{
    // The first matching rule decides. What no rule knows, comments included, is kept, so a new
    // kind of segment that describes the old pixels needs a rule here.
    for (const SegmentRule &rule : segmentRules()) {
        // The size is compared first, so that memcmp does not read past a short payload.
        if (rule.marker == segment.marker && segment.payload.size() >= rule.signatureLength
            && std::memcmp(segment.payload.constData(), rule.signature, size_t(rule.signatureLength)) == 0)
            return rule.fate;
    }
    return SegmentFate::Kept;
}

// Calls the visitor with marker, payload position and payload length, up to and including the
// first start of scan. Returns the position where the coded data begin, or -1 if it is not
// reached; segments visited before that remain valid.
qsizetype walkJpegSegments(const QByteArray &file, const std::function<void(quint8, qsizetype, qsizetype)> &visit)
{
    if (file.size() < 4 || quint8(file[0]) != 0xff || quint8(file[1]) != 0xd8)
        return -1;
    qsizetype pos = 2;
    const qsizetype n = file.size();
    while (pos + 4 <= n) {
        if (quint8(file[pos]) != 0xff)
            return -1;      // damaged: what was read stands
        const quint8 marker = quint8(file[pos + 1]);
        if (marker == 0xff) {
            ++pos;          // fill byte
            continue;
        }
        if (marker == 0xd9)
            return -1;
        // A length of 16 means 14 bytes of payload at pos + 4 and the next marker at pos + 18.
        // Less than 2 is impossible, as the field counts itself.
        const qsizetype length = be16(file, pos + 2);
        if (length < 2 || pos + 2 + length > n)
            return -1;
        visit(marker, pos + 4, length - 2);
        pos += 2 + length;
        if (marker == 0xda)
            return pos;
    }
    return -1;
}

bool readJpegSegments(const QByteArray &file, QList<JpegSegment> &segments, QByteArray &trailer)
{
    segments.clear();
    trailer.clear();
    qint64 bytes = 0;
    const qsizetype scan = walkJpegSegments(file, [&](quint8 marker, qsizetype payload, qsizetype length) {
        // A segment over the limits is skipped and the walk goes on, so a smaller one after it may
        // still be taken.
        if (!isMetadataMarker(marker) || segments.size() >= kMaxJpegSegments || bytes + length > kMaxJpegSegmentBytes)
            return;
        segments.append({marker, file.mid(payload, length)});
        bytes += length;
    });
    // The walk returns -1 for a damaged stream as well as for a file that is no JPEG. The start is
    // tested again because only the second is a failure here.
    if (file.size() < 4 || quint8(file[0]) != 0xff || quint8(file[1]) != 0xd8)
        return false;
    if (scan >= 0) {
        const qsizetype end = findEndOfImage(file, scan);
        // The trailer begins after the two bytes of the end marker.
        if (end >= 0)
            trailer = file.mid(end + 2);
    }
    return true;
}

JpegProfileSegments jpegProfileSegments(const QByteArray &file)
{
    JpegProfileSegments segments;
    walkJpegSegments(file, [&](quint8 marker, qsizetype, qsizetype length) {
        // Every segment with this marker is counted, whatever its signature, so the totals are an
        // upper bound for the profile.
        if (marker == 0xe2) {
            ++segments.count;
            segments.bytes += length;
        }
    });
    return segments;
}

bool JpegProfileSegments::withinLimits() const
{
    return count <= kMaxIccMarkers && bytes <= kMaxProfileBytes;
}

qint64 jpegIptcBytes(const QByteArray &file)
{
    // The pieces are joined before measuring, because a resource may run across two segments.
    QByteArray photoshop;
    walkJpegSegments(file, [&](quint8 marker, qsizetype payload, qsizetype length) {
        if (marker == 0xed && length >= kPhotoshopSignature.size()
            && std::memcmp(file.constData() + payload, kPhotoshopSignature.constData(), size_t(kPhotoshopSignature.size())) == 0)
            photoshop.append(file.constData() + payload + kPhotoshopSignature.size(), length - kPhotoshopSignature.size());
    });
    return photoshopIptcBytes(photoshop);
}

// Steps back from the end over the records it knows, each found by its footer, and returns them
// all. Whatever lies before the first unknown footer is cut off; if the very last bytes are
// unknown, the result is empty.
QByteArray metadataTrailer(const QByteArray &trailer)
{
    qsizetype end = trailer.size();
    for (;;) {
        if (end >= 12 && std::memcmp(trailer.constData() + end - 8, "cbipcbbl", 8) == 0) {
            // Photo Mechanic: its size before the footer.
            const quint32 size = be32(trailer, end - 12);
            // This size leaves out the 12-byte footer: a size of 100 moves the end back by 112.
            if (size > quint32(end - 12))
                break;
            end -= 12 + qsizetype(size);
            continue;
        }
        if (end >= 12 && be32(trailer, end - 4) == 0xa1b2c3d4) {
            // FotoStation: records with their whole size in the footer.
            const quint32 size = be32(trailer, end - 8);
            // Here the size includes the 12-byte footer, so a smaller one is invalid, and 0 would
            // loop forever.
            if (size < 12 || size > quint32(end))
                break;
            end -= qsizetype(size);
            continue;
        }
        if (end >= 12 && (std::memcmp(trailer.constData() + end - 12, "AXS!", 4) == 0
                          || std::memcmp(trailer.constData() + end - 12, "AXS*", 4) == 0)) {
            // AFCP: a header with the same signature starts it.
            const QByteArray head = trailer.left(end - 12);
            // The nearest signature before the footer is taken as the start of the record.
            const qsizetype start = std::max(head.lastIndexOf("AXS!"), head.lastIndexOf("AXS*"));
            if (start < 0)
                break;
            end = start;
            continue;
        }
        break;
    }
    return trailer.mid(end);
}

bool replaceApplicationSegments(QByteArray &jpeg, const QList<JpegSegment> &segments, const QByteArray &trailer)
{
    if (jpeg.size() < 4 || quint8(jpeg[0]) != 0xff || quint8(jpeg[1]) != 0xd8)
        return false;
    qsizetype pos = 2;
    // All leading application and comment segments of the encoder go, so the caller has to pass
    // those it wants back in the list.
    while (pos + 4 <= jpeg.size() && quint8(jpeg[pos]) == 0xff && isMetadataMarker(quint8(jpeg[pos + 1])))
        pos += 2 + be16(jpeg, pos + 2);
    if (pos > jpeg.size())
        return false;
    QByteArray out = jpeg.left(2);
    for (const JpegSegment &s : segments) {
        if (s.payload.size() > kMaxSegmentPayload)
            return false;
        char head[4] = {char(0xff), char(s.marker), 0, 0};
        // The length field counts itself: a payload of 14 bytes is written as 16.
        qToBigEndian(quint16(s.payload.size() + 2), head + 2);
        out.append(head, 4);
        out.append(s.payload);
    }
    out.append(jpeg.constData() + pos, jpeg.size() - pos);
    // The size of the output at this point is the file position at which the trailer will begin.
    out.append(relocatedTrailer(trailer, out.size()));
    // Assigned last, so a failure above leaves the caller's data unchanged.
    jpeg = out;
    return true;
}

// Walks the records backwards as metadataTrailer does and corrects the positions stored in AFCP
// records. The other two kinds are found by sizes relative to their end and need no change.
QByteArray relocatedTrailer(const QByteArray &trailer, qint64 position)
{
    QByteArray out = trailer;
    qsizetype end = out.size();
    while (end >= 12) {
        if (std::memcmp(out.constData() + end - 8, "cbipcbbl", 8) == 0) {
            const quint32 size = be32(out, end - 12);
            if (size > quint32(end - 12))
                break;
            end -= 12 + qsizetype(size);
        } else if (be32(out, end - 4) == 0xa1b2c3d4) {
            const quint32 size = be32(out, end - 8);
            if (size < 12 || size > quint32(end))
                break;
            end -= qsizetype(size);
        } else if (std::memcmp(out.constData() + end - 12, "AXS!", 4) == 0
                   || std::memcmp(out.constData() + end - 12, "AXS*", 4) == 0) {
            const QByteArray head = out.left(end - 12);
            const qsizetype start = std::max(head.lastIndexOf("AXS!"), head.lastIndexOf("AXS*"));
            if (start < 0 || start + 12 > end - 12)
                break;
            // The footer holds the record's file position, each entry its data's.
            const qint64 delta = position + start - qint64(be32(out, end - 8));
            const int entries = be16(out, start + 6);
            // The entry count comes from the file, so the loop also stops where an entry would run
            // into the footer.
            for (int i = 0; i < entries && start + 12 + 12 * (i + 1) <= end - 12; ++i) {
                // A 12-byte header is followed by entries of 12 bytes, each with the position in
                // its last four.
                const qsizetype at = start + 12 + 12 * i + 8;
                qToBigEndian(quint32(qint64(be32(out, at)) + delta), out.data() + at);
            }
            qToBigEndian(quint32(position + start), out.data() + end - 8);
            end = start;
        } else {
            break;
        }
    }
    return out;
}

} // namespace qz::imageio
