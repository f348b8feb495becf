#pragma once

// A TIFF of zeros (black) at 16 bits a sample, RGB, its whole picture in one strip compressed with
// Deflate and written through zlib: a picture of kSlowZeroTiffSide x kSlowZeroTiffSide is a file of
// a few hundred kilobytes whose strip a reader takes in one read and then inflates for seconds,
// with nothing more to read: a decode that cannot be given up partway, for tests of what happens
// while one is under way. Header only (zlib: DeflatedZeros.h).
//
//     ASSERT_TRUE(qz::test::writeZeroTiff(path, qz::test::kSlowZeroTiffSide, qz::test::kSlowZeroTiffSide));

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include "tests/support/DeflatedZeros.h"

#include <iterator>

namespace qz::test {

// The side of the slow square picture. The image layer counts a decode through Qt's TIFF reader at
// its frame (8 bytes a pixel) and its decoded strip (6 bytes a pixel, here the whole picture) and
// refuses one past 1024 MB: at 8000 this is about 855 MB, under the limit also when the picture's
// refusal rounds the cost up to 15 bytes a pixel, and the inflating still takes seconds.
constexpr quint32 kSlowZeroTiffSide = 8000;

inline bool writeZeroTiff(const QString &path, quint32 width, quint32 height)
{
    // The strip first, from offset 8; its size is known once it is written.
    QByteArray strip;
    if (!deflateZeroRows(size_t(width) * 3 * 2, height, [&strip](const char *bytes, qsizetype size) {
            strip.append(bytes, size);
            return true;
        }))
        return false;
    if (strip.size() % 2)
        strip.append('\0');   // the IFD starts on a word boundary
    const quint32 ifdOffset = 8 + quint32(strip.size());

    struct Entry {
        quint16 tag;
        quint16 type;   // 3 SHORT, 4 LONG
        quint32 count;
        quint32 value;
    };
    constexpr quint16 kShort = 3;
    constexpr quint16 kLong = 4;
    const Entry entries[] = {
        {256, kLong, 1, width},                    // ImageWidth
        {257, kLong, 1, height},                   // ImageLength
        {258, kShort, 3, 0},                       // BitsPerSample: 16, 16, 16 after the IFD
        {259, kShort, 1, 8},                       // Compression: Deflate
        {262, kShort, 1, 2},                       // PhotometricInterpretation: RGB
        {273, kLong, 1, 8},                        // StripOffsets
        {277, kShort, 1, 3},                       // SamplesPerPixel
        {278, kLong, 1, height},                   // RowsPerStrip: one strip
        {279, kLong, 1, quint32(strip.size())},    // StripByteCounts
        {284, kShort, 1, 1},                       // PlanarConfiguration: chunky
    };
    constexpr quint16 kEntries = quint16(std::size(entries));
    const quint32 bitsOffset = ifdOffset + 2 + kEntries * 12 + 4;

    QByteArray file("II*\0", 4);
    const auto u16 = [&file](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        file.append(b, 2);
    };
    const auto u32 = [&file](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        file.append(b, 4);
    };
    u32(ifdOffset);
    file += strip;
    u16(kEntries);
    for (const Entry &e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(e.count);
        // A SHORT value sits in the field's first two bytes: little-endian, the LONG's bytes.
        u32(e.tag == 258 ? bitsOffset : e.value);
    }
    u32(0);   // no next IFD
    u16(16);
    u16(16);
    u16(16);

    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(file) == file.size() && out.flush();
}

} // namespace qz::test
