// The renderer's emboss and engrave rendering of text, arc text and banner text.

#include "engine/drawing/ItemDrawingDriver.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/ZUPLayerDelegate.h"
#include "engine/drawing/ZUPTextLayer.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/DebugLog.h"
#include "platform/text/AttributedString.h"
#include "platform/typesetter/Framesetter.h"

namespace qz {

QImage ItemDrawingDriver::renderEffectLayer(const QVariantMap &item, const AttributedStringRef &text,
                                            WatermarkItemDrawer *delegate, const QRectF &bounds)
{
    const quint64 effect = m_common.effect();
    ZUPTextLayer layer;
    if (!delegate && item.contains(kLTViewWmkPropertyTextAlignment)) {
        const qint64 alignment = DrawItemValue::integer(item, kLTViewWmkPropertyTextAlignment);
        layer.setAlignmentMode(alignment == 0   ? ZUPTextLayer::AlignmentMode::Left
                               : alignment == 1 ? ZUPTextLayer::AlignmentMode::Center
                                                : ZUPTextLayer::AlignmentMode::Right);
    }
    if (effect == 2 || effect == 22)
        layer.intentDefault();
    else
        layer.embossDefault();
    layer.setAnchorPoint(QPointF(0, 0));
    layer.setPosition(QPointF(6, 6));
    layer.setZPosition(100);
    if (!delegate)
        layer.setFontSize(72);
    layer.setApplyFx(true);
    layer.setClipForAnyAlpha(false);
    // 21 and 22 show only the shadows: the photograph shows through the letters.
    layer.setDrawOriginalImage(effect != 21 && effect != 22);
    layer.setOutsideShadowColor(m_common.dropshadowColor());

    ZUPDrawerDelegate drawer(delegate);
    if (delegate) {
        layer.setDelegate(&drawer);
        layer.setBounds(bounds);
    } else {
        if (!text)
            return QImage();
        // Measured as plain text with the attributes of the first character, less the paragraph
        // style.
        qz::TextAttributes first = text->attributesAt(0);
        first.paragraphStyle.reset();
        layer.setBounds(QRectF(QPointF(0, 0), qz::measuredSize(text->string(), first)));
        layer.setString(*text);
    }
    const QImage image = layer.imageCreateCopy(layer.bounds());
    // The rendered text for inspection, with the drawing diagnostics only: never a stray file in
    // the user's pictures folder on an ordinary run.
    if (!delegate && qz::debugOn(qz::DebugDrawing))
        ZUPTextLayer::debugImageDump(image, QStringLiteral("text"));
    return image;
}

} // namespace qz
