#include "platform/imageio/MetadataView_p.h"

#include "platform/imageio/Exiv2Metadata_p.h"
#include "platform/imageio/ImageCodec_p.h"
#include "platform/imageio/ImageIOSupport_p.h"
#include "platform/imageio/JpegSegments_p.h"
#include "platform/imageio/MetadataLimits_p.h"
#include "platform/imageio/PhotoshopResources_p.h"
#include "platform/imageio/PngChunks_p.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace qz::imageio {
namespace {

// The file copied once, when a first block is to be hidden in it.
class PatchedFile
{
public:
    explicit PatchedFile(const QByteArray &file)
        : m_file(file)
    {
    }
    char *at(qsizetype position)
    {
        if (!m_patched) {
            m_copy = QByteArray(m_file.constData(), m_file.size());
            m_patched = true;
        }
        return m_copy.data() + position;
    }
    QByteArray result() const { return m_patched ? m_copy : m_file; }

private:
    const QByteArray &m_file;
    QByteArray m_copy;
    bool m_patched = false;
};

quint32 read32(const QByteArray &data, qsizetype at, bool little)
{
    return little ? qFromLittleEndian<quint32>(data.constData() + at) : qFromBigEndian<quint32>(data.constData() + at);
}

quint16 read16(const QByteArray &data, qsizetype at, bool little)
{
    return little ? qFromLittleEndian<quint16>(data.constData() + at) : qFromBigEndian<quint16>(data.constData() + at);
}

// JPEG: the ICC profile's segments, when libjpeg would not keep them, and the Photoshop segments,
// when their IPTC is past its bound, are given signatures the library does not read.
QByteArray jpegView(const QByteArray &file)
{
    const bool profilePast = !jpegProfileSegments(file).withinLimits();
    const bool iptcPast = jpegIptcBytes(file) > kMaxIptcBytes;
    if (!profilePast && !iptcPast)
        return file;
    PatchedFile patched(file);
    walkJpegSegments(file, [&](quint8 marker, qsizetype payload, qsizetype length) {
        if ((marker == 0xe2 && profilePast && file.mid(payload, 12) == QByteArrayLiteral("ICC_PROFILE\0"))
            || (marker == 0xed && iptcPast && length >= 9 && file.mid(payload, 9) == QByteArrayLiteral("Photoshop")))
            *patched.at(payload) = char(file.at(payload) ^ 0x20);
    });
    return patched.result();
}

// The most bytes the metadata library may read of one TIFF value: the packet and record kinds by
// their own bounds, a maker note as an EXIF block, any other value as a property value. The
// values of the first directory that lay out the pixels are left as they are.
qint64 tiffValueBound(quint16 tag, bool firstDirectory)
{
    switch (tag) {
    case 700:     // XMP
        return kMaxXmpBytes;
    case 33723:   // IPTC
    case 34377:   // Photoshop resources, with the IPTC
        return kMaxIptcBytes;
    case 34675:   // ICC profile
        return kMaxProfileBytes;
    case 37500:   // maker note
        return kMaxExifBytes;
    default:
        return firstDirectory && isStructuralImageTag(tag) ? std::numeric_limits<qint64>::max() : kMaxPropertyValueBytes;
    }
}

qint64 tiffTypeBytes(quint16 type)
{
    switch (type) {
    case 3: case 8:
        return 2;
    case 4: case 9: case 11: case 13:
        return 4;
    case 5: case 10: case 12: case 16: case 17: case 18:
        return 8;
    default:
        return 1;
    }
}

// TIFF and the raw formats built on it: a value of the first directory or of its EXIF directory
// past its bound is given a count of 0.
QByteArray tiffView(const QByteArray &file)
{
    constexpr quint16 kExifDirectory = 0x8769;
    if (file.size() < 8)
        return file;
    const bool little = file.at(0) == 'I';
    PatchedFile patched(file);
    qsizetype directory = qsizetype(read32(file, 4, little));
    for (int level = 0; level < 2 && directory >= 8 && directory + 2 <= file.size(); ++level) {
        const int entries = read16(file, directory, little);
        qsizetype next = 0;
        for (int i = 0; i < entries; ++i) {
            const qsizetype entry = directory + 2 + 12 * qsizetype(i);
            if (entry + 12 > file.size())
                break;
            const quint16 tag = read16(file, entry, little);
            if (level == 0 && tag == kExifDirectory)
                next = qsizetype(read32(file, entry + 8, little));
            const qint64 bytes = qint64(read32(file, entry + 4, little)) * tiffTypeBytes(read16(file, entry + 2, little));
            if (bytes > tiffValueBound(tag, level == 0))
                std::memset(patched.at(entry + 4), 0, 4);
        }
        directory = next;
    }
    return patched.result();
}

// JPEG 2000 and ISO media files: a top-level box of the XMP identifier whose packet is past the
// bound gets another identifier.
QByteArray boxView(const QByteArray &file)
{
    static const QByteArray xmpIdentifier =
        QByteArray::fromHex("be7acfcb97a942e89c71999491e3afac");
    PatchedFile patched(file);
    qsizetype pos = 0;
    while (pos + 8 <= file.size()) {
        qint64 size = qFromBigEndian<quint32>(file.constData() + pos);
        qsizetype header = 8;
        if (size == 1) {
            if (pos + 16 > file.size())
                break;
            size = qint64(qFromBigEndian<quint64>(file.constData() + pos + 8));
            header = 16;
        } else if (size == 0) {
            size = file.size() - pos;
        }
        if (size < header || size > file.size() - pos)
            break;
        if (std::memcmp(file.constData() + pos + 4, "uuid", 4) == 0 && size >= header + 16
            && std::memcmp(file.constData() + pos + header, xmpIdentifier.constData(), 16) == 0
            && size - header - 16 > kMaxXmpBytes)
            *patched.at(pos + header) = char(~xmpIdentifier.at(0));
        pos += qsizetype(size);
    }
    return patched.result();
}

// WebP: the XMP chunk past the bound is renamed.
QByteArray webpView(const QByteArray &file)
{
    PatchedFile patched(file);
    qsizetype pos = 12;
    while (pos + 8 <= file.size()) {
        const qint64 size = qFromLittleEndian<quint32>(file.constData() + pos + 4);
        if (std::memcmp(file.constData() + pos, "XMP ", 4) == 0 && size > kMaxXmpBytes)
            *patched.at(pos + 3) = 'X';
        pos += 8 + qsizetype(size) + (size & 1);
    }
    return patched.result();
}

// Photoshop: the XMP resource past its bound, and the IPTC resources past theirs, get a number the
// library does not read.
QByteArray psdView(const QByteArray &file)
{
    constexpr quint16 kUnreadResource = 2999;
    if (file.size() < 30)
        return file;
    const qsizetype modeData = 26;
    const qsizetype resources = modeData + 4 + qsizetype(qFromBigEndian<quint32>(file.constData() + modeData));
    if (resources + 4 > file.size())
        return file;
    const qint64 length = qFromBigEndian<quint32>(file.constData() + resources);
    const qsizetype end = qsizetype(std::min<qint64>(file.size(), resources + 4 + length));
    qint64 iptcBytes = 0;
    walkResources(
        file,
        [&](const ResourceSpan &span) {
            iptcBytes += span.id == kIptcResource ? span.size : 0;
            return true;
        },
        resources + 4, end);
    const bool iptcPast = iptcBytes > kMaxIptcBytes;
    PatchedFile patched(file);
    walkResources(
        file,
        [&](const ResourceSpan &span) {
            if ((span.id == kXmpResource && span.size > kMaxXmpBytes) || (span.id == kIptcResource && iptcPast))
                qToBigEndian(kUnreadResource, patched.at(span.at + 4));
            return true;
        },
        resources + 4, end);
    return patched.result();
}

} // namespace

QByteArray metadataView(const QByteArray &file)
{
    switch (detectFormat(file, QString())) {
    case FileFormat::Png:
        return pngMetadataChunks(file);
    case FileFormat::Tiff:
        return tiffView(file);
    case FileFormat::Jpeg2000:
        return boxView(file);
    case FileFormat::WebP:
        return webpView(file);
    case FileFormat::Psd:
        return psdView(file);
    case FileFormat::Raw:
    case FileFormat::Heif:
        if (startsWith(file, "ftyp", 4, 4))
            return boxView(file);
        return startsWith(file, "II", 2) || startsWith(file, "MM", 2) ? tiffView(file) : file;
    case FileFormat::Jpeg:
        return jpegView(file);
    case FileFormat::Gif:
    case FileFormat::Bmp:
    case FileFormat::Unknown:
        break;
    }
    return file;
}

} // namespace qz::imageio
