// Set-up of the metadata library, reading and writing whole metadata sets, and the carrier that
// travels inside properties dictionaries.

#include "platform/imageio/Exiv2Metadata_p.h"

#include "platform/imageio/ImageIOLog.h"
#include "platform/imageio/MetadataLimits_p.h"
#include "platform/imageio/MetadataView_p.h"
#include "platform/core/DebugLog.h"

#include <QRegularExpression>
#include <QtEndian>

#include <mutex>

namespace qz::imageio {
namespace {

// Handed to the XMP toolkit in initExiv2(), which calls xmpLock() around its shared state. It is a
// file-level object because the library keeps the bare pointer for as long as the process parses
// XMP.
std::mutex xmpMutex;

// Called in pairs by the toolkit, with lock true on entry and false on exit. The data pointer is
// the one given to XmpParser::initialize(), so the cast holds only while that call passes a
// std::mutex.
void xmpLock(void *data, bool lock)
{
    auto *m = static_cast<std::mutex *>(data);
    if (lock)
        m->lock();
    else
        m->unlock();
}

void exiv2Log(int level, const char *text)
{
    // The library ends its messages with a line break, which would split the log line.
    QString message = QString::fromUtf8(text).trimmed();
    if (level >= Exiv2::LogMsg::error)
        QZ_LOG_IF(DebugMetadata, lcImageIO) << "metadata library:" << message;
    else
        QZ_LOG_IF(DebugMetadata, lcImageIO) << "metadata library warning:" << message;
}

// The library leaves out a language alternative without text when it writes a packet, so an empty
// dc:rights or dc:title read from a camera file would be lost. Such texts are written as marks and
// the marks taken out of the packet again: an empty text stays an empty item, an alternative
// without items stays an empty alternative.
const std::string kEmptyTextMark = "qz-empty-text-3f9c51";
// Both marks go unescaped into a packet and this one also into a regular expression, so they must
// stay free of characters that are special in XML or in patterns.
const std::string kNoItemMark = "qz-no-item-3f9c51";

// The data with every empty text of a language alternative marked; empty when there is none.
Exiv2::XmpData withMarkedEmptyAlternatives(const Exiv2::XmpData &xmp)
{
    // Works on a copy, so the caller's set never shows a mark. An empty result means "nothing was
    // marked", and callers then use the original data.
    Exiv2::XmpData marked = xmp;
    bool any = false;
    for (Exiv2::Xmpdatum &datum : marked) {
        if (datum.typeId() != Exiv2::langAlt)
            continue;
        const auto *alternative = dynamic_cast<const Exiv2::LangAltValue *>(&datum.value());
        if (!alternative)
            continue;
        // value() gives read access only, so the text is changed in a copy and set back on the
        // datum below.
        Exiv2::LangAltValue value = *alternative;
        if (value.value_.empty()) {
            // No languages at all: one marked x-default item is added, and withoutMarks() later
            // removes that whole item. With languages present, just the blank texts are marked:
            // {x-default: "", de: "Foto"} keeps "Foto" and gets the mark for x-default.
            value.value_["x-default"] = kNoItemMark;
        } else {
            bool empty = false;
            for (auto &entry : value.value_) {
                if (entry.second.empty()) {
                    entry.second = kEmptyTextMark;
                    empty = true;
                }
            }
            if (!empty)
                continue;
        }
        datum.setValue(&value);
        any = true;
    }
    return any ? marked : Exiv2::XmpData();
}

// Undoes the marking in the encoded text. An item holding kNoItemMark goes completely, with the
// white space before it, which leaves the alternative empty; an item holding kEmptyTextMark stays
// and loses its text alone.
QByteArray withoutMarks(const std::string &packet)
{
    QString text = QString::fromStdString(packet);
    static const QRegularExpression noItem(
        QStringLiteral("\\s*<rdf:li[^>]*>%1</rdf:li>").arg(QString::fromStdString(kNoItemMark)));
    text.remove(noItem);
    text.replace(QString::fromStdString(">" + kEmptyTextMark + "<"), QStringLiteral("><"));
    return text.toUtf8();
}

// Makes a deep copy, so the result outlives the library buffer it came from. Null data or a size
// of zero or less gives an empty array.
QByteArray toByteArray(const Exiv2::byte *data, long size)
{
    if (!data || size <= 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Names the groups that survive stripImageStructure(). Thumbnail and sub-image directories have
// group names of their own, match none of these, and so are dropped.
bool keepsGroup(const std::string &group)
{
    return group == "Image" || group == "Photo" || group == "GPSInfo" || group == "Iop" || group == "MakerNote"
           || Exiv2::ExifTags::isMakerGroup(group);
}

// Writes one carrier section: a tag byte, the length as four big-endian bytes, then the data. A
// layout of "JEX" becomes 'L', 00 00 00 03, "JEX", which is 8 bytes. Empty data writes nothing, so
// a reader finds the section missing rather than empty.
void appendSection(QByteArray &out, char tag, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    out.append(tag);
    char length[4];
    qToBigEndian(quint32(bytes.size()), length);
    out.append(length, 4);
    out.append(bytes);
}

// The first four characters open a carrier; the terminating zero of the literal is not written.
const char kCarrierMagic[] = "QZMD";
// decodeCarrier() accepts this version and version 1. A changed section layout needs a new number
// here and a matching check there.
constexpr char kCarrierVersion = 2;

} // namespace

// The tag number alone decides, so callers must first check that the entry belongs to group
// "Image"; the same number in a maker note or another directory has a different meaning.
bool isStructuralImageTag(uint16_t tag)
{
    switch (tag) {
    case 0x00fe: case 0x00ff: case 0x0100: case 0x0101: case 0x0102: case 0x0103: case 0x0106:
    case 0x0107: case 0x0108: case 0x0109: case 0x010a: case 0x0111: case 0x0115: case 0x0116:
    case 0x0117: case 0x0118: case 0x0119: case 0x011c: case 0x0122: case 0x0123: case 0x013d:
    case 0x0140: case 0x0142: case 0x0143: case 0x0144: case 0x0145: case 0x014a: case 0x0152:
    case 0x0153: case 0x0154: case 0x0155: case 0x015b: case 0x0200: case 0x0201: case 0x0202:
    case 0x0203: case 0x0205: case 0x0206: case 0x0207: case 0x0208: case 0x0209: case 0x0211:
    case 0x0212: case 0x02bc: case 0x83bb: case 0x8649: case 0x8773: case 0x935c:
        return true;
    default:
        // The DNG tags describe the raw data of a DNG file.
        return tag >= 0xc612 && tag <= 0xcfff;
    }
}

QString exiv2Message(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

void initExiv2()
{
    // Must have run before other threads use the library: it sets process-wide state, and the XMP
    // toolkit gets its lock function here.
    static std::once_flag once;
    std::call_once(once, [] {
        // Messages below warning level are dropped by the library and do not reach exiv2Log().
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
        Exiv2::LogMsg::setHandler(exiv2Log);
        Exiv2::XmpParser::initialize(xmpLock, &xmpMutex);
        // Containers built on the ISO base media format, such as HEIF, are read only after this
        // switch.
        Exiv2::enableBMFF(true);
    });
}

// Fills the decoded entries and the byte order but leaves set.source empty; readJpegSourceBlocks()
// adds the stored bytes for a JPEG. When the file embeds no profile, iccProfile keeps what the
// caller put there.
bool readMetadata(const QByteArray &file, MetadataSet &set, QByteArray *iccProfile, QString &error)
{
    set = MetadataSet();
    try {
        // The library reads straight from our bytes (it copies them only if it writes), without
        // the blocks past the layer's bounds.
        const QByteArray view = metadataView(file);
        // The image refers to the bytes of the view, so the view is declared first and is
        // destroyed after it.
        const auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(view.constData()), long(view.size()));
        if (!image.get()) {
            error = QStringLiteral("no metadata reader for this format");
            return false;
        }
        image->readMetadata();
        set.exif = image->exifData();
        set.iptc = image->iptcData();
        set.xmp = image->xmpData();
        set.byteOrder = image->byteOrder();
        if (iccProfile && image->iccProfileDefined()) {
            const Exiv2::DataBuf *icc = image->iccProfile();
            *iccProfile = toByteArray(icc->pData_, icc->size_);
        }
        return true;
    } catch (const std::exception &e) {
        // An exception can come after some of the entries were copied, so the set is emptied again
        // to keep the promise that a failed read leaves nothing behind.
        set = MetadataSet();
        error = QStringLiteral("the metadata cannot be read: %1").arg(exiv2Message(e));
    } catch (...) {
        set = MetadataSet();
        error = QStringLiteral("the metadata cannot be read");
    }
    return false;
}

// Decodes the two blocks independently, so damage in one does not cost the other. The origin is
// left at 0 here, and encodeCarrier() writes that as 'C'.
void readMetadataBlocks(const QByteArray &exifTiff, const QByteArray &xmp, MetadataSet &set)
{
    set = MetadataSet();
    if (exifTiff.size() > kMaxExifBytes || xmp.size() > kMaxXmpBytes) {
        QZ_LOG_IF(DebugMetadata, lcImageIO) << "a metadata block past its bound is left out:" << exifTiff.size()
                                            << "bytes of EXIF," << xmp.size() << "bytes of XMP";
        // Runs once more with the oversized block replaced by an empty one. Both sizes are then
        // within their bounds, so the recursion goes one level deep.
        readMetadataBlocks(exifTiff.size() > kMaxExifBytes ? QByteArray() : exifTiff,
                           xmp.size() > kMaxXmpBytes ? QByteArray() : xmp, set);
        return;
    }
    try {
        if (!exifTiff.isEmpty()) {
            set.byteOrder = Exiv2::ExifParser::decode(set.exif, reinterpret_cast<const Exiv2::byte *>(exifTiff.constData()),
                                                      uint32_t(exifTiff.size()));
        }
    } catch (const std::exception &e) {
        set.exif.clear();
        QZ_LOG_IF(DebugMetadata, lcImageIO) << "EXIF block cannot be read:" << exiv2Message(e);
    } catch (...) {
        set.exif.clear();
        QZ_LOG_IF(DebugMetadata, lcImageIO) << "EXIF block cannot be read: unknown failure of the metadata library";
    }
    // The decoded entries decide, not the lack of an exception: a block that yields no entry is
    // not kept as the source's block. XMP below is treated differently and keeps its bytes in
    // every case.
    if (!set.exif.empty())
        set.source.exif = exifTiff;
    try {
        if (!xmp.isEmpty() && Exiv2::XmpParser::decode(set.xmp, xmp.toStdString()) != 0) {
            set.xmp.clear();
            QZ_LOG_IF(DebugMetadata, lcImageIO) << "XMP packet cannot be parsed; its bytes are kept as they are";
        }
    } catch (const std::exception &e) {
        set.xmp.clear();
        QZ_LOG_IF(DebugMetadata, lcImageIO) << "XMP packet cannot be read:" << exiv2Message(e);
    } catch (...) {
        set.xmp.clear();
        QZ_LOG_IF(DebugMetadata, lcImageIO) << "XMP packet cannot be read: unknown failure of the metadata library";
    }
    // A packet the library cannot parse still travels as its bytes.
    set.source.xmp = xmp;
}

// Erases while walking the list, so the iterator must be taken from erase(), which returns the
// entry after the removed one.
void stripImageStructure(Exiv2::ExifData &exif)
{
    for (auto it = exif.begin(); it != exif.end();) {
        const std::string group = it->groupName();
        // Outside group "Image" the structural numbers are not tested, as they would hit unrelated
        // tags of the photograph's other directories.
        const bool drop = !keepsGroup(group) || (group == "Image" && isStructuralImageTag(it->tag()));
        it = drop ? exif.erase(it) : std::next(it);
    }
}

// Failures are logged and answered with an empty array, so a caller cannot tell them from a set
// without XMP.
QByteArray xmpPacket(const Exiv2::XmpData &xmp)
{
    if (xmp.empty())
        return QByteArray();
    try {
        std::string packet;
        const Exiv2::XmpData marked = withMarkedEmptyAlternatives(xmp);
        // encode() answers 0 on success. The marks must be taken out exactly when the marked copy
        // was the one encoded.
        if (Exiv2::XmpParser::encode(packet, marked.empty() ? xmp : marked, Exiv2::XmpParser::useCompactFormat) == 0)
            return marked.empty() ? QByteArray::fromStdString(packet) : withoutMarks(packet);
        QZ_LOG(lcImageIO) << "XMP could not be encoded";
    } catch (const std::exception &e) {
        QZ_LOG(lcImageIO) << "XMP could not be encoded:" << exiv2Message(e);
    } catch (...) {
        QZ_LOG(lcImageIO) << "XMP could not be encoded";
    }
    return QByteArray();
}

// The carrier is a six-byte header (magic, version, byte order) followed by sections. Where the
// set still holds source bytes for EXIF, IPTC or XMP, those travel and the decoded entries are not
// encoded, so a change made to the entries alone does not reach the carrier.
QByteArray encodeCarrier(const MetadataSet &set)
{
    if (set.isEmpty())
        return QByteArray();
    QByteArray out(kCarrierMagic, 4);
    out.append(kCarrierVersion);
    // An unknown byte order is recorded as little-endian, and the EXIF encoding below makes the
    // same choice.
    out.append(set.byteOrder == Exiv2::bigEndian ? 'M' : 'I');
    if (!set.source.exif.isEmpty()) {
        // 'B' is the source's block byte for byte; 'E' below is a block the library builds from
        // stripped entries. The two tags stay apart because decodeCarrier() restores source.exif
        // from 'B' alone.
        appendSection(out, 'B', set.source.exif);
    } else {
        try {
            // The set is const and stripping erases entries, so a copy is stripped.
            Exiv2::ExifData exif = set.exif;
            stripImageStructure(exif);
            if (!exif.empty()) {
                Exiv2::Blob blob;
                Exiv2::ExifParser::encode(blob,
                                          set.byteOrder == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian,
                                          exif);
                appendSection(out, 'E', toByteArray(blob.data(), long(blob.size())));
            }
        } catch (const std::exception &e) {
            QZ_LOG(lcImageIO) << "EXIF left out of the carried metadata:" << exiv2Message(e);
        } catch (...) {
            QZ_LOG(lcImageIO) << "EXIF left out of the carried metadata";
        }
    }
    if (!set.source.iptc.isEmpty()) {
        appendSection(out, 'I', set.source.iptc);
    } else {
        try {
            if (!set.iptc.empty()) {
                const Exiv2::DataBuf iptc = Exiv2::IptcParser::encode(set.iptc);
                appendSection(out, 'I', toByteArray(iptc.pData_, iptc.size_));
            }
        } catch (const std::exception &e) {
            QZ_LOG(lcImageIO) << "IPTC left out of the carried metadata:" << exiv2Message(e);
        } catch (...) {
            QZ_LOG(lcImageIO) << "IPTC left out of the carried metadata";
        }
    }
    appendSection(out, 'X', set.source.xmp.isEmpty() ? xmpPacket(set.xmp) : set.source.xmp);
    appendSection(out, 'P', set.source.photoshop);
    // One section per segment, in order, with the marker as its first byte. The marker also keeps
    // the section from being empty, so a segment without payload is not skipped by
    // appendSection().
    for (const JpegSegment &segment : set.source.segments)
        appendSection(out, 'S', char(segment.marker) + segment.payload);
    appendSection(out, 'T', set.source.trailer);
    appendSection(out, 'L', set.source.layout);
    appendSection(out, 'O', QByteArray(1, set.source.origin ? set.source.origin : 'C'));
    return out.size() > 6 ? out : QByteArray();
}

// Accepts a carrier only when its sections fill it exactly. An unknown tag, a length past the end,
// or EXIF or IPTC that fails to decode rejects the whole carrier and empties the set.
bool decodeCarrier(const QByteArray &carrier, MetadataSet &set)
{
    set = MetadataSet();
    if (carrier.size() < 6 || !carrier.startsWith(QByteArray::fromRawData(kCarrierMagic, 4))
        || (carrier.at(4) != kCarrierVersion && carrier.at(4) != 1))
        return false;
    set.byteOrder = carrier.at(5) == 'M' ? Exiv2::bigEndian : Exiv2::littleEndian;
    qsizetype pos = 6;
    bool ok = true;
    // Five bytes are the smallest section head. With a 14-byte carrier holding one 3-byte section,
    // pos goes from 6 to 11 and then to 14, the end. One to four stray bytes end the loop early
    // and fail the size check after it.
    while (ok && pos + 5 <= carrier.size()) {
        const char tag = carrier.at(pos);
        const quint32 length = qFromBigEndian<quint32>(carrier.constData() + pos + 1);
        pos += 5;
        // The length comes from the data, so it is compared with what remains before anything is
        // read or cut out.
        if (length > quint32(carrier.size() - pos)) {
            ok = false;
            break;
        }
        const auto *bytes = reinterpret_cast<const Exiv2::byte *>(carrier.constData() + pos);
        try {
            switch (tag) {
            case 'E':
                // Entries in this section were stripped before encoding, and source.exif stays
                // empty, so a later writer has no original block to edit.
                Exiv2::ExifParser::decode(set.exif, bytes, length);
                break;
            case 'B':
                // The source's own block: what travels is what a new block would hold.
                set.source.exif = carrier.mid(pos, qsizetype(length));
                Exiv2::ExifParser::decode(set.exif, bytes, length);
                // source.exif keeps the full block, while the entries lose thumbnail and
                // pixel-layout tags, so both carrier forms give entries of the same kind.
                stripImageStructure(set.exif);
                break;
            case 'I':
                set.source.iptc = carrier.mid(pos, qsizetype(length));
                // Stricter than XMP below: a decoding failure here rejects the carrier.
                ok = Exiv2::IptcParser::decode(set.iptc, bytes, length) == 0;
                break;
            case 'X':
                // A packet the library cannot parse is kept as its bytes.
                set.source.xmp = carrier.mid(pos, qsizetype(length));
                if (Exiv2::XmpParser::decode(set.xmp, std::string(reinterpret_cast<const char *>(bytes), length)) != 0)
                    set.xmp.clear();
                break;
            case 'P':
                set.source.photoshop = carrier.mid(pos, qsizetype(length));
                break;
            case 'S':
                if (length < 1) {
                    // A segment needs at least its marker byte. The break leaves the switch; the
                    // loop then ends because ok is false.
                    ok = false;
                    break;
                }
                set.source.segments.append({quint8(carrier.at(pos)), carrier.mid(pos + 1, qsizetype(length) - 1)});
                break;
            case 'T':
                set.source.trailer = carrier.mid(pos, qsizetype(length));
                break;
            case 'L':
                set.source.layout = carrier.mid(pos, qsizetype(length));
                break;
            case 'O':
                set.source.origin = length == 1 ? carrier.at(pos) : 'C';
                break;
            default:
                // A new kind of section must be added to this switch together with
                // encodeCarrier(), or its carriers are refused.
                ok = false;
                break;
            }
        } catch (const std::exception &e) {
            QZ_LOG(lcImageIO) << "carried metadata cannot be read:" << exiv2Message(e);
            ok = false;
        } catch (...) {
            ok = false;
        }
        pos += qsizetype(length);
    }
    if (!ok || pos != carrier.size()) {
        // Sections read before the failure have already filled the set, so it is cleared.
        set = MetadataSet();
        return false;
    }
    return true;
}

// Writes from the decoded entries and the byte order; set.source is not consulted, so XMP kept
// merely as bytes is not written here. The file is replaced in the last step, so a failure leaves
// the caller's data as they were.
bool embedMetadata(QByteArray &file, const MetadataSet &set, QString &error)
{
    try {
        const auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(file.constData()), long(file.size()));
        if (!image.get()) {
            error = QStringLiteral("no metadata writer for this format");
            return false;
        }
        // Needed before writing, because the TIFF branch below takes the file's own tags from what
        // this reads.
        image->readMetadata();
        Exiv2::ExifData exif = set.exif;
        stripImageStructure(exif);
        if (image->imageType() == Exiv2::ImageType::tiff) {
            // A TIFF's first directory describes its own pixels: keep those tags, add the rest.
            Exiv2::ExifData merged;
            for (const Exiv2::Exifdatum &datum : image->exifData()) {
                if (datum.groupName() == "Image" && isStructuralImageTag(datum.tag()))
                    merged.add(datum);
            }
            // add() does not replace an existing tag. Nothing doubles, because
            // stripImageStructure() has removed from exif the very tags that were copied from the
            // file.
            for (const Exiv2::Exifdatum &datum : exif)
                merged.add(datum);
            exif = merged;
        }
        image->setExifData(exif);
        image->setIptcData(set.iptc);
        if (withMarkedEmptyAlternatives(set.xmp).empty()) {
            image->setXmpData(set.xmp);
        } else {
            // The library's own packet would leave the empty alternatives out.
            image->setXmpPacket(xmpPacket(set.xmp).toStdString());
            // Without this the library would encode a packet from its parsed data and not use the
            // one set above.
            image->writeXmpFromPacket(true);
        }
        // A TIFF has one byte order for the whole file, pixels included, so the file's own order
        // stays.
        if (set.byteOrder != Exiv2::invalidByteOrder && image->imageType() != Exiv2::ImageType::tiff)
            image->setByteOrder(set.byteOrder);
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        if (io.open() != 0) {
            error = QStringLiteral("the metadata could not be written");
            return false;
        }
        io.seek(0, Exiv2::BasicIo::beg);
        const long size = io.size();
        QByteArray written(qsizetype(size), Qt::Uninitialized);
        // The result is read back from the library's buffer. A short read is treated as a failure,
        // so a truncated image does not replace the file.
        const long read = io.read(reinterpret_cast<Exiv2::byte *>(written.data()), size);
        io.close();
        if (read != size) {
            error = QStringLiteral("the metadata could not be written");
            return false;
        }
        file = written;
        return true;
    } catch (const std::exception &e) {
        error = QStringLiteral("the metadata could not be written: %1").arg(exiv2Message(e));
    } catch (...) {
        error = QStringLiteral("the metadata could not be written");
    }
    return false;
}

// Needs the entries of the thumbnail directory, so a set that went through stripImageStructure(),
// as one from decodeCarrier() did, gives an empty array. So does a thumbnail of another type, or
// any exception.
QByteArray exifThumbnail(const MetadataSet &set)
{
    try {
        Exiv2::ExifThumbC thumb(set.exif);
        if (std::string(thumb.mimeType()) != "image/jpeg")
            return QByteArray();
        const Exiv2::DataBuf data = thumb.copy();
        return toByteArray(data.pData_, data.size_);
    } catch (...) {
        return QByteArray();
    }
}

} // namespace qz::imageio
