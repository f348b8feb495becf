#pragma once

// Writes binary vector art for tests: plain streams built command by command or from painter
// paths, dpiz blocks and clip-art containers. Each call appends its bytes little-endian, so a
// test can also write damaged data field by field.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <optional>

namespace qz::test {

class BsvgWriter
{
public:
    BsvgWriter &int32(qint32 value);
    BsvgWriter &float32(float value);
    BsvgWriter &byte(quint8 value);
    BsvgWriter &raw(const QByteArray &bytes);

    BsvgWriter &version(qint32 value) { return int32(value); }
    // The marker 0xABBAFEED followed by a float32 version.
    BsvgWriter &versionMarker(float value);

    // A path record: its flag, then (versions 103 and above) a transform.
    BsvgWriter &beginPath() { return byte(1); }
    BsvgWriter &transform(const std::optional<QTransform> &transform);
    BsvgWriter &move(QPointF point);
    BsvgWriter &line(QPointF point);
    BsvgWriter &curve(QPointF end, QPointF control1, QPointF control2);
    BsvgWriter &ellipse(const QRectF &rect);
    BsvgWriter &rect(const QRectF &rect);
    BsvgWriter &close() { return byte('z'); }
    // The commands of a painter path (moves, lines, cubic curves).
    BsvgWriter &outline(const QPainterPath &path);
    BsvgWriter &endCommands() { return byte('.'); }
    BsvgWriter &color(const std::optional<QColor> &color);
    // Fill, stroke and width that end a path record.
    BsvgWriter &endPath(const std::optional<QColor> &fill, const std::optional<QColor> &stroke, float width);

    // The trailer: its flag, view rectangle, monochrome flag, colours and width.
    BsvgWriter &trailer(const QRectF &view, bool monochrome = false,
                        const std::optional<QColor> &fill = std::nullopt,
                        const std::optional<QColor> &stroke = std::nullopt, float width = 1);

    const QByteArray &bytes() const { return m_bytes; }

private:
    BsvgWriter &point(QPointF p);
    BsvgWriter &rectangle(const QRectF &r);

    QByteArray m_bytes;
};

struct PicturePath
{
    QPainterPath outline;
    std::optional<QColor> fill = QColor(Qt::white);
    std::optional<QColor> stroke = QColor(Qt::black);
    float width = 1;
};

// A whole plain stream of the version with the paths and the view rectangle.
QByteArray bsvgPicture(const QList<PicturePath> &paths, const QRectF &view, int version = 104);

// A dpiz block around the data. The stated sizes default to the true ones.
QByteArray dpizBlock(const QByteArray &data, qint32 version = 1, std::optional<qint32> uncompressedSize = std::nullopt,
                     std::optional<qint32> compressedSize = std::nullopt);
// A bare zlib stream (RFC 1950) of the data.
QByteArray zlibStream(const QByteArray &data);

// A clip-art container around the payload (normally a dpiz block). The stated payload length
// defaults to the payload's size.
QByteArray clipArtContainer(const QByteArray &payload, const QByteArray &fileName, bool monochrome = false,
                            std::optional<qint32> payloadLength = std::nullopt, qint32 version = 100);

} // namespace qz::test
