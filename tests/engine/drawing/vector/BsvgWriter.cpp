/*
 * Builds the bytes that the vector art tests feed to the readers. Everything goes through int32,
 * byte or raw, which append to one buffer and return the writer, so calls chain and their order is
 * the layout of the data. Nothing checks that order: a plain stream needs its version first, then
 * the path records, then the trailer. bsvgPicture writes such a stream, dpizBlock compresses data
 * behind a header, and clipArtContainer puts a payload behind a longer one.
 */
#include "tests/engine/drawing/vector/BsvgWriter.h"

#include <QtEndian>

#include <cstring>

namespace qz::test {

BsvgWriter &BsvgWriter::int32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_bytes.append(bytes, 4);
    return *this;
}

BsvgWriter &BsvgWriter::float32(float value)
{
    // Copies the bit pattern instead of converting the number: 1.0f goes out as 0x3F800000, bytes
    // 00 00 80 3F, where a cast would write the integer 1.
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    return int32(qint32(bits));
}

BsvgWriter &BsvgWriter::byte(quint8 value)
{
    m_bytes.append(char(value));
    return *this;
}

BsvgWriter &BsvgWriter::raw(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    return *this;
}

BsvgWriter &BsvgWriter::versionMarker(float value)
{
    return int32(qint32(0xABBAFEEDu)).float32(value);
}

BsvgWriter &BsvgWriter::transform(const std::optional<QTransform> &t)
{
    if (!t)
        return byte(0);
    // A present transform takes 25 bytes, this flag and six floats; an absent one is a single 0.
    // The matrix's third column is not written.
    byte(1);
    for (double v : {t->m11(), t->m12(), t->m21(), t->m22(), t->dx(), t->dy()})
        float32(float(v));
    return *this;
}

BsvgWriter &BsvgWriter::point(QPointF p)
{
    return float32(float(p.x())).float32(float(p.y()));
}

BsvgWriter &BsvgWriter::rectangle(const QRectF &r)
{
    return float32(float(r.x())).float32(float(r.y())).float32(float(r.width())).float32(float(r.height()));
}

BsvgWriter &BsvgWriter::move(QPointF p)
{
    return byte('m').point(p);
}

BsvgWriter &BsvgWriter::line(QPointF p)
{
    return byte('l').point(p);
}

BsvgWriter &BsvgWriter::curve(QPointF end, QPointF control1, QPointF control2)
{
    // The end point goes first, although a painter path stores it after both control points.
    return byte('c').point(end).point(control1).point(control2);
}

BsvgWriter &BsvgWriter::ellipse(const QRectF &r)
{
    return byte('e').rectangle(r);
}

BsvgWriter &BsvgWriter::rect(const QRectF &r)
{
    return byte('r').rectangle(r);
}

BsvgWriter &BsvgWriter::outline(const QPainterPath &path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            move(e);
        } else if (e.isLineTo()) {
            line(e);
        } else if (e.isCurveTo()) {
            // A painter path keeps a cubic as three elements: first control point, second, end.
            // For a curve at element 1 the end is element 3, and the loop goes on at 4.
            const QPointF end = path.elementAt(i + 2);
            curve(end, e, path.elementAt(i + 1));
            i += 2;
        }
    }
    return *this;
}

BsvgWriter &BsvgWriter::color(const std::optional<QColor> &c)
{
    if (!c)
        return byte(0);
    return byte(1).byte(quint8(c->red())).byte(quint8(c->green())).byte(quint8(c->blue())).byte(quint8(c->alpha()));
}

BsvgWriter &BsvgWriter::endPath(const std::optional<QColor> &fill, const std::optional<QColor> &stroke, float width)
{
    return color(fill).color(stroke).float32(width);
}

BsvgWriter &BsvgWriter::trailer(const QRectF &view, bool monochrome, const std::optional<QColor> &fill,
                                const std::optional<QColor> &stroke, float width)
{
    // This 0 stands where beginPath would write 1, so the first byte tells the trailer from
    // another path record.
    return byte(0).rectangle(view).byte(monochrome ? 1 : 0).color(fill).color(stroke).float32(width);
}

QByteArray bsvgPicture(const QList<PicturePath> &paths, const QRectF &view, int version)
{
    BsvgWriter writer;
    writer.version(version);
    for (const PicturePath &path : paths) {
        writer.beginPath();
        // The record layout depends on the version: from 103 on 25 transform bytes stand here,
        // while a 102 stream goes straight to the commands.
        if (version >= 103)
            writer.transform(QTransform());
        writer.outline(path.outline).endCommands().endPath(path.fill, path.stroke, path.width);
    }
    writer.trailer(view);
    return writer.bytes();
}

QByteArray zlibStream(const QByteArray &data)
{
    // qCompress puts a four-byte length before the zlib stream, and writes no stream at all for
    // empty data: that one is spelled out.
    if (data.isEmpty())
        return QByteArray::fromHex("789c030000000001");
    return qCompress(data).mid(4);
}

QByteArray dpizBlock(const QByteArray &data, qint32 version, std::optional<qint32> uncompressedSize,
                     std::optional<qint32> compressedSize)
{
    const QByteArray compressed = zlibStream(data);
    BsvgWriter writer;
    // The header is 16 bytes. An override changes only the stated number, never the data behind
    // it, so the two can disagree.
    writer.raw("dpiz").int32(version).int32(uncompressedSize.value_or(qint32(data.size())))
        .int32(compressedSize.value_or(qint32(compressed.size()))).raw(compressed);
    return writer.bytes();
}

QByteArray clipArtContainer(const QByteArray &payload, const QByteArray &fileName, bool monochrome,
                            std::optional<qint32> payloadLength, qint32 version)
{
    // In the layout below the monochrome flag lands at offset 54, the payload length at 75 and the
    // name at 83. A one-byte name puts the payload at 85.
    BsvgWriter writer;
    writer.version(version);
    writer.float32(1).float32(2);           // ignored
    writer.int32(3).int32(4);               // ignored
    writer.byte(1);                         // ignored flag
    for (int i = 0; i < 6; ++i)
        writer.float32(float(i));           // ignored
    writer.byte(0);                         // ignored flag
    writer.float32(5).float32(6);           // ignored
    writer.byte(monochrome ? 1 : 0);
    writer.int32(7);                        // ignored
    for (int i = 0; i < 4; ++i)
        writer.float32(0);                  // ignored
    writer.int32(payloadLength.value_or(qint32(payload.size())));
    writer.int32(qint32(fileName.size())).raw(fileName);
    writer.byte(0);                         // separator
    writer.raw(payload);
    return writer.bytes();
}

} // namespace qz::test
