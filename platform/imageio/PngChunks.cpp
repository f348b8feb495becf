#include "platform/imageio/PngChunks_p.h"

#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/MetadataLimits_p.h"

#include <QHash>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace qz::imageio {
namespace {

constexpr qsizetype kSignatureBytes = 8;

struct Chunk {
    const char *type;   // four letters
    const char *body;
    qsizetype size;
    qsizetype start;    // of its length field in the data
    qsizetype end;      // past its check
};

// Calls `visit` for each whole chunk after the signature until the end chunk (included) or one
// that runs past the data; `visit` answers false to stop.
void walkChunks(const QByteArray &data, const std::function<bool(const Chunk &)> &visit)
{
    qsizetype pos = kSignatureBytes;
    while (pos + 12 <= data.size()) {
        const quint32 length = qFromBigEndian<quint32>(data.constData() + pos);
        const qsizetype start = pos + 8;
        if (length > quint32(data.size() - start - 4))
            return;
        const Chunk chunk{data.constData() + pos + 4, data.constData() + start, qsizetype(length), pos,
                          start + qsizetype(length) + 4};
        if (!visit(chunk) || std::memcmp(chunk.type, "IEND", 4) == 0)
            return;
        pos = chunk.end;
    }
}

bool isType(const Chunk &chunk, const char *type)
{
    return std::memcmp(chunk.type, type, 4) == 0;
}

bool isText(const Chunk &chunk)
{
    return isType(chunk, "tEXt") || isType(chunk, "zTXt") || isType(chunk, "iTXt");
}

// A text chunk's keyword: the bytes before its first zero; empty without one.
QByteArray keywordOf(const Chunk &chunk)
{
    const char *nul = static_cast<const char *>(std::memchr(chunk.body, 0, size_t(std::min<qsizetype>(chunk.size, 80))));
    return nul ? QByteArray(chunk.body, nul - chunk.body) : QByteArray();
}

constexpr qint64 kDamaged = -1;
constexpr qint64 kPastLimit = -2;

// The zlib stream inflated, appended to `out` when given; its inflated size, kDamaged, or
// kPastLimit when it inflates past `limit` (no more than limit + 1 bytes are made).
qint64 inflateWithin(const char *data, qsizetype size, qint64 limit, QByteArray *out)
{
    z_stream stream{};
    if (limit < 0)
        return kPastLimit;
    if (inflateInit(&stream) != Z_OK)
        return kDamaged;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(size);
    char buffer[16384];
    qint64 made = 0;
    int rc = Z_OK;
    while (rc == Z_OK && made <= limit) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = uInt(std::min<qint64>(qint64(sizeof buffer), limit + 1 - made));
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qsizetype got = qsizetype(uInt(std::min<qint64>(qint64(sizeof buffer), limit + 1 - made)) - stream.avail_out);
        made += got;
        if (out && made <= limit)
            out->append(buffer, got);
        if (got == 0 && rc == Z_OK)
            break;   // no progress: the stream stops short
    }
    inflateEnd(&stream);
    if (made > limit)
        return kPastLimit;
    return rc == Z_STREAM_END ? made : kDamaged;
}

QString pngTextKey(const QByteArray &keyword)
{
    static const QHash<QByteArray, QString> keys{
        {QByteArrayLiteral("Title"), kCGImagePropertyPNGTitle},
        {QByteArrayLiteral("Author"), kCGImagePropertyPNGAuthor},
        {QByteArrayLiteral("Description"), kCGImagePropertyPNGDescription},
        {QByteArrayLiteral("Copyright"), kCGImagePropertyPNGCopyright},
        {QByteArrayLiteral("Creation Time"), kCGImagePropertyPNGCreationTime},
        {QByteArrayLiteral("Software"), kCGImagePropertyPNGSoftware},
        {QByteArrayLiteral("Disclaimer"), kCGImagePropertyPNGDisclaimer},
        {QByteArrayLiteral("Warning"), kCGImagePropertyPNGWarning},
        {QByteArrayLiteral("Source"), kCGImagePropertyPNGSource},
        {QByteArrayLiteral("Comment"), kCGImagePropertyPNGComment},
    };
    return keys.value(keyword);
}

// The text of a text chunk whose keyword is `keyword` bytes long, within `left` bytes (taken off
// it): empty when the chunk is damaged, no value when the text is past what is left.
std::optional<QString> chunkText(const Chunk &chunk, qsizetype keyword, qint64 &left)
{
    const char *body = chunk.body;
    const char *end = body + chunk.size;
    QByteArray bytes;
    bool utf8 = false;
    qint64 inflated = 0;
    // Stored text, copied when it is within what is left.
    const auto stored = [&](const char *text) {
        if (end - text > left)
            inflated = kPastLimit;
        else
            bytes = QByteArray(text, end - text);
    };
    if (isType(chunk, "tEXt")) {
        stored(body + keyword + 1);
    } else if (isType(chunk, "zTXt")) {
        // The compression method, then the compressed text.
        inflated = keyword + 2 <= chunk.size ? inflateWithin(body + keyword + 2, end - body - keyword - 2, left, &bytes) : kDamaged;
    } else {
        // iTXt: compression flag and method, language, translated keyword, then the text.
        utf8 = true;
        const char *language = keyword + 3 <= chunk.size
            ? static_cast<const char *>(std::memchr(body + keyword + 3, 0, size_t(end - body - keyword - 3)))
            : nullptr;
        const char *translated = language ? static_cast<const char *>(std::memchr(language + 1, 0, size_t(end - language - 1))) : nullptr;
        if (!translated)
            inflated = kDamaged;
        else if (body[keyword + 1] != 0)
            inflated = inflateWithin(translated + 1, end - translated - 1, left, &bytes);
        else
            stored(translated + 1);
    }
    if (inflated == kPastLimit)
        return std::nullopt;
    if (inflated == kDamaged)
        return QString();
    left -= bytes.size();
    return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// The metadata chunk kinds the metadata library reads, and the bound of each: a text by its
// keyword, other chunks by their type. Raw profiles hold their bytes as hexadecimal digits.
qint64 metadataChunkBound(const Chunk &chunk, const QByteArray &keyword)
{
    constexpr qint64 kRawProfileHead = 64;
    if (isType(chunk, "eXIf"))
        return kMaxExifBytes;
    if (!isText(chunk))
        return -1;
    if (keyword == "XML:com.adobe.xmp")
        return kMaxXmpBytes + keyword.size() + 5;
    if (keyword == "Raw profile type xmp")
        return 2 * kMaxXmpBytes + kRawProfileHead;
    if (keyword == "Raw profile type exif" || keyword == "Raw profile type APP1" || keyword == "Raw profile type iptc")
        return 2 * kMaxExifBytes + kRawProfileHead;
    return -1;
}

} // namespace

PngRecord readPngRecord(const QByteArray &data)
{
    PngRecord record;
    QVariantMap &png = record.properties;
    qint64 textLeft = kMaxTextBytes;
    int textChunks = 0;
    walkChunks(data, [&](const Chunk &chunk) {
        const char *body = chunk.body;
        if (isType(chunk, "IHDR") && chunk.size >= 13) {
            png.insert(kCGImagePropertyPNGInterlaceType, int(quint8(body[12])));
        } else if (isType(chunk, "pHYs") && chunk.size >= 9) {
            const quint32 x = qFromBigEndian<quint32>(body);
            const quint32 y = qFromBigEndian<quint32>(body + 4);
            png.insert(kCGImagePropertyPNGXPixelsPerMeter, qint64(x));
            png.insert(kCGImagePropertyPNGYPixelsPerMeter, qint64(y));
            if (body[8] == 1 && x > 0 && y > 0) {
                record.dpiX = x * 0.0254;
                record.dpiY = y * 0.0254;
            }
        } else if (isType(chunk, "gAMA") && chunk.size >= 4) {
            png.insert(kCGImagePropertyPNGGamma, qFromBigEndian<quint32>(body) / 100000.0);
        } else if (isType(chunk, "sRGB") && chunk.size >= 1) {
            png.insert(kCGImagePropertyPNGsRGBIntent, int(quint8(body[0])));
        } else if (isText(chunk) && textLeft > 0 && textChunks++ < kMaxPngTextChunks) {
            const QByteArray keyword = keywordOf(chunk);
            const QString key = keyword.isEmpty() ? QString() : pngTextKey(keyword);
            if (!key.isEmpty()) {
                const std::optional<QString> text = chunkText(chunk, keyword.size(), textLeft);
                if (text)
                    png.insert(key, *text);
                else
                    textLeft = 0;   // past the bound: no text after it is read
            }
        }
        return true;
    });
    return record;
}

QByteArray pngMetadataChunks(const QByteArray &data)
{
    if (data.size() < kSignatureBytes || !data.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArray();
    QByteArray out = data.left(kSignatureBytes);
    QList<QByteArray> kinds;
    int textChunks = 0;
    walkChunks(data, [&](const Chunk &chunk) {
        const auto keep = [&] { out.append(data.constData() + chunk.start, chunk.end - chunk.start); };
        if (isType(chunk, "IHDR") || isType(chunk, "IEND")) {
            keep();
            return true;
        }
        if (isText(chunk) && textChunks++ >= kMaxPngTextChunks)
            return true;
        const QByteArray keyword = isText(chunk) ? keywordOf(chunk) : QByteArray();
        const QByteArray kind = keyword.isEmpty() ? QByteArray(chunk.type, 4) : keyword;
        if (kinds.contains(kind))
            return true;
        bool within = false;
        if (isType(chunk, "iCCP")) {
            // A name, its end and the compression method, then the compressed profile.
            const QByteArray name = keywordOf(chunk);
            within = !name.isEmpty() && name.size() + 2 <= chunk.size
                && inflateWithin(chunk.body + name.size() + 2, chunk.size - name.size() - 2, kMaxProfileBytes, nullptr) > 0;
        } else {
            const qint64 bound = metadataChunkBound(chunk, keyword);
            within = bound >= 0 && chunk.size <= bound;
        }
        if (within) {
            kinds.append(kind);
            keep();
        }
        return true;
    });
    return out;
}

} // namespace qz::imageio
