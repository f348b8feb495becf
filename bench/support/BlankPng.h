#pragma once

// A PNG of one colour (every sample 0) written row by row, without the picture in memory: a file of
// about one megabyte names a picture of 16000 x 16000 pixels, which its decoder holds whole.
//
//     qz::bench::writeBlankPng(path, 16000, 16000, 8, true);   // 8 bits a sample, RGBA

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <vector>

namespace qz::bench {

namespace blankpng {

inline void appendChunk(QFile &file, const char *type, const QByteArray &body)
{
    char length[4];
    qToBigEndian(quint32(body.size()), length);
    file.write(length, 4);
    QByteArray typed(type, 4);
    typed += body;
    file.write(typed);
    char crc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))), crc);
    file.write(crc, 4);
}

} // namespace blankpng

// RGB or RGBA (alpha) at 8 or 16 bits a sample; false when the file cannot be written.
inline bool writeBlankPng(const QString &path, int width, int height, int bitsPerSample, bool alpha)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = char(bitsPerSample);
    header[9] = char(alpha ? 6 : 2);
    blankpng::appendChunk(file, "IHDR", header);

    // Each row: the filter byte and its samples, all 0.
    const std::vector<Bytef> row(1 + size_t(width) * (alpha ? 4 : 3) * size_t(bitsPerSample / 8), 0);
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK)
        return false;
    QByteArray compressed;
    std::vector<Bytef> out(1 << 16);
    const auto drain = [&](int flush) {
        int rc = Z_OK;
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            rc = deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char *>(out.data()), qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        return rc;
    };
    for (int y = 0; y < height; ++y) {
        stream.next_in = const_cast<Bytef *>(row.data());
        stream.avail_in = uInt(row.size());
        drain(Z_NO_FLUSH);
    }
    stream.avail_in = 0;
    const bool ended = drain(Z_FINISH) == Z_STREAM_END;
    deflateEnd(&stream);
    if (!ended)
        return false;
    blankpng::appendChunk(file, "IDAT", compressed);
    blankpng::appendChunk(file, "IEND", QByteArray());
    return file.error() == QFileDevice::NoError;
}

} // namespace qz::bench
