#pragma once

// The mean absolute difference of two pictures' RGB channels as a fraction of full scale (0 to 1);
// 1 when the sizes differ. For pictures that went through a lossy codec or a resampler, where single
// pixels say little. Header-only: the benchmarks use it too.

#include <QImage>
#include <QRgb>

#include <cstdlib>

namespace qz::test {

inline double meanAbsoluteDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 1.0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                 + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * 255.0 * x.width() * x.height());
}

} // namespace qz::test
