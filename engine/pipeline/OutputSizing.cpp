#include "OutputSizing.h"

#include "engine/drawing/DrawWatermarkEffects.h"

#include <algorithm>
#include <cmath>

namespace qz {

QSizeF OutputSizing::resizeBox(qint64 resizeType, double resizeWidth, double resizeHeight, double w, double h,
                               bool *badType)
{
    if (badType)
        *badType = false;
    switch (resizeType) {
    case 0:
        return QSizeF(resizeWidth, resizeHeight);
    case 1:
        return QSizeF(kUnconstrained, resizeHeight);
    case 2:
        return QSizeF(resizeWidth, kUnconstrained);
    case 3:
        return QSizeF(w * resizeWidth / 100.0, h * resizeHeight / 100.0);
    case 4:
        return QSizeF(kUnconstrained, h * resizeHeight / 100.0);
    case 5:
        return QSizeF(w * resizeWidth / 100.0, kUnconstrained);
    default:
        if (badType)
            *badType = true;
        return QSizeF(resizeWidth, resizeHeight);
    }
}

OutputSizing::Result OutputSizing::outputSize(quint64 width, quint64 height, int orientation, bool isResizing,
                                              qint64 resizeType, double resizeWidth, double resizeHeight,
                                              bool *badType)
{
    if (badType)
        *badType = false;
    const bool rotated = isRotated(orientation);
    Result result;
    if (!isResizing) {
        // Single precision, as the bitmap's sides are: exact up to 2^24 pixels.
        result.outputWidth = double(float(width));
        result.outputHeigh = double(float(height));
    } else {
        const double w = double(width);
        const double h = double(height);
        const QSizeF box = rotated ? resizeBox(resizeType, resizeWidth, resizeHeight, h, w, badType)
                                   : resizeBox(resizeType, resizeWidth, resizeHeight, w, h, badType);
        // The box holds the displayed sides; a rotated image shows its stored height as width.
        const double scale = rotated ? DrawWatermarkEffects::scaleFactorWidth(h, w, box.width(), box.height())
                                     : DrawWatermarkEffects::scaleFactorWidth(w, h, box.width(), box.height());
        const double boxForWidth = rotated ? box.height() : box.width();
        const double boxForHeight = rotated ? box.width() : box.height();
        result.outputWidth = std::min(std::ceil(w * scale), boxForWidth);
        result.outputHeigh = std::min(std::ceil(h * scale), boxForHeight);
    }
    // An empty or negative box would ask for a bitmap without pixels.
    result.outputWidth = std::max(1.0, result.outputWidth);
    result.outputHeigh = std::max(1.0, result.outputHeigh);
    result.displaySize = rotated ? QSizeF(result.outputHeigh, result.outputWidth)
                                 : QSizeF(result.outputWidth, result.outputHeigh);
    return result;
}

int OutputSizing::reducedDecodeLongSide(quint64 width, quint64 height, double outputWidth, double outputHeigh)
{
    if (width == 0 || height == 0 || outputWidth <= 0 || outputHeigh <= 0)
        return 0;
    if (outputWidth * 2 > double(width) || outputHeigh * 2 > double(height))
        return 0;
    // Decoders keep the aspect ratio and are asked for the longer side: ask for enough that the
    // shorter side is covered as well.
    const double longSide = double(std::max(width, height));
    const double needed = std::max(outputWidth * longSide / double(width), outputHeigh * longSide / double(height));
    return int(std::min(longSide, std::ceil(needed)));
}

} // namespace qz
