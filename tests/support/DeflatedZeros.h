#pragma once

// Rows of zero bytes compressed with zlib's Deflate as they are made, so that a picture of
// gigabytes of zeros (a PNG's image data, a TIFF's strip) is written in a few megabytes of memory.
// Header only; the test program links zlib (every program linking the image layer does).
//
//     QByteArray data;
//     deflateZeroRows(rowBytes, rows, [&](const char *bytes, qsizetype size) { data.append(bytes, size); return true; });

#include <QtGlobal>

#include <zlib.h>

#include <utility>
#include <vector>

namespace qz::test {

// `rows` rows of `rowBytes` bytes of `fill` as one zlib stream, handed to `take(bytes, size)` piece
// by piece; false when zlib fails or `take` answers false.
template <typename Take>
bool deflateFilledRows(size_t rowBytes, quint32 rows, unsigned char fill, Take &&take)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        return false;
    std::vector<Bytef> row(rowBytes, fill);
    std::vector<Bytef> out(1 << 16);
    bool ok = true;
    for (quint32 y = 0; ok && y <= rows; ++y) {
        const bool last = y == rows;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : uInt(row.size());
        int rc = Z_OK;
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            rc = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            const qsizetype made = qsizetype(out.size() - stream.avail_out);
            if (made > 0)
                ok = ok && take(reinterpret_cast<const char *>(out.data()), made);
        } while (ok && (stream.avail_out == 0 || (last && rc != Z_STREAM_END)));
    }
    deflateEnd(&stream);
    return ok;
}

// `rows` rows of `rowBytes` zeros as one zlib stream (deflateFilledRows).
template <typename Take>
bool deflateZeroRows(size_t rowBytes, quint32 rows, Take &&take)
{
    return deflateFilledRows(rowBytes, rows, 0, std::forward<Take>(take));
}

} // namespace qz::test
