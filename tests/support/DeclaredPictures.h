#pragma once

// Small files whose headers name pictures far larger than their data. A decoder sizes what it
// holds by the header: its frame, a progressive JPEG's coefficients of the whole image, a JPEG
// 2000's samples of every component. The data are a small picture's; decoders read the rest of
// the named picture as missing data, but allocate (and fill) all of it.
//
//     const QByteArray small = encodedSmallPicture();            // a 16 x 16 progressive JPEG
//     const QByteArray huge = jpegNamingSize(small, 18000, 18000);

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

namespace qz::test {

// A 16 x 16 progressive JPEG of one colour: its decoder holds the coefficients of the whole
// picture its header names, at any size it decodes. Empty when it cannot be encoded.
inline QByteArray encodedSmallPicture(const QColor &colour = QColor(70, 130, 180))
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    return writer.write(image) ? buffer.data() : QByteArray();
}

// The JPEG with its frame header (baseline, extended or progressive) naming width x height; empty
// when the data hold no frame header before their first scan.
inline QByteArray jpegNamingSize(QByteArray jpeg, int width, int height)
{
    qsizetype at = 2;
    while (at + 9 < jpeg.size() && quint8(jpeg.at(at)) == 0xff) {
        const quint8 code = quint8(jpeg.at(at + 1));
        if (code == 0xda)
            break;
        if (code >= 0xc0 && code <= 0xc2) {
            qToBigEndian(quint16(height), jpeg.data() + at + 5);
            qToBigEndian(quint16(width), jpeg.data() + at + 7);
            return jpeg;
        }
        at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    }
    return QByteArray();
}

// A JPEG 2000 codestream (not a JP2 file) with its size marker naming width x height, in one tile
// of that size; empty when the data do not start with one.
inline QByteArray j2kNamingSize(QByteArray codestream, quint32 width, quint32 height)
{
    // SOC, then SIZ: its length and capabilities, then the picture's size, its offset, the tile's
    // size, ...
    if (codestream.size() < 32 || !codestream.startsWith(QByteArray::fromHex("ff4fff51")))
        return QByteArray();
    qToBigEndian(width, codestream.data() + 8);
    qToBigEndian(height, codestream.data() + 12);
    qToBigEndian(quint32(0), codestream.data() + 16);
    qToBigEndian(quint32(0), codestream.data() + 20);
    qToBigEndian(width, codestream.data() + 24);
    qToBigEndian(height, codestream.data() + 28);
    return codestream;
}

namespace declared {

inline quint32 crc32(const char *data, qsizetype size)
{
    quint32 crc = 0xffffffffu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace declared

// The PNG with its header chunk naming width x height (its checksum mended); empty when the data
// do not start with one.
inline QByteArray pngNamingSize(QByteArray png, quint32 width, quint32 height)
{
    if (png.size() < 33 || png.mid(12, 4) != "IHDR")
        return QByteArray();
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(declared::crc32(png.constData() + 12, 17), png.data() + 29);
    return png;
}

} // namespace qz::test
