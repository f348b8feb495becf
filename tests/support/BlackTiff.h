#pragma once

// An uncompressed 8-bit RGB TIFF, black, written as its header and a hole: the file has the size of
// its pixels (3 x width x height bytes) but takes no room on the disk, and a reader reads and
// decodes all of it. Strips of about a megabyte, as writers of uncompressed TIFFs make them.
//
//     qz::test::writeBlackTiff(path, 16000, 16000);   // 768 MB of pixels

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <algorithm>

namespace qz::test {

inline bool writeBlackTiff(const QString &path, quint32 width, quint32 height)
{
    const quint64 rowBytes = 3ull * width;
    const quint32 rowsPerStrip = quint32(std::clamp<quint64>((1u << 20) / std::max<quint64>(rowBytes, 1), 1, height));
    const quint32 strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    // The header, one directory of 10 entries, then the bits per sample, the strips' offsets and
    // their byte counts, then the pixels.
    constexpr quint32 kEntries = 10;
    const quint32 directory = 8;
    const quint32 bitsAt = directory + 2 + kEntries * 12 + 4;
    const quint32 offsetsAt = bitsAt + 6;
    const quint32 countsAt = offsetsAt + 4 * strips;
    const quint64 pixelsAt = (quint64(countsAt) + 4 * strips + 15) / 16 * 16;
    const quint64 total = pixelsAt + rowBytes * height;
    if (total > 0xffffffffull)
        return false;

    QByteArray head(int(pixelsAt), '\0');
    char *d = head.data();
    const auto u16 = [d](quint32 at, quint32 v) { qToLittleEndian(quint16(v), d + at); };
    const auto u32 = [d](quint32 at, quint32 v) { qToLittleEndian(v, d + at); };
    d[0] = 'I';
    d[1] = 'I';
    u16(2, 42);
    u32(4, directory);
    u16(directory, kEntries);
    quint32 at = directory + 2;
    // Tag, type (3 short, 4 long), count, value or offset; in the order of their tags.
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        u16(at, tag);
        u16(at + 2, type);
        u32(at + 4, count);
        if (type == 3 && count == 1)
            u16(at + 8, value);
        else
            u32(at + 8, value);
        at += 12;
    };
    entry(256, 4, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 3, bitsAt);                                   // bits per sample: 8, 8, 8
    entry(259, 3, 1, 1);                                        // no compression
    entry(262, 3, 1, 2);                                        // RGB
    entry(273, 4, strips, strips == 1 ? quint32(pixelsAt) : offsetsAt);
    entry(277, 3, 1, 3);                                        // samples per pixel
    entry(278, 4, 1, rowsPerStrip);
    entry(279, 4, strips, strips == 1 ? quint32(rowBytes * height) : countsAt);
    entry(284, 3, 1, 1);                                        // one plane
    u32(at, 0);                                                 // no next directory
    for (int i = 0; i < 3; ++i)
        u16(bitsAt + 2 * i, 8);
    for (quint32 s = 0; s < strips; ++s) {
        const quint32 rows = std::min(rowsPerStrip, height - s * rowsPerStrip);
        u32(offsetsAt + 4 * s, quint32(pixelsAt + quint64(s) * rowsPerStrip * rowBytes));
        u32(countsAt + 4 * s, quint32(rows * rowBytes));
    }

    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(head) == head.size()
        && file.resize(qint64(total));
}

} // namespace qz::test
