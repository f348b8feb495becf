#pragma once

// Reads binary vector art: the plain stream (versions 101 to 105) and the clip-art container
// (version 100) around a dpiz block. One reader holds one read's data, length and position; every
// read stays inside the data, and reading past its end yields zeros and marks the reader
// `overrun()`, which the stream readers turn into VectorImage::kTruncated.

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>

namespace qz {

class VectorImage;

class BsvgReader
{
public:
    // Marker before a version stored as float32.
    static constexpr quint32 kVersionMarker = 0xABBAFEED;

    explicit BsvgReader(QByteArrayView data);

    // --- Primitives: little-endian, each advancing the position by what it reads ----------------
    bool Read(void *destination, qsizetype count); // false (destination zeroed) past the end
    quint8 ReadBool();                             // the raw byte
    bool ReadBool2();                              // bit 0 of a byte
    qint32 ReadInt();
    quint8 ReadInt8();
    qint16 ReadInt16();
    quint32 ReadInt32();
    float ReadFloat();
    // A length-prefixed string; keeps at most capacity - 1 bytes and consumes all of it. Answers 0,
    // or -1 for a negative length (nothing more read, destination untouched).
    int ReadStr(QByteArray &destination, qsizetype capacity);
    // An int32 version, or the marker and a float32 version. Answers -1 when the version is below
    // 0, below max - 10000, above max or not a number.
    float ReadVersion(int max);
    // A flag and six float32 values; a clear flag gives all six zero.
    QTransform ReadTransformFromBuffer();
    QPointF ReadPointFromBuffer();
    QRectF ReadRectFromBuffer();
    // A flag and four bytes red, green, blue, alpha; none when the flag is clear.
    std::optional<QColor> ReadColorFromBuffer();

    qsizetype binpos() const { return m_pos; }
    qsizetype svgDataSize() const { return m_data.size(); }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool overrun() const { return m_overrun; }
    void skip(qsizetype count);

    // --- Readers into a picture ----------------------------------------------------------------
    // One plain stream; see VectorImage::ReadFromBuffer.
    int ReadFromBuffer(VectorImage &image);
    // A clip-art container; see VectorImage::extractFromBuffertClipar.
    int extractFromBuffertClipar(VectorImage &image);

private:
    int readPathRecord(VectorImage &image, int version);
    int truncated(const VectorImage &image) const;

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_overrun = false;
};

} // namespace qz
