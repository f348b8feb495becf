#pragma once

// Small files whose metadata ask a reader to inflate, parse or keep far more than the files hold:
// PNG texts and profiles that inflate a thousandfold, XMP packets of a hundred thousand elements,
// long chains of JPEG segments, TIFF values of a million numbers, metadata boxes of ISO media
// files. Each is made around a picture the test makes, without the inflated bytes in memory.
// Header only; the test program links zlib (every program linking the image layer does).
//
//     QByteArray png = crafted::withPngChunks(imageFileBytes(picture, "PNG"),
//                                             crafted::pngChunk("zTXt", "Comment" + QByteArray(2, '\0')
//                                                                           + crafted::deflatedRun('a', 1 << 20)),
//                                             crafted::Place::BeforePixels);

#include "tests/support/DeflatedZeros.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace qz::test::crafted {

// A zlib stream of `bytes` bytes of `fill` (a multiple of 1 KiB); empty when zlib fails.
inline QByteArray deflatedRun(unsigned char fill, qint64 bytes)
{
    QByteArray out;
    const bool ok = deflateFilledRows(1024, quint32(bytes / 1024), fill, [&out](const char *data, qsizetype size) {
        out.append(data, size);
        return true;
    });
    return ok ? out : QByteArray();
}

// A PNG chunk: its length, type, body and check.
inline QByteArray pngChunk(const char *type, const QByteArray &body)
{
    QByteArray typed = QByteArray(type, 4) + body;
    QByteArray out(4, '\0');
    qToBigEndian(quint32(body.size()), out.data());
    out += typed;
    char check[4];
    qToBigEndian(quint32(::crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))), check);
    return out + QByteArray(check, 4);
}

enum class Place { BeforePixels, AfterPixels };

// The PNG with the chunks put before its first image data or before its end.
inline QByteArray withPngChunks(const QByteArray &png, const QByteArray &chunks, Place place)
{
    const qsizetype at = place == Place::BeforePixels ? png.indexOf("IDAT") - 4 : png.lastIndexOf("IEND") - 4;
    if (at < 8)
        return QByteArray();
    return png.left(at) + chunks + png.mid(at);
}

// A JPEG marker segment: the marker, the length and the payload.
inline QByteArray jpegSegment(quint8 marker, const QByteArray &payload)
{
    QByteArray out(4, '\0');
    out[0] = char(0xff);
    out[1] = char(marker);
    qToBigEndian(quint16(payload.size() + 2), out.data() + 2);
    return out + payload;
}

// The JPEG with the segments put right after its start.
inline QByteArray withJpegSegments(const QByteArray &jpeg, const QByteArray &segments)
{
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// An ISO media (and JPEG 2000) box.
inline QByteArray isoBox(const char *type, const QByteArray &body)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(body.size() + 8), out.data());
    return out + QByteArray(type, 4) + body;
}

// The identifier of the boxes and items that hold XMP.
inline QByteArray xmpUuid()
{
    return QByteArray::fromHex("be7acfcb97a942e89c71999491e3afac");
}

// An XMP packet of one bag of `items` empty items: nine bytes each, a few hundred each in a
// parser's tree.
inline QByteArray xmpPacketOfItems(int items)
{
    QByteArray packet("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
                      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:subject><rdf:Bag>");
    packet += QByteArray("<rdf:li/>").repeated(items);
    packet += "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>";
    return packet;
}

// One TIFF value: its tag, type and values as little-endian bytes.
struct TiffTag {
    quint16 tag;
    quint16 type;   // 1 byte, 2 ASCII, 3 short, 4 long, 7 undefined
    QByteArray values;
};

// A little-endian TIFF of the picture (8-bit RGB, one strip, uncompressed) with the tags besides.
inline QByteArray tiffWithTags(const QImage &picture, QList<TiffTag> tags)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    const auto number = [](quint32 value, int bytes) {
        QByteArray out(bytes, '\0');
        if (bytes == 2)
            qToLittleEndian(quint16(value), out.data());
        else
            qToLittleEndian(value, out.data());
        return out;
    };
    constexpr qsizetype kPixelsAt = 8;
    tags += {{256, 4, number(quint32(rgb.width()), 4)},
             {257, 4, number(quint32(rgb.height()), 4)},
             {258, 3, number(8, 2).repeated(3)},
             {259, 3, number(1, 2)},
             {262, 3, number(2, 2)},
             {273, 4, number(quint32(kPixelsAt), 4)},
             {277, 3, number(3, 2)},
             {278, 4, number(quint32(rgb.height()), 4)},
             {279, 4, number(quint32(pixels.size()), 4)}};
    std::sort(tags.begin(), tags.end(), [](const TiffTag &a, const TiffTag &b) { return a.tag < b.tag; });
    const auto typeBytes = [](quint16 type) { return type == 3 ? 2 : (type == 4 ? 4 : 1); };
    QByteArray values;
    const qsizetype valuesAt = kPixelsAt + pixels.size();
    QByteArray directory = number(quint32(tags.size()), 2);
    for (const TiffTag &t : std::as_const(tags)) {
        directory += number(t.tag, 2) + number(t.type, 2) + number(quint32(t.values.size() / typeBytes(t.type)), 4);
        if (t.values.size() <= 4) {
            directory += t.values + QByteArray(4 - t.values.size(), '\0');
        } else {
            directory += number(quint32(valuesAt + values.size()), 4);
            values += t.values;
            if (values.size() & 1)
                values += '\0';
        }
    }
    directory += number(0, 4);
    return QByteArray("II*\0", 4) + number(quint32(valuesAt + values.size()), 4) + pixels + values + directory;
}

} // namespace qz::test::crafted
