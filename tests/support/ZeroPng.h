#pragma once

// A PNG of zeros (transparent black) written row by row through zlib: a picture of 11500 x 11500
// at 16 bits a channel is a file of about a megabyte that any decoder needs seconds and a gigabyte
// to decode, for tests of what happens while such a decode is under way. Header only; the test
// program links zlib (every program linking the image layer does).
//
//     ASSERT_TRUE(qz::test::writeZeroPng(path, 11500, 11500, 16));

#include <QFile>
#include <QString>
#include <QtEndian>

#include "tests/support/DeflatedZeros.h"

#include <zlib.h>

namespace qz::test {

namespace zeropng {

inline bool writeChunk(QFile &file, const char type[4], const QByteArray &data)
{
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    QByteArray typed(type, 4);
    typed += data;
    char crc[4];
    qToBigEndian(quint32(::crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))), crc);
    return file.write(length, 4) == 4 && file.write(typed) == typed.size() && file.write(crc, 4) == 4;
}

} // namespace zeropng

// An RGBA PNG of width x height at `bits` (8 or 16) a channel, every sample 0, written to `path`.
inline bool writeZeroPng(const QString &path, quint32 width, quint32 height, int bits)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = char(bits);
    header[9] = 6;   // RGBA
    if (file.write("\x89PNG\r\n\x1a\n", 8) != 8 || !zeropng::writeChunk(file, "IHDR", header))
        return false;

    // Each row: its filter byte, then the samples, all zero.
    const size_t rowBytes = size_t(width) * 4 * size_t(bits / 8) + 1;
    const bool ok = deflateZeroRows(rowBytes, height, [&file](const char *bytes, qsizetype size) {
        return zeropng::writeChunk(file, "IDAT", QByteArray(bytes, size));
    });
    return ok && zeropng::writeChunk(file, "IEND", QByteArray()) && file.flush();
}

} // namespace qz::test
