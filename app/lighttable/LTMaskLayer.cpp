/*
 * Draws one watermark item through a renderer that layers share, and keeps rectangles both as
 * fields and as text entries of the layer.
 */
#include "app/lighttable/LTMaskLayer.h"

#include "app/lighttable/LTRectString.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKind.h"
#include "platform/graphics/CgContext.h"

namespace qz::lighttable {

LTMaskLayer::LTMaskLayer() = default;
LTMaskLayer::~LTMaskLayer() = default;

void LTMaskLayer::drawInContext(qz::CgContext *context)
{
    if (!m_source)
        return;
    if (!m_drawWK)
        m_drawWK = DrawWatermark::sharedDrawWatermark();
    DrawWatermark &renderer = *m_drawWK;
    const QVariantMap &item = m_source->values();

    renderer.setWmkIOStype(qz::watermarkItemKind(item));
    // The renderer may still hold the graphic of the item drawn before; clearing it keeps that
    // picture out of this layer if the load below fails.
    renderer.setWatermarkGraphic(QImage());
    // Whether the graphic loaded shows in the layer image: a failed load draws nothing.
    (void)renderer.preloadSelectedWatermarkItem(item);
    if (m_outputFileName.isEmpty())
        m_outputFileName = QStringLiteral("object");

    // An item without a stored scaleType counts as type 1 when its scale is not 0. So scale 50
    // alone takes the scaled layout, scale 0 alone the plain one, and a stored type 2 the scaled
    // one even at scale 0.
    const qint64 scale = item.value(QStringLiteral("scale")).toLongLong();
    const QVariant storedType = item.value(QStringLiteral("scaleType"));
    const qint64 scaleType = storedType.isValid() ? storedType.toLongLong() : (scale != 0 ? 1 : 0);
    if (scale != 0 || scaleType != 0)
        renderer.calulateLayoutScaled(context, m_pageBounds);
    else
        renderer.calulateLayout(context, m_pageBounds);
    renderer.CGlayerWatermark(context, m_pageBounds);

    const QImage &drawn = renderer.wtmLayer();
    if (drawn.isNull())
        return;
    // Must come before drawImage to affect it; display() afterwards reads the blend mode left on
    // this context.
    renderer.setupWaterMarkEffect(context);
    context->drawImage(bounds(), drawn);
}

LTMaskLayer *LTMaskLayer::hitTest(const QPointF &pointInSuperlayer)
{
    return containsPoint(convertPointFromSuperlayer(pointInSuperlayer)) ? this : nullptr;
}

QString LTMaskLayer::description() const
{
    // Only the low 32 bits of the address are printed, so the text need not be unique in a 64-bit
    // process.
    return QStringLiteral("[%1 (%2), frame: %3]\n")
        .arg(QStringLiteral("LTMaskLayer"))
        .arg(quint32(reinterpret_cast<quintptr>(this)), 0, 16)
        .arg(stringFromRect(frame()));
}

QRectF LTMaskLayer::rectForIvar(QRectF &field, const QString &key) const
{
    // Width 0 stands for a field not loaded yet. Text that does not parse leaves the field
    // unchanged, and the next call tries again.
    if (field.width() == 0.0) {
        const QVariant stored = valueForKey(key + QStringLiteral("AsString"));
        if (stored.isValid()) {
            if (const auto rect = rectFromVariant(stored))
                field = *rect;
        }
    }
    return field;
}

void LTMaskLayer::setRect(const QRectF &rect, QRectF &field, const QString &key)
{
    field = rect;
    setValueForKey(key + QStringLiteral("AsString"), stringFromRect(rect));
}

} // namespace qz::lighttable
