/*
 * Sharpens through OpenCV matrices laid directly over the memory of two QImages, so no pixels are
 * copied between the libraries. An OpenCV failure gives back the picture as it came.
 */
#include "platform/filters/UnsharpMask.h"

#include <QColorSpace>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <exception>

namespace qz::filters {

QImage unsharpMask(const QImage &image, double radius, double intensity)
{
    if (image.isNull() || radius <= 0 || intensity <= 0)
        return image;
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage source = image.convertToFormat(format);
    QImage result(source.size(), format);
    // A newly built image has no colour space of its own, so it is carried over.
    result.setColorSpace(source.colorSpace());
    try {
        const cv::Mat in(source.height(), source.width(), CV_8UC4, const_cast<uchar *>(source.constBits()),
                         size_t(source.bytesPerLine()));
        // Has the size and type of the input, so OpenCV writes into result instead of allocating
        // another buffer.
        cv::Mat out(result.height(), result.width(), CV_8UC4, result.bits(), size_t(result.bytesPerLine()));
        cv::Mat blurred;
        cv::GaussianBlur(in, blurred, cv::Size(0, 0), radius, radius, cv::BORDER_REPLICATE);
        // With intensity 0.5, a value of 200 over a blur of 180 becomes 300 - 90 = 210; results
        // saturate at 0 and 255.
        cv::addWeighted(in, 1.0 + intensity, blurred, -intensity, 0.0, out);
        // The alpha channel (byte 3 of each pixel) stays as it was.
        const int fromTo[] = {3, 3};
        // Must follow addWeighted, which sharpens alpha along with the colours.
        cv::mixChannels(&in, 1, &out, 1, fromTo, 1);
    } catch (const std::exception &) {
        return image;
    }
    return result;
}

} // namespace qz::filters
