// The metadata of a JPEG written from a source file: the source's blocks as stored, with only what
// the properties changed edited in them (see ExifBlockEditor_p.h and PhotoshopResources_p.h).

#include "platform/core/DebugLog.h"
#include "platform/imageio/ImageIOLog.h"
#include "platform/imageio/ExifBlockEditor_p.h"
#include "platform/imageio/Exiv2Metadata_p.h"
#include "platform/imageio/PhotoshopResources_p.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <map>

namespace qz::imageio {
namespace {

// QByteArrayLiteral takes the size from the array and not from the first zero byte, so the zeros
// written in these signatures count: this one is 6 bytes long. That is what lets startsWith test
// the whole signature and mid(size()) cut all of it off.
const QByteArray kExifSignature = QByteArrayLiteral("Exif\0\0");
const QByteArray kXmpSignature = QByteArrayLiteral("http://ns.adobe.com/xap/1.0/\0");
const QByteArray kXmpExtensionSignature = QByteArrayLiteral("http://ns.adobe.com/xmp/extension/\0");
const QByteArray kPhotoshopSignature = QByteArrayLiteral("Photoshop 3.0\0");

// Groups outside these four, such as the thumbnail's or a maker note's, give nothing. tagValues
// passes over them, so a difference in them never becomes an edit.
std::optional<ExifDirectory> directoryOf(const std::string &group)
{
    if (group == "Image")
        return ExifDirectory::Ifd0;
    if (group == "Photo")
        return ExifDirectory::Exif;
    if (group == "GPSInfo")
        return ExifDirectory::Gps;
    if (group == "Iop")
        return ExifDirectory::Interop;
    return std::nullopt;
}

// The value of such a tag is the offset of another directory. It follows from the layout of a
// block and not from what the metadata say, so it must not take part in the comparison of two
// sets.
bool isPointerTag(ExifDirectory dir, uint16_t tag)
{
    return (dir == ExifDirectory::Ifd0 && (tag == 0x8769 || tag == 0x8825))
           || (dir == ExifDirectory::Exif && tag == 0xa005);
}

// The bytes are laid out in the given order, so two values can be compared only when both were
// made with the same one.
TiffValue tiffValue(const Exiv2::Exifdatum &datum, Exiv2::ByteOrder order)
{
    TiffValue v;
    int type = int(datum.typeId());
    if (type < 1 || type > 13)
        type = 7;   // the library's own value types are stored as bytes
    v.type = quint16(type);
    // A value without data keeps empty bytes and so gets the count 0.
    const long size = datum.size();
    if (size > 0) {
        v.bytes = QByteArray(qsizetype(size), '\0');
        datum.copy(reinterpret_cast<Exiv2::byte *>(v.bytes.data()), order);
    }
    // The count is in units of the type and not in bytes: 4 bytes of type 3, a 16-bit number, give
    // 2.
    v.count = quint32(v.bytes.size() / tiffTypeSize(v.type));
    return v;
}

using TagValues = std::map<std::pair<ExifDirectory, uint16_t>, TiffValue>;

TagValues tagValues(const Exiv2::ExifData &exif, Exiv2::ByteOrder order)
{
    TagValues values;
    for (const Exiv2::Exifdatum &datum : exif) {
        const auto dir = directoryOf(datum.groupName());
        // Leaving a tag out here means exifEdit neither removes nor sets it.
        if (!dir || isPointerTag(*dir, datum.tag()))
            continue;
        values.emplace(std::make_pair(*dir, datum.tag()), tiffValue(datum, order));   // the first of duplicates
    }
    return values;
}

// What turns the source's EXIF into the target's.
ExifBlockEdit exifEdit(const Exiv2::ExifData &base, const Exiv2::ExifData &target, Exiv2::ByteOrder order)
{
    ExifBlockEdit edit;
    // This runs inside the block editor for the tags of the first directory, besides the tag
    // differences collected below.
    edit.dropFromIfd0 = [](quint16 tag) { return isStructuralImageTag(tag); };
    const TagValues before = tagValues(base, order);
    const TagValues after = tagValues(target, order);
    // A tag the target no longer has is entered without a value, which marks it for removal.
    for (const auto &[key, value] : before) {
        if (!after.count(key))
            edit.tags[key.first][key.second] = std::nullopt;
    }
    // Equal values get no entry, so that the source's own bytes stand for them. With tags A=1, B=2
    // before and B=3, C=4 after, the edit removes A and sets B and C.
    for (const auto &[key, value] : after) {
        const auto old = before.find(key);
        if (old == before.end() || !(old->second == value))
            edit.tags[key.first][key.second] = value;
    }
    return edit;
}

// The library clones the value it is given, so passing the address of a temporary is fine. A value
// that is already there wins over the default.
template<typename V>
void addIfMissing(Exiv2::ExifData &exif, const char *key, const V &value)
{
    if (exif.findKey(Exiv2::ExifKey(key)) == exif.end())
        exif.add(Exiv2::ExifKey(key), &value);
}

Exiv2::URationalValue resolution(double dpi)
{
    Exiv2::URationalValue v;
    // Hundredths of a dot are kept: 72.5 becomes 7250/100, while 300 becomes 30000 and is
    // shortened to 300/1. Zero, negative, NaN and values from a million up fall back to 72/1,
    // which also keeps the product within a 32-bit long.
    const long n = std::lround(dpi > 0 && dpi < 1e6 ? dpi * 100 : 7200);
    v.value_.push_back(n % 100 == 0 ? Exiv2::URational(uint32_t(n / 100), 1) : Exiv2::URational(uint32_t(n), 100));
    return v;
}

Exiv2::DataValue bytes(std::initializer_list<Exiv2::byte> list)
{
    // The type "undefined" is what EXIF asks for in the version and component tags this is used
    // for.
    Exiv2::DataValue v(Exiv2::undefined);
    const std::vector<Exiv2::byte> data(list);
    v.read(data.data(), long(data.size()));
    return v;
}

// The tags a JPEG's EXIF must hold (what a validating reader asks for), where the metadata lacks
// them.
void addRequiredJpegTags(Exiv2::ExifData &exif, const JpegMetadataOptions &options, bool withPixelSize)
{
    // Without this, a picture that has no EXIF at all would get a block holding nothing but
    // defaults.
    if (exif.empty())
        return;
    addIfMissing(exif, "Exif.Image.XResolution", resolution(options.dpiX));
    addIfMissing(exif, "Exif.Image.YResolution", resolution(options.dpiY));
    // Unit 2 is the inch, which fits the dots per inch written above.
    addIfMissing(exif, "Exif.Image.ResolutionUnit", Exiv2::UShortValue(2));
    addIfMissing(exif, "Exif.Image.YCbCrPositioning", Exiv2::UShortValue(1));
    addIfMissing(exif, "Exif.Photo.ExifVersion", bytes({'0', '2', '3', '2'}));
    addIfMissing(exif, "Exif.Photo.ComponentsConfiguration", bytes({1, 2, 3, 0}));
    addIfMissing(exif, "Exif.Photo.FlashpixVersion", bytes({'0', '1', '0', '0'}));
    // EXIF knows 1 for sRGB and 0xffff for uncalibrated, which stands for every other colour
    // space.
    addIfMissing(exif, "Exif.Photo.ColorSpace", Exiv2::UShortValue(options.srgb ? 1 : 0xffff));
    // The caller turns the pixel size off when the set says it was left out on purpose; adding it
    // here would bring it back.
    if (withPixelSize && options.imageSize.isValid()) {
        addIfMissing(exif, "Exif.Photo.PixelXDimension", Exiv2::ULongValue(uint32_t(options.imageSize.width())));
        addIfMissing(exif, "Exif.Photo.PixelYDimension", Exiv2::ULongValue(uint32_t(options.imageSize.height())));
    }
}

QByteArray encodeWithLibrary(const Exiv2::ExifData &exif, Exiv2::ByteOrder order)
{
    // Exceptions of the library pass through to exifBlockFor, which logs them and writes no EXIF.
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, exif);
    return blob.empty() ? QByteArray() : QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
}

bool isMakerNoteDatum(const Exiv2::Exifdatum &datum)
{
    // Both forms of the note are matched: the raw tag and the entries the library decoded from it.
    // Taking out just one of them would not free all the space.
    const std::string group = datum.groupName();
    return group == "MakerNote" || Exiv2::ExifTags::isMakerGroup(group) || datum.key() == "Exif.Photo.MakerNote";
}

QByteArray serializedXmp(const Exiv2::XmpData &xmp)
{
    if (xmp.empty())
        return QByteArray();
    std::string packet;
    // The compact form without a wrapper leaves out the padding, which makes the result fit for
    // comparing two packets by content in xmpFor.
    if (Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat | Exiv2::XmpParser::omitPacketWrapper) != 0)
        return QByteArray();
    return QByteArray::fromStdString(packet);
}

// What the library changes in a packet it writes anew, put back as the source had it: the
// subject's "rdf:about" and namespace names that differ only by a final slash.
QString packetText(const QByteArray &packet)
{
    // UTF-16 packets start with a zero byte (big-endian) or have one second.
    if (packet.size() >= 2 && packet.at(0) == 0)
        return QStringDecoder(QStringDecoder::Utf16BE).decode(packet);
    // The opening "<" of a packet is 00 3c in big-endian and 3c 00 in little-endian UTF-16, so the
    // place of the zero tells the two apart.
    if (packet.size() >= 2 && packet.at(1) == 0)
        return QStringDecoder(QStringDecoder::Utf16LE).decode(packet);
    return QString::fromUtf8(packet);
}

QByteArray withSourceSpellings(QByteArray packet, const QByteArray &source)
{
    const QString text = packetText(source);
    // The source may write the attribute with or without its prefix and in either kind of quotes.
    // The new packet is searched below for the one spelling with prefix and double quotes.
    static const QRegularExpression about(QStringLiteral("(?:rdf:)?about=[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch sourceAbout = about.match(text);
    // An empty "about" in the new packet is filled in; one that already names a subject does not
    // match the search text and stays.
    if (sourceAbout.hasMatch() && !sourceAbout.captured(1).isEmpty())
        packet.replace(QByteArrayLiteral("rdf:about=\"\""),
                       QByteArray(QByteArrayLiteral("rdf:about=\"") + sourceAbout.captured(1).toUtf8() + '"'));
    static const QRegularExpression xmlns(QStringLiteral("xmlns:([A-Za-z0-9_.-]+)=[\"']([^\"']*)[\"']"));
    auto it = xmlns.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QByteArray prefix = m.captured(1).toUtf8();
        const QByteArray uri = m.captured(2).toUtf8();
        // The spelling to look for is the source's with the final slash toggled: for "a/b/" it is
        // "a/b", and for "a/b" it is "a/b/". The prefix and closing quote are part of the search,
        // so a longer name that merely begins alike is not touched.
        const QByteArray other = uri.endsWith('/') ? uri.chopped(1) : uri + '/';
        packet.replace(QByteArray("xmlns:" + prefix + "=\"" + other + '"'), QByteArray("xmlns:" + prefix + "=\"" + uri + '"'));
    }
    return packet;
}

// The packet to write: the source's bytes unless the properties changed what it says, and always
// when the library could not parse it.
QByteArray xmpFor(const MetadataSet &set)
{
    if (!set.source.xmp.isEmpty()) {
        Exiv2::XmpData base;
        if (Exiv2::XmpParser::decode(base, set.source.xmp.toStdString()) != 0)
            return set.source.xmp;
        // Both sides go through the same serializer, so differences of layout, padding or encoding
        // in the source's packet do not count as a change.
        if (serializedXmp(base) == serializedXmp(set.xmp))
            return set.source.xmp;
        // A changed packet is written anew as a whole; the source then gives just its spellings.
        return withSourceSpellings(xmpPacket(set.xmp), set.source.xmp);
    }
    return xmpPacket(set.xmp);
}

using IimValues = std::map<std::pair<int, int>, QList<QByteArray>>;

// Datasets may repeat, as keywords do, so each key holds a list of its values in the order they
// were stored.
IimValues iimValues(const Exiv2::IptcData &iptc)
{
    IimValues values;
    for (const Exiv2::Iptcdatum &datum : iptc) {
        QByteArray value(qsizetype(datum.size()), '\0');
        if (!value.isEmpty())
            datum.copy(reinterpret_cast<Exiv2::byte *>(value.data()), Exiv2::bigEndian);
        values[{int(datum.record()), int(datum.tag())}].append(value);
    }
    return values;
}

// The IIM to write when the properties changed the IPTC (empty: removed); nothing when unchanged.
std::optional<QByteArray> changedIim(const MetadataSet &set)
{
    // A source block that cannot be decoded counts as empty, so every dataset of the set then
    // appears as a change.
    Exiv2::IptcData base;
    if (!set.source.iptc.isEmpty()
        && Exiv2::IptcParser::decode(base, reinterpret_cast<const Exiv2::byte *>(set.source.iptc.constData()),
                                     uint32_t(set.source.iptc.size()))
               != 0)
        base.clear();
    const IimValues before = iimValues(base);
    const IimValues after = iimValues(set.iptc);
    IimValues changes;
    for (const auto &[key, values] : before) {
        // An empty list stands for the removal of all values of the dataset.
        if (!after.count(key))
            changes[key] = {};
    }
    for (const auto &[key, values] : after) {
        const auto old = before.find(key);
        // Lists are compared with their order: the keywords "a, b" turned into "b, a" are a
        // change, and the whole list is written again.
        if (old == before.end() || old->second != values)
            changes[key] = values;
    }
    if (changes.empty())
        return std::nullopt;
    // An empty array and no value are different answers: the first tells rewritePhotoshop to take
    // the IPTC out, the second to leave it as it is.
    if (set.iptc.empty())
        return QByteArray();
    return mergeIim(set.source.iptc, changes);
}

QList<JpegSegment> photoshopSegments(const QByteArray &resources)
{
    QList<JpegSegment> list;
    // Resources too long for one segment are cut wherever the limit falls, even inside a resource.
    // Every piece repeats the signature, and readJpegSourceBlocks strips it again and joins the
    // pieces in file order. Empty resources give no segment.
    const qsizetype chunk = kMaxSegmentPayload - kPhotoshopSignature.size();
    for (qsizetype at = 0; at < resources.size(); at += chunk)
        list.append({0xed, kPhotoshopSignature + resources.mid(at, chunk)});
    return list;
}

} // namespace

// Sorts the segments of the source file into the blocks of the set and notes their order as
// letters, which embedJpegMetadata replays. When the file is no JPEG, the set stays untouched.
void readJpegSourceBlocks(const QByteArray &file, MetadataSet &set)
{
    QList<JpegSegment> segments;
    QByteArray trailer;
    if (!readJpegSegments(file, segments, trailer))
        return;
    SourceBlocks &source = set.source;
    // A nonzero origin tells exifBlockFor that the metadata come from a file, so the required tags
    // are added.
    source.origin = 'J';
    // Each letter is noted once, at its first segment, but "k" once per kept segment, since those
    // are placed one by one. JFIF, EXIF, a kept one, two Photoshop segments and another kept one
    // give "JEkPk".
    const auto mark = [&source](char letter) {
        if (letter == 'k' || !source.layout.contains(letter))
            source.layout.append(letter);
    };
    for (const JpegSegment &segment : std::as_const(segments)) {
        if (segment.marker == 0xe1 && segment.payload.startsWith(kExifSignature)) {
            // The first block counts. The layout must be asked before mark() adds the letter, or
            // no block would ever be taken.
            if (!source.layout.contains('E'))
                source.exif = segment.payload.mid(kExifSignature.size());
            mark('E');
        } else if (segment.marker == 0xe1 && segment.payload.startsWith(kXmpSignature)) {
            if (!source.layout.contains('X'))
                source.xmp = segment.payload.mid(kXmpSignature.size());
            mark('X');
        } else if (segment.marker == 0xed && segment.payload.startsWith(kPhotoshopSignature)) {
            source.photoshop.append(segment.payload.mid(kPhotoshopSignature.size()));
            mark('P');
        } else if (segment.marker == 0xe0 && segment.payload.startsWith("JFIF")) {
            // Of the JFIF header and the ICC profile just the place is noted; their content comes
            // from the encoder.
            mark('J');
        } else if (segment.marker == 0xe2 && segment.payload.startsWith("ICC_PROFILE")) {
            // A segment that matched none of the signatures above and is not to be kept leaves no
            // trace, not even in the layout.
            mark('C');
        } else if (segmentFate(segment) == SegmentFate::Kept) {
            source.segments.append(segment);
            mark('k');
        }
    }
    // The IPTC can be looked up only now, when all pieces of the resources are joined.
    source.iptc = iptcFromPhotoshop(source.photoshop);
    source.trailer = metadataTrailer(trailer);
    // An EXIF payload that does not begin with a TIFF header cannot be edited, so exifBlockFor
    // must see it as missing.
    if (!isTiffHeader(source.exif)) {
        source.exif.clear();
    } else if (set.exif.empty()) {
        // Only a block the library can read is edited; a damaged one is left behind.
        try {
            Exiv2::ExifData exif;
            // The byte order found here is what exifBlockFor uses when no source block is left to
            // tell it.
            set.byteOrder = Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(source.exif.constData()),
                                                      uint32_t(source.exif.size()));
            if (exif.empty())
                source.exif.clear();
            else
                set.exif = exif;
        } catch (...) {
            source.exif.clear();
        }
    }
}

// A null "jpeg" means the block is not meant for a JPEG: no required tags are added and no segment
// limit applies. An empty result means that no EXIF is to be written.
QByteArray exifBlockFor(const MetadataSet &set, const JpegMetadataOptions *jpeg)
{
    Exiv2::ExifData target = set.exif;
    stripImageStructure(target);
    // The metadata of a file gain what a JPEG's EXIF must hold; a dictionary alone says what it
    // wants written.
    if (jpeg && set.source.origin != 0)
        addRequiredJpegTags(target, *jpeg, !set.pixelSizeLeftOut);
    // An empty target alone is no reason to stop: with a source block, the edit still has to
    // remove its tags.
    if (target.empty() && set.source.exif.isEmpty())
        return QByteArray();
    // The source block's own order wins, because the bytes left unedited in it are stored that
    // way. Without one, anything but big-endian becomes little-endian.
    const Exiv2::ByteOrder order = set.source.exif.isEmpty()
                                       ? (set.byteOrder == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian)
                                       : (isLittleEndianTiff(set.source.exif) ? Exiv2::littleEndian : Exiv2::bigEndian);
    QString error;
    if (!set.source.exif.isEmpty()) {
        try {
            Exiv2::ExifData base;
            Exiv2::ExifParser::decode(base, reinterpret_cast<const Exiv2::byte *>(set.source.exif.constData()),
                                      uint32_t(set.source.exif.size()));
            // The target was stripped in the same way. Stripping one side only would make the
            // structural tags look added or removed.
            stripImageStructure(base);
            const QByteArray block = editExifBlock(set.source.exif, exifEdit(base, target, order), error);
            // The signature shares the segment with the block, so it counts towards the limit.
            if (!block.isEmpty() && (!jpeg || block.size() + kExifSignature.size() <= kMaxSegmentPayload))
                return block;
            if (!block.isEmpty())
                error = QStringLiteral("the edited block is too large for a JPEG segment");
        } catch (const std::exception &e) {
            error = exiv2Message(e);
        }
        QZ_LOG(lcImageIO) << "EXIF: the source's block could not be edited (" << error << "), writing a new one";
    }
    // Past this point a new block is written from the target alone, and an empty target has
    // nothing to write.
    if (target.empty())
        return QByteArray();
    try {
        QByteArray block = encodeWithLibrary(target, order);
        if (jpeg && block.size() + kExifSignature.size() > kMaxSegmentPayload) {
            // What makes the EXIF too large for a JPEG segment is most often the maker note.
            QZ_LOG(lcImageIO) << "EXIF: too large for a JPEG segment, written without the maker note";
            // erase() returns the entry after the removed one, so the iterator must not be
            // advanced as well.
            for (auto it = target.begin(); it != target.end();)
                it = isMakerNoteDatum(*it) ? target.erase(it) : std::next(it);
            block = encodeWithLibrary(target, order);
        }
        if (jpeg && block.size() + kExifSignature.size() > kMaxSegmentPayload) {
            QZ_LOG(lcImageIO) << "EXIF: too large for a JPEG segment, left out";
            return QByteArray();
        }
        return block;
    } catch (const std::exception &e) {
        QZ_LOG(lcImageIO) << "EXIF could not be encoded:" << exiv2Message(e);
    } catch (...) {
        QZ_LOG(lcImageIO) << "EXIF could not be encoded";
    }
    return QByteArray();
}

bool embedJpegMetadata(QByteArray &jpeg, const MetadataSet &set, const JpegMetadataOptions &options, QString &error)
{
    // What goes into the file, by the letters of the source's layout.
    std::map<char, QList<JpegSegment>> parts;
    QList<JpegSegment> encoderSegments;
    QByteArray encoderTrailer;
    if (!readJpegSegments(jpeg, encoderSegments, encoderTrailer)) {
        error = QStringLiteral("the encoded image is no JPEG stream to add metadata to");
        return false;
    }
    // The encoder's segments are collected first because replaceApplicationSegments removes them
    // from the stream. The profile gets its own letter; all the rest travels with the JFIF header.
    for (const JpegSegment &segment : std::as_const(encoderSegments))
        parts[segment.marker == 0xe2 && segment.payload.startsWith("ICC_PROFILE") ? 'C' : 'J'].append(segment);

    const QByteArray exif = exifBlockFor(set, &options);
    if (!exif.isEmpty())
        parts['E'].append({0xe1, kExifSignature + exif});

    QByteArray xmp;
    try {
        xmp = xmpFor(set);
    } catch (const std::exception &e) {
        QZ_LOG(lcImageIO) << "XMP could not be encoded:" << exiv2Message(e);
        // When a new packet cannot be made, the source's packet is written unchanged.
        xmp = set.source.xmp;
    }
    if (xmp.size() + kXmpSignature.size() > kMaxSegmentPayload) {
        QZ_LOG(lcImageIO) << "XMP: the packet is too large for a JPEG segment and is left out";
        xmp.clear();
    }
    if (!xmp.isEmpty())
        parts['X'].append({0xe1, kXmpSignature + xmp});

    // This stays without a value when the encoding fails, and the source's resources then keep
    // their old IPTC.
    std::optional<QByteArray> iim;
    try {
        iim = changedIim(set);
    } catch (const std::exception &e) {
        QZ_LOG(lcImageIO) << "IPTC could not be encoded:" << exiv2Message(e);
    }
    // Resources of the source are the base when there are any. Otherwise new ones are made around
    // the changed IPTC, or around the source's unchanged IPTC if it came without resources.
    QByteArray resources;
    if (!set.source.photoshop.isEmpty())
        resources = rewritePhotoshop(set.source.photoshop, iim);
    else if (iim)
        resources = rewritePhotoshop(QByteArray(), iim);
    else if (!set.source.iptc.isEmpty())
        resources = rewritePhotoshop(QByteArray(), set.source.iptc);
    parts['P'] = photoshopSegments(resources);

    QList<JpegSegment> ordered;
    qsizetype nextKept = 0;
    // Placing a letter empties its part, so placing it again adds nothing. That is why the loops
    // below can name every letter without writing a segment twice.
    const auto place = [&](char letter) {
        if (letter == 'k') {
            if (nextKept < set.source.segments.size())
                ordered.append(set.source.segments.at(nextKept++));
            return;
        }
        ordered.append(parts[letter]);
        parts[letter].clear();
    };
    // With the layout "EkP", a new XMP packet and a JFIF header from the encoder, the order
    // becomes E, k, P, then J, X and C; the last call for P finds nothing left.
    for (char letter : set.source.layout)
        place(letter);
    // What the source did not have goes where a new file has it; kept segments before the
    // Photoshop resources.
    for (char letter : QByteArrayLiteral("JEXC"))
        place(letter);
    while (nextKept < set.source.segments.size())
        place('k');
    place('P');

    // On failure the stream keeps the encoder's data as they were.
    if (!replaceApplicationSegments(jpeg, ordered, set.source.trailer)) {
        error = QStringLiteral("the metadata could not be written into the JPEG data");
        return false;
    }
    return true;
}

} // namespace qz::imageio
