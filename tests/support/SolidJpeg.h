#pragma once

// A baseline JPEG of one colour at any size up to 65535 pixels a side, written without ever holding
// its pixels: every 8 x 8 block after the first repeats the one before it, so the scan is the first
// block's colour followed by zero bits. A 30000 x 30000 picture takes about 5 MB and a moment to
// write, and decoders see an ordinary colour JPEG (YCbCr, 4:2:0).

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QString>

#include <cmath>

namespace qz::test {

namespace solidjpeg {

inline void marker(QByteArray &out, quint8 code, const QByteArray &payload)
{
    out.append(char(0xff)).append(char(code));
    const int length = int(payload.size()) + 2;
    out.append(char(length >> 8)).append(char(length & 0xff));
    out.append(payload);
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int value : values)
        out.append(char(value));
    return out;
}

// Huffman-coded bits with the byte stuffing of entropy-coded data (0xff is followed by 0x00).
class BitWriter
{
public:
    explicit BitWriter(QByteArray &out) : m_out(out) {}
    void bits(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bit((value >> i) & 1u);
    }
    void zeros(qint64 count)
    {
        while (count > 0 && m_used != 0) {
            bit(0);
            --count;
        }
        m_out.append(QByteArray(qsizetype(count / 8), '\0'));
        for (qint64 i = 0; i < count % 8; ++i)
            bit(0);
    }
    // Pads the last byte with one bits.
    void flush()
    {
        while (m_used != 0)
            bit(1);
    }

private:
    void bit(quint32 b)
    {
        m_byte = quint8((m_byte << 1) | b);
        if (++m_used == 8) {
            m_out.append(char(m_byte));
            if (m_byte == 0xff)
                m_out.append('\0');
            m_byte = 0;
            m_used = 0;
        }
    }

    QByteArray &m_out;
    quint8 m_byte = 0;
    int m_used = 0;
};

// The category of a DC difference and its additional bits.
inline int category(int value)
{
    int magnitude = std::abs(value);
    int bits = 0;
    while (magnitude > 0) {
        ++bits;
        magnitude >>= 1;
    }
    return bits;
}

inline quint32 additionalBits(int value, int size)
{
    return value >= 0 ? quint32(value) : quint32(value + (1 << size) - 1);
}

} // namespace solidjpeg

// The JPEG bytes of a picture of the size in one colour (JFIF, 4:2:0, every quantiser 8).
inline QByteArray solidJpeg(int width, int height, QColor colour)
{
    using namespace solidjpeg;
    // The colour as level-shifted YCbCr; a flat block's DC coefficient is 8 times the level, and
    // the quantiser of 8 makes the coded value the level itself.
    const double r = colour.red(), g = colour.green(), b = colour.blue();
    const int levels[3] = {int(std::lround(0.299 * r + 0.587 * g + 0.114 * b)) - 128,
                           int(std::lround(-0.168736 * r - 0.331264 * g + 0.5 * b)),
                           int(std::lround(0.5 * r - 0.418688 * g - 0.081312 * b))};

    QByteArray out = bytes({0xff, 0xd8});
    marker(out, 0xe0, bytes({'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));
    marker(out, 0xdb, QByteArray(1, '\0') + QByteArray(64, char(8)));
    marker(out, 0xc0, bytes({8, height >> 8, height & 0xff, width >> 8, width & 0xff, 3, 1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0}));

    // One DC table holding category 0 ("0") and the categories of the three levels (three-bit
    // codes from "100"), one AC table holding only the end of block ("0").
    QByteArray symbols;
    for (const int level : levels) {
        const int size = category(level);
        if (size > 0 && !symbols.contains(char(size)))
            symbols.append(char(size));
    }
    QByteArray dc = bytes({0x00, 1, 0, int(symbols.size())}) + QByteArray(13, '\0') + QByteArray(1, '\0') + symbols;
    QByteArray ac = bytes({0x10, 1}) + QByteArray(15, '\0') + QByteArray(1, '\0');
    marker(out, 0xc4, dc + ac);
    marker(out, 0xda, bytes({3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0}));

    BitWriter scan(out);
    auto dcCode = [&symbols](int level, BitWriter &writer) {
        const int size = category(level);
        if (size == 0) {
            writer.bits(0, 1);
            return;
        }
        writer.bits(quint32(4 + symbols.indexOf(char(size))), 3);
        writer.bits(additionalBits(level, size), size);
    };
    // The first MCU: four luminance blocks (the first carries the level, the others repeat it)
    // and one block of each chrominance; each block ends at once.
    dcCode(levels[0], scan);
    scan.bits(0, 1);
    for (int block = 1; block < 4; ++block)
        scan.bits(0, 2);
    for (int c = 1; c < 3; ++c) {
        dcCode(levels[c], scan);
        scan.bits(0, 1);
    }
    const qint64 mcus = qint64((width + 15) / 16) * ((height + 15) / 16);
    scan.zeros((mcus - 1) * 12);
    scan.flush();
    out.append(char(0xff)).append(char(0xd9));
    return out;
}

inline bool writeSolidJpeg(const QString &path, int width, int height, QColor colour)
{
    QFile file(path);
    const QByteArray data = solidJpeg(width, height, colour);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace qz::test
