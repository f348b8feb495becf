/*
 * Turns a mask into a floating-point height image by blurring its luminance. The mask is read
 * twice: first for the luminance, then for the alpha that is copied unblurred beside the height.
 * Failed allocations and OpenCV errors are logged and answered with a null image.
 */
#include "platform/filters/HeightFieldFilter.h"

#include "platform/filters/FiltersLog.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace qz {

QImage HeightFieldFilter::outputImage() const
{
    if (m_input.isNull())
        return QImage();
    const QImage mask = m_input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = mask.width();
    const int h = mask.height();
    QImage out(w, h, QImage::Format_RGBA32FPx4);
    // Conversion and allocation report failure through a null image, so both are checked before
    // any row is touched.
    if (mask.isNull() || out.isNull()) {
        QZ_LOG(lcFilters) << QStringLiteral("HeightFieldFilter: out of memory for %1 x %2 pixels.").arg(w).arg(h);
        return QImage();
    }
    try {
        cv::Mat luminance(h, w, CV_32F);
        for (int y = 0; y < h; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            float *row = luminance.ptr<float>(y);
            for (int x = 0; x < w; ++x)
                row[x] = (0.2126f * qRed(in[x]) + 0.7152f * qGreen(in[x]) + 0.0722f * qBlue(in[x])) / 255.0f;
        }

        // This shares the luminance pixels; with a radius of 0 or less they are used unblurred.
        cv::Mat height = luminance;
        // The default radius 10 gives sigma 5 and a padding of 20 + 2 = 22 pixels on each side.
        const double sigma = std::max(0.0, m_radius) / 2.0;
        if (sigma > 0.0) {
            // Pad with darkness wider than the kernel reaches, so the image's own border is an edge.
            const int pad = int(std::ceil(4.0 * sigma)) + 2;
            cv::Mat padded;
            cv::copyMakeBorder(luminance, padded, pad, pad, pad, pad, cv::BORDER_CONSTANT, cv::Scalar(0));
            cv::Mat blurred;
            cv::GaussianBlur(padded, blurred, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
            // Cuts the original area back out. The view keeps the blurred pixels alive but its
            // rows are not contiguous, hence the row pointers below.
            height = blurred(cv::Rect(pad, pad, w, h));
        }

        for (int y = 0; y < h; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            const float *field = height.ptr<float>(y);
            float *px = reinterpret_cast<float *>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // Keeps rounding in the blur from leaving the range 0 to 1.
                const float value = std::clamp(field[x], 0.0f, 1.0f);
                px[4 * x + 0] = value;
                px[4 * x + 1] = value;
                px[4 * x + 2] = value;
                px[4 * x + 3] = qAlpha(in[x]) / 255.0f;
            }
        }
    } catch (const cv::Exception &e) {
        QZ_LOG(lcFilters) << QStringLiteral("HeightFieldFilter: %1").arg(QString::fromStdString(e.what()));
        return QImage();
    }
    return out;
}

} // namespace qz
