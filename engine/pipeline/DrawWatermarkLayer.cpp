// The item layers of the light table: the box an item takes on a page, and the item drawn alone
// into an image of that box, which the layer stretches over its own bounds.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/drawing/GraphicDraw.h"
#include "engine/drawing/TextDraw.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgContext.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

bool isGraphicKind(qint32 kind)
{
    return kind == WatermarkTypeGraphic || kind == WatermarkTypeQRCode || kind == WatermarkTypeSignature;
}

// The axis-aligned box of a w x h rectangle turned by the angle about its centre.
QSizeF turnedBox(const QSizeF &size, double degrees)
{
    if (degrees == 0.0)
        return size;
    const QRectF turned = QTransform().rotate(degrees).mapRect(QRectF(QPointF(0, 0), size));
    return turned.size();
}

// The smallest rectangle within the area holding every pixel with any alpha; empty for none.
QRect inkBounds(const QImage &image, const QRect &area)
{
    int minX = area.right() + 1, minY = area.bottom() + 1, maxX = area.left() - 1, maxY = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < minX)
        return QRect();
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

} // namespace

bool DrawWatermark::layoutPreparedItem(qz::CgContext *context, const QRectF &rect, bool scaled)
{
    if (!m_hasPreparedItem) {
        QZ_LOG(lcPipeline) << QStringLiteral("Item layout asked for before an item was prepared.");
        return false;
    }
    const float W = float(rect.width());
    const float H = float(rect.height());
    QSizeF box = rect.size();
    if (wmkIOStype == WatermarkTypeText && attributedString) {
        if (auto *text = dynamic_cast<TextDraw *>(textDrawing())) {
            text->setAttributedString(attributedString);
            text->Update(attributedString, W, H);
            if (context) {
                // The shadow offset counts in the measured size, as when the text is drawn.
                context->saveGState();
                text->setupDropShadow(context);
                context->restoreGState();
            }
            if (scaled && text->scaleWithInUse())
                text->calulateTextLayoutScaled(context, rect);
            else
                text->calulateTextLayout(context, rect);
            box = text->boarderRect().size();
        }
    } else if (isGraphicKind(wmkIOStype) && !watermarkGraphic.isNull()) {
        if (auto *graphic = dynamic_cast<GraphicDraw *>(bitmapGraphic())) {
            graphic->UpdateWidth(W, H);
            if (context) {
                context->saveGState();
                graphic->setupDropShadow(context);
                context->restoreGState();
            }
            if (scaled && graphic->scaleWithInUse())
                graphic->calulateGraphicLayoutScaled(context, rect);
            else
                graphic->calulateGraphicLayout(context, rect);
            box = graphic->layerSize();
        }
    }
    m_layoutSize = box;
    QZ_LOG_IF(qz::DebugDrawing, lcPipeline)
        << QStringLiteral("Item layout (%1): %2 x %3 on %4 x %5")
               .arg(scaled ? QStringLiteral("scaled") : QStringLiteral("natural"))
               .arg(box.width())
               .arg(box.height())
               .arg(rect.width())
               .arg(rect.height());
    return true;
}

bool DrawWatermark::calulateLayout(qz::CgContext *context, const QRectF &rect)
{
    return layoutPreparedItem(context, rect, false);
}

bool DrawWatermark::calulateLayoutScaled(qz::CgContext *context, const QRectF &rect)
{
    return layoutPreparedItem(context, rect, true);
}

bool DrawWatermark::CGlayerWatermark(qz::CgContext *, const QRectF &rect)
{
    m_wtmLayer = QImage();
    if (!m_hasPreparedItem || rect.width() < 1 || rect.height() < 1) {
        QZ_LOG(lcPipeline) << QStringLiteral("No item layer drawn: %1")
                                  .arg(m_hasPreparedItem ? QStringLiteral("empty page") : QStringLiteral("no item"));
        return false;
    }
    const QSizeF box = m_layoutSize.isEmpty() ? rect.size() : m_layoutSize;

    // The item is drawn in the middle of the page, where its place does not depend on its offsets;
    // the page is moved by a part of a pixel so that the box starts on whole pixels.
    QVariantMap centred = m_preparedItem;
    centred.insert(kLTViewWmkPropertyLocation, qint64(4));
    centred.insert(kLTViewWmkPropertyOffsetX, qint64(0));
    centred.insert(kLTViewWmkPropertyOffsetY, qint64(0));
    centred.remove(kLTViewWmkPropertyRepeat);
    // The graphic of the item stays: the copy is the same item.
    m_previousItemGraphic = 0;
    prepareItem(centred);

    const double W = rect.width();
    const double H = rect.height();
    const double x0 = W / 2 - box.width() / 2;
    const double y0 = H / 2 - box.height() / 2;
    const double dx = std::ceil(x0) - x0;
    const double dy = std::ceil(y0) - y0;
    auto bitmap = qz::CgContext::createBitmap(int(std::ceil(W)) + 2, int(std::ceil(H)) + 2);
    if (!bitmap) {
        prepareItem(m_preparedItem);
        return false;
    }
    if (isGraphicKind(wmkIOStype) && !watermarkGraphic.isNull()) {
        watermarkGraphicWidth = quint64(watermarkGraphic.width());
        watermarkGraphicHeight = quint64(watermarkGraphic.height());
    }
    processOneWMKObject(QRectF(dx, dy, W, H), bitmap.get(), centred);

    // The box with the outer half of its frame line (the line is centred on the box's edge),
    // grown to hold it turned, about the same centre.
    const QSizeF framed(box.width() + frameThickness, box.height() + frameThickness);
    const QSizeF turned = turnedBox(framed, rotation);
    const QPointF centre(dx + W / 2, dy + H / 2);
    const double left = std::floor(centre.x() - turned.width() / 2 + 1e-6);
    const double bottom = std::floor(centre.y() - turned.height() / 2 + 1e-6);
    const double right = std::ceil(centre.x() + turned.width() / 2 - 1e-6);
    const double top = std::ceil(centre.y() + turned.height() / 2 - 1e-6);
    const QImage page = bitmap->makeImage();
    QRect crop(int(left), page.height() - int(top), int(right - left), int(top - bottom));
    // The drop shadow falls partly outside the box: the image takes in what was drawn within the
    // shadow's reach (its distance and blur) around the box.
    if (shadowOffset != 0.0) {
        const int reach = int(std::ceil(std::abs(shadowOffset) + 1.5 * dropshadowRadius)) + 1;
        const QRect around = crop.adjusted(-reach, -reach, reach, reach).intersected(page.rect());
        crop = crop.united(inkBounds(page, around));
    }
    m_wtmLayer = page.copy(crop);

    // The renderer is left with the item as it was prepared.
    m_previousItemGraphic = 0;
    prepareItem(m_preparedItem);
    return !m_wtmLayer.isNull();
}

} // namespace qz
