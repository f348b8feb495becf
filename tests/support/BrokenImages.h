#pragma once

// A broken input of a kind users meet: a JPEG whose entropy-coded data were damaged in place,
// which libjpeg decodes with "Corrupt JPEG data" warnings (the picture comes out with damaged rows).

#include <QByteArray>

namespace qz::test {

// The offset of the entropy-coded data after the first start-of-scan header; -1 without one.
inline qsizetype jpegScanData(const QByteArray &jpeg)
{
    const qsizetype sos = jpeg.indexOf(QByteArrayLiteral("\xff\xda"));
    if (sos < 0 || sos + 4 > jpeg.size())
        return -1;
    const int length = (quint8(jpeg[sos + 2]) << 8) | quint8(jpeg[sos + 3]);
    return sos + 2 + length;
}

// The JPEG with two bytes in the middle of its scan overwritten by a stray restart marker: the
// decoder loses its place, warns, resynchronises and goes on. Empty when the data hold no scan.
inline QByteArray damagedJpegScan(QByteArray jpeg)
{
    const qsizetype scan = jpegScanData(jpeg);
    if (scan < 0 || scan + 16 > jpeg.size())
        return {};
    const qsizetype at = scan + (jpeg.size() - scan) / 2;
    jpeg[at] = char(0xff);
    jpeg[at + 1] = char(0xd3);
    return jpeg;
}

} // namespace qz::test
