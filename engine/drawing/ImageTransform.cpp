#include "engine/drawing/ImageTransform.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace qz {

QImage imageFlipH(const QImage &image)
{
    return image.mirrored(true, false);
}

QImage imageFlipV(const QImage &image)
{
    return image.mirrored(false, true);
}

QImage imageRotatedByDegrees(const QImage &image, double degrees)
{
    if (image.isNull() || !std::isfinite(degrees))
        return image.copy();

    if (std::fmod(degrees, 90.0) == 0.0) {
        // Quarter turns counter-clockwise, 0 to 3. Qt turns clockwise on screen for positive
        // angles, so a counter-clockwise quarter is -90 there; these angles move pixels exactly.
        const int quarters = int(std::fmod(std::fmod(degrees / 90.0, 4.0) + 4.0, 4.0));
        if (quarters == 0)
            return image.copy();
        return image.transformed(QTransform().rotate(-90.0 * quarters));
    }

    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.translate(result.width() / 2.0, result.height() / 2.0);
    painter.rotate(-degrees);
    painter.translate(-image.width() / 2.0, -image.height() / 2.0);
    painter.drawImage(0, 0, image);
    painter.end();
    return result;
}

} // namespace qz
