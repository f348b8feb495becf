#pragma once

// Appends big-endian integers and raw bytes to a buffer; the file writers of formats with
// big-endian headers (Photoshop, PICT) build their output with it.

#include <QByteArray>
#include <QtEndian>

#include <cmath>

namespace qz::imageio {

class BigEndianWriter
{
public:
    void u8(quint8 v) { out.append(char(v)); }
    void u16(quint16 v) { append(v); }
    void u32(quint32 v) { append(v); }
    void u64(quint64 v) { append(v); }
    // A 16.16 fixed-point number.
    void fixed(double v) { u32(quint32(std::lround(v * 65536))); }
    void bytes(const QByteArray &b) { out.append(b); }
    void patch32(qsizetype at, quint32 v) { qToBigEndian(v, out.data() + at); }
    void patch64(qsizetype at, quint64 v) { qToBigEndian(v, out.data() + at); }
    qsizetype size() const { return out.size(); }

    QByteArray out;

private:
    template<typename T>
    void append(T v)
    {
        char b[sizeof(T)];
        qToBigEndian(v, b);
        out.append(b, sizeof(T));
    }
};

} // namespace qz::imageio
