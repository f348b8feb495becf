#pragma once

// A progressive grey JPEG that is slow to decode for its size: a mid-grey picture whose DC scan
// is followed by the same AC scan `scans` times over. Each AC scan codes every block as part of an
// end-of-band run, a few bytes a scan, yet a decoder walks all of the picture's blocks for each
// one; 20,000 scans of a 4096 x 4096 picture take libjpeg-turbo a minute or more while the file
// stays under a megabyte and the decoder's memory under 50 MB. The scans are valid: decoders read
// the picture, mid-grey, without a warning.

#include "tests/support/SolidJpeg.h"

#include <QByteArray>

namespace qz::test {

inline QByteArray manyScanJpeg(int width, int height, int scans)
{
    using namespace solidjpeg;
    QByteArray out = bytes({0xff, 0xd8});
    marker(out, 0xe0, bytes({'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));
    marker(out, 0xdb, QByteArray(1, '\0') + QByteArray(64, char(8)));
    // Progressive, one component.
    marker(out, 0xc2, bytes({8, height >> 8, height & 0xff, width >> 8, width & 0xff, 1, 1, 0x11, 0}));
    // DC table 0: category 0 alone ("0"): mid-grey is level 0 in every block. AC table 0: the
    // end-of-band runs EOB0 to EOB14, four-bit codes 0000 to 1110 in that order.
    QByteArray dc = bytes({0x00, 1}) + QByteArray(15, '\0') + QByteArray(1, '\0');
    QByteArray ac = bytes({0x10, 0, 0, 0, 15}) + QByteArray(12, '\0');
    for (int n = 0; n <= 14; ++n)
        ac.append(char(n << 4));
    marker(out, 0xc4, dc + ac);

    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    // The DC scan: a zero difference ("0") for every block.
    marker(out, 0xda, bytes({1, 1, 0x00, 0, 0, 0}));
    {
        BitWriter scan(out);
        scan.zeros(blocks);
        scan.flush();
    }
    // One AC scan (coefficients 1 to 63, first pass): every block within end-of-band runs.
    QByteArray acScan;
    marker(acScan, 0xda, bytes({1, 1, 0x00, 1, 63, 0}));
    {
        BitWriter scan(acScan);
        qint64 left = blocks;
        while (left > 0) {
            int n = 0;
            while (n < 14 && (qint64(2) << n) <= left)
                ++n;
            const qint64 run = std::min(left, (qint64(2) << n) - 1);
            scan.bits(quint32(n), 4);
            scan.bits(quint32(run - (qint64(1) << n)), n);
            left -= run;
        }
        scan.flush();
    }
    out.reserve(out.size() + acScan.size() * scans + 2);
    for (int i = 0; i < scans; ++i)
        out.append(acScan);
    out.append(char(0xff)).append(char(0xd9));
    return out;
}

} // namespace qz::test
