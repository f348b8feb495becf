/*
 * Decompresses a gzip body held in memory by running zlib over it in 64 KiB steps, giving either
 * the whole result or none of it.
 */
#include "app/online/GzipInflate.h"

#include <zlib.h>

namespace qz::online {

std::optional<QByteArray> gunzip(const QByteArray &compressed, qsizetype cap, QString *error)
{
    auto fail = [error](const QString &message) -> std::optional<QByteArray> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip wrapper, not a raw or zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return fail(QStringLiteral("the inflater could not start"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());

    QByteArray out;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // Empty input ends here as well: zlib can make no progress, returns Z_BUF_ERROR and sets
        // no message, hence the fallback text.
        if (status != Z_OK && status != Z_STREAM_END) {
            const QString reason = stream.msg ? QString::fromLatin1(stream.msg) : QStringLiteral("truncated stream");
            inflateEnd(&stream);
            return fail(QStringLiteral("damaged gzip body (%1)").arg(reason));
        }
        const qsizetype produced = static_cast<qsizetype>(sizeof chunk - stream.avail_out);
        // The test comes before the append, so out stays within the cap: with a cap of 100000, a
        // first full chunk of 65536 is kept and a second (131072 in all) is refused.
        if (out.size() + produced > cap) {
            inflateEnd(&stream);
            return fail(QStringLiteral("gzip body inflates past %1 bytes").arg(cap));
        }
        out.append(chunk, produced);
        // Input used up with room left in the chunk means the end can no longer come. A full chunk
        // goes round again, since zlib may hold more output.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            return fail(QStringLiteral("truncated gzip body"));
        }
    }
    inflateEnd(&stream);
    return out;
}

} // namespace qz::online
