#include "engine/drawing/vector/OVKUnZip.h"

#include <QtEndian>

#include <zlib.h>

#include <cstdio>

namespace qz {

namespace {

constexpr qsizetype kHeaderSize = 16;
// The output buffer starts at this size and doubles up to the stated size, so that a header
// claiming a huge size costs nothing until the stream really produces that much.
constexpr qsizetype kFirstChunk = 256 * 1024;

qint32 int32At(QByteArrayView data, qsizetype offset)
{
    return qFromLittleEndian<qint32>(data.data() + offset);
}

void printZlibError(const char *step, const z_stream &stream, int result)
{
    // Printed without a line end.
    std::printf("zlib error (%s): %s", step, stream.msg ? stream.msg : zError(result));
    std::fflush(stdout);
}

} // namespace

bool OVKIsZipBuffer(QByteArrayView data)
{
    if (data.size() < 8)
        return false;
    if (data.first(4) != QByteArrayView("dpiz"))
        return false;
    const qint32 version = int32At(data, 4);
    return version >= 1 && version <= 100;
}

qsizetype OVKUnZip(QByteArrayView block, QByteArray &out, qsizetype maxSize)
{
    out.clear();
    if (!OVKIsZipBuffer(block) || block.size() < kHeaderSize)
        return -1;
    const qint32 uncompressedSize = int32At(block, 8);
    const qint32 compressedSize = int32At(block, 12);
    if (compressedSize < 0 || compressedSize > kOVKZipMaxSize)
        return -1;
    if (uncompressedSize < 0 || uncompressedSize > kOVKZipMaxSize || uncompressedSize > maxSize)
        return -1;
    if (compressedSize > block.size() - kHeaderSize)
        return -1;

    // At least one byte of room: zlib reports a buffer error on an empty output buffer even for a
    // stream that produces nothing.
    QByteArray buffer;
    buffer.resize(qMax<qsizetype>(1, qMin<qsizetype>(uncompressedSize, kFirstChunk)));

    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.data() + kHeaderSize));
    stream.avail_in = uInt(compressedSize);
    stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
    stream.avail_out = uInt(buffer.size());

    int result = inflateInit(&stream);
    if (result != Z_OK) {
        printZlibError("inflateInit", stream, result);
        return -1;
    }

    for (;;) {
        result = inflate(&stream, Z_FINISH);
        const bool outputFull = stream.avail_out == 0;
        if ((result == Z_BUF_ERROR || result == Z_OK) && outputFull && buffer.size() < uncompressedSize) {
            const qsizetype produced = qsizetype(stream.total_out);
            buffer.resize(qMin<qsizetype>(qsizetype(uncompressedSize), buffer.size() * 2));
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data() + produced);
            stream.avail_out = uInt(buffer.size() - produced);
            continue;
        }
        break;
    }
    if (result != Z_OK && result != Z_STREAM_END) {
        printZlibError("inflate", stream, result);
        inflateEnd(&stream);
        return -1;
    }
    const qsizetype produced = qsizetype(stream.total_out);
    if (produced != uncompressedSize) {
        inflateEnd(&stream);
        return -1;
    }
    result = inflateEnd(&stream);
    if (result != Z_OK) {
        printZlibError("inflateEnd", stream, result);
        return -1;
    }
    buffer.resize(produced);
    out = std::move(buffer);
    return produced;
}

} // namespace qz
