/*
 * Turns a reply body as it travelled into plain bytes with zlib, in memory and under a cap.
 * inflateBody first settles the cases that need no inflating, then picks the wrapper zlib should
 * expect and inflates chunk by chunk until the stream's own end mark. Only that mark makes a
 * compressed body Whole; running out of input does not.
 */
#include "app/update/ReplyInflater.h"

#include <QCoreApplication>

#include <zlib.h>

#include <limits>

namespace qz::shell {

namespace {

InflatedBody failed(InflatedBody::Status status, const QString &detail)
{
    InflatedBody out;
    out.status = status;
    out.detail = detail;
    return out;
}

// A zlib wrapper (RFC 1950): deflate with a header whose check bits hold. HTTP's "deflate" names
// this form, though some servers send the bare stream.
bool hasZlibHeader(const QByteArray &body)
{
    if (body.size() < 2)
        return false;
    const auto cmf = static_cast<unsigned char>(body[0]);
    const auto flg = static_cast<unsigned char>(body[1]);
    // For the common bytes 78 9c, the low four bits of 0x78 are 8 (deflate), and 0x78 * 256 + 0x9c
    // = 30876 = 31 * 996, so the header holds.
    return (cmf & 0x0f) == Z_DEFLATED && (cmf * 256 + flg) % 31 == 0;
}

} // namespace

InflatedBody inflateBody(const QByteArray &body, const QByteArray &encoding, qint64 cap)
{
    const QByteArray name = encoding.trimmed().toLower();
    // The cap is not applied to a body handed back as it is; readBoundedReply has compared its
    // size by then.
    if (name.isEmpty() || name == "identity") {
        InflatedBody out;
        out.data = body;
        return out;
    }
    const bool gzip = name == "gzip" || name == "x-gzip";
    if (!gzip && name != "deflate")
        return failed(InflatedBody::Status::Unsupported,
                      QCoreApplication::translate("ReplyInflater", "the encoding \"%1\" was not asked for")
                          .arg(QString::fromLatin1(encoding.left(40))));
    const QByteArray magic("\x1f\x8b", 2);
    // A body of the single byte 1f could be the start of gzip data, so it goes on to the inflater
    // and is reported as cut short.
    if (body.isEmpty() || (gzip && !body.startsWith(magic) && !magic.startsWith(body))) {
        InflatedBody out;
        out.data = body;
        return out;
    }
    // zlib counts its input in a uInt; a longer body would lose its upper bits in the cast below.
    if (body.size() > std::numeric_limits<uInt>::max())
        return failed(InflatedBody::Status::PastCap,
                      QCoreApplication::translate("ReplyInflater", "it is larger than %1 bytes").arg(cap));

    const QString kind = gzip ? QStringLiteral("gzip") : QStringLiteral("deflate");
    z_stream stream{};
    // With MAX_WBITS at 15 this gives 31 for gzip, 15 for a zlib wrapper and -15 for bare deflate.
    const int windowBits = gzip ? 16 + MAX_WBITS : (hasZlibHeader(body) ? MAX_WBITS : -MAX_WBITS);
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return failed(InflatedBody::Status::Damaged,
                      QCoreApplication::translate("ReplyInflater", "the inflater could not start"));
    // Declared after inflateInit2 has succeeded, so each return below frees zlib's state.
    struct End {
        z_stream &stream;
        ~End() { inflateEnd(&stream); }
    } end{stream};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    stream.avail_in = static_cast<uInt>(body.size());

    InflatedBody out;
    char chunk[64 * 1024];
    // A round that fills the chunk goes on even with no input left, as zlib may still hold output;
    // if it holds none, the next round gives Z_BUF_ERROR.
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof chunk - stream.avail_out);
        // Tested before appending, so the output never grows past the cap. It counts all gzip
        // members together.
        if (out.data.size() + produced > cap)
            return failed(InflatedBody::Status::PastCap,
                          QCoreApplication::translate("ReplyInflater", "it inflates to more than %1 bytes").arg(cap));
        out.data.append(chunk, produced);
        if (status == Z_STREAM_END) {
            if (stream.avail_in == 0)
                return out;
            // gzip allows members one after another; anything else after the end is no part of it.
            const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char *>(stream.next_in),
                                                            qsizetype(stream.avail_in));
            if (gzip && rest.startsWith(magic) && inflateReset(&stream) == Z_OK)
                continue;
            return failed(InflatedBody::Status::Damaged,
                          QCoreApplication::translate("ReplyInflater", "%1 bytes follow the end of its %2 stream")
                              .arg(stream.avail_in)
                              .arg(kind));
        }
        // No more input and room left for output: the stream stops before its end.
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            return failed(InflatedBody::Status::CutShort,
                          QCoreApplication::translate("ReplyInflater", "its %1 stream stops before its end").arg(kind));
        // Z_NEED_DICT ends here too, and may come without a message; the number is then shown.
        if (status != Z_OK) {
            const QString why = stream.msg ? QString::fromLatin1(stream.msg) : QString::number(status);
            return failed(InflatedBody::Status::Damaged,
                          QCoreApplication::translate("ReplyInflater", "its %1 stream is damaged (%2)").arg(kind, why));
        }
    }
}

} // namespace qz::shell
