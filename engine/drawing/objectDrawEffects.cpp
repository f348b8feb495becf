// The effect set-up and the frame-and-background box of the drawer base.

#include "engine/drawing/objectDraw.h"

#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawingAssertion.h"
#include "platform/core/DebugLog.h"
#include "platform/graphics/CgColor.h"
#include "platform/graphics/CgContext.h"

void objectDraw::setupWaterMarkEffect(qz::CgContext *context, quint64 effect)
{
    if (!context) {
        drawingAssertionFailed(QStringLiteral("myBitmapContext is (null)!"));
        return;
    }
    DrawWatermarkEffects::setBlendMode(context, m_blendMode);
    context->setTextDrawingMode(effect == 4 ? qz::CgTextDrawingMode::FillStroke : qz::CgTextDrawingMode::Fill);
    // Textured effects (7 to 20) prepare their texture filters here once those filters exist;
    // until then their box finds no filters (see drawFrameAndBackground).
}

void objectDraw::drawFrameAndBackground(qz::CgContext *context)
{
    if (!context)
        return;
    const QRectF r = m_boarderRect;
    if (r.width() == 0.0 && r.height() == 0.0)
        return;
    context->saveGState();
    context->setAlpha(m_bgTrans);
    if (m_effect >= 7 && m_effect <= 20) {
        QZ_LOG(lcDrawing) << QStringLiteral("\n\nno cgImage ...\n");
    } else {
        context->setLineWidth(1);
        context->beginPath();
        DrawWatermarkEffects::addRoundedRectToPath(context, r, float(m_cornerRadius), float(m_cornerRadius));
        const double backgroundAlpha = qz::CgColor::components(m_bgColor)[3];
        context->setFillColor(m_bgColor);
        if (m_frameThickness != 0.0) {
            context->setLineWidth(m_frameThickness);
            context->setStrokeColor(m_borderColor);
            const qz::CgPath frame = context->copyPath();
            if (backgroundAlpha != 0.0)
                context->fillPath();
            context->setAlpha(m_opacity);
            context->beginPath();
            context->addPath(frame);
            context->strokePath();
        } else if (backgroundAlpha != 0.0) {
            context->fillPath();
        }
    }
    context->restoreGState();
}
