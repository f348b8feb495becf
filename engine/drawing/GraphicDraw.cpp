#include "engine/drawing/GraphicDraw.h"

#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/drawing/DrawingAssertion.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/drawing/DrawingRoom.h"
#include "engine/drawing/DrawingLog.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/graphics/CgContext.h"

#include <cmath>
#include <utility>

namespace qz {

namespace {

bool quarterTurn(double rotation)
{
    return rotation == 90.0 || rotation == 270.0;
}

void strokeDebugRect(qz::CgContext *context, const QRectF &r, double red, double blue)
{
    context->saveGState();
    context->setLineWidth(3);
    context->setRGBStrokeColor(red, 0, blue, 0.75);
    context->strokeRect(r);
    context->restoreGState();
}

} // namespace

GraphicDraw::~GraphicDraw() = default;

bool GraphicDraw::wmk4LoadObjectWithGraphics(const QVariantMap &item, const QImage &graphic)
{
    m_watermarkGraphicWidth = quint64(std::max(0, graphic.width()));
    m_watermarkGraphicHeight = quint64(std::max(0, graphic.height()));
    m_watermarkGraphic = graphic;
    m_knockOutWhite = DrawItemValue::boolean(item, kWmkItemKnockOutWhite);
    m_repeatWatermark = DrawItemValue::boolean(item, kLTViewWmkPropertyRepeat);
    objectDraw::wmk4LoadObject(item);
    computePaddings();
    return true;
}

void GraphicDraw::setLayoutFromContentSize(double width, double height)
{
    const QSizeF shadow = m_myShadowOffset;
    const QRectF content(0, 0, width + shadow.width(), height + shadow.height());
    const double grow = m_frameThickness + 2 * m_padding;
    const QRectF box(0, 0, content.width() + grow, content.height() + grow);
    m_watermarkImageRect = DrawWatermarkEffects::integralRect(content);
    m_boarderRect = DrawWatermarkEffects::integralRect(box);
    m_layerSize = box.size();
}

bool GraphicDraw::calulateGraphicLayout(qz::CgContext *, const QRectF &)
{
    setLayoutFromContentSize(double(m_watermarkGraphicWidth), double(m_watermarkGraphicHeight));
    return true;
}

bool GraphicDraw::calulateGraphicLayoutScaled(qz::CgContext *, const QRectF &rect)
{
    const double gw = double(m_watermarkGraphicWidth);
    const double gh = double(m_watermarkGraphicHeight);
    double targetW = rect.width();
    double targetH = rect.height();
    if (m_ScaleWithinPercentage != 100) {
        targetW = std::ceil(float(rect.width() * m_fitByScale));
        targetH = std::ceil(float(rect.height() * m_fitByScale));
    }
    const double margin = double(std::ceil(float(2 * m_padding))) + 2 * m_frameThickness;
    double reference;
    if (m_scaleType == 1) {
        reference = targetW;
        if (quarterTurn(m_rotation) && targetW > targetH)
            reference = targetH;
    } else {
        reference = targetH;
        if (quarterTurn(m_rotation) && targetH > targetW)
            reference = targetW;
    }
    m_scaleResizing =
        DrawWatermarkEffects::scaleFactorEnlargeWidth(gw, gh, targetW - margin, reference - margin, m_scaleType);
    const double sw = std::ceil(float(gw * m_scaleResizing));
    const double sh = std::ceil(float(gh * m_scaleResizing));
    QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
        << QString::asprintf("watermarkGraphic scaled (%d = %.1f):", int(m_ScaleWithinPercentage), m_scaleResizing)
               + QStringLiteral("\n")
               + QString::asprintf("%dx%d (to fit %.1fx%.1f) ", int(sw), int(sh), targetW, targetH);
    setLayoutFromContentSize(sw, sh);
    return true;
}

void GraphicDraw::fitIntoImage(const QRectF &rect)
{
    const double gw = double(m_watermarkGraphicWidth);
    const double gh = double(m_watermarkGraphicHeight);
    const double wanted = m_scaleWithInUse ? m_scaleResizing : 1.0;
    const QSizeF shadow = m_myShadowOffset;
    const double grow = m_frameThickness + 2 * m_padding;
    const auto boxAt = [&](double factor) {
        return QSizeF(std::ceil(std::ceil(float(gw * factor)) + shadow.width() + grow),
                      std::ceil(std::ceil(float(gh * factor)) + shadow.height() + grow));
    };
    const double scale = qz::largestFittingScale(
        wanted, [&](double factor) { return boxFitsImage(boxAt(factor), rect, m_tileGap + 1, true); });
    if (scale < wanted) {
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
            << QStringLiteral("watermarkGraphic scale %1 shrunk to %2 to fit %3 x %4")
                   .arg(wanted).arg(scale).arg(rect.width()).arg(rect.height());
        m_scaleResizing = scale;
        setLayoutFromContentSize(std::ceil(float(gw * scale)), std::ceil(float(gh * scale)));
    }
    // A picture of text must stay legible; any picture must keep at least a pixel once the
    // shadow's offset is taken off its content.
    const double drawnHeight = gh * scale;
    const QSizeF content(std::ceil(float(gw * scale)) + shadow.width(), std::ceil(float(gh * scale)) + shadow.height());
    m_leftOut = !(content.width() >= 1.0) || !(content.height() >= 1.0)
               || (m_smallestDrawnHeight > 0.0 && !(drawnHeight >= m_smallestDrawnHeight));
    if (m_leftOut) {
        QZ_LOG(lcDrawing) << QStringLiteral("watermarkGraphic: no room in %1 x %2: it would be %3 pixels high")
                                 .arg(rect.width())
                                 .arg(rect.height())
                                 .arg(drawnHeight, 0, 'f', 1);
        noteNoRoom(m_smallestDrawnHeight > 0.0 ? QStringLiteral("the text does not fit at a legible size")
                                                : QStringLiteral("the graphic does not fit inside the image"));
    }
}

bool GraphicDraw::imageWatermark(qz::CgContext *context, const QRectF &rect)
{
    if (!context) {
        drawingAssertionFailed(QStringLiteral("myBitmapContext is (null)!"));
        return false;
    }
    m_leftOut = false;
    if (m_watermarkGraphic.isNull()) {
        m_boarderRect = QRectF(0, 0, 1, 1);
        return false;
    }
    m_watermarkGraphicWidth = quint64(m_watermarkGraphic.width());
    m_watermarkGraphicHeight = quint64(m_watermarkGraphic.height());
    UpdateWidth(float(rect.width()), float(rect.height()));
    const bool debugDrawing = qz::debugOn(qz::DebugDrawing);

    context->saveGState();
    setupShadowAndEffect(context);
    if (m_scaleWithInUse)
        calulateGraphicLayoutScaled(context, rect);
    else
        calulateGraphicLayout(context, rect);
    fitIntoImage(rect);
    context->restoreGState();
    if (m_leftOut)
        return false;

    // The shadow and the effect stay on the context for the caller.
    setupShadowAndEffect(context);

    saveGStateForCopies(context);
    const QRectF content = m_watermarkImageRect;
    if (m_repeatWatermark)
        drawTiles(context, rect, content, debugDrawing);
    else
        drawOnce(context, rect, content, debugDrawing);
    context->restoreGState();
    return true;
}

void GraphicDraw::drawClippedImage(qz::CgContext *context, const QRectF &content, const QPointF &origin) const
{
    const QRectF target = content.translated(origin);
    context->beginPath();
    DrawWatermarkEffects::addRoundedRectToPath(context, target, float(m_cornerRadius), float(m_cornerRadius));
    context->clip();
    context->drawImage(target, m_watermarkGraphic);
}

void GraphicDraw::drawTiles(qz::CgContext *context, const QRectF &rect, const QRectF &content, bool debugDrawing)
{
    const float ox = float(m_offsetPT.x());
    const float oy = float(m_offsetPT.y());
    const float gap = float(m_tileGap);
    const QSizeF layer = m_layerSize;
    const float stepX = std::ceil(float(layer.width()) + gap);
    const float stepY = std::ceil(float(layer.height()) + gap);
    const float areaW = float(rect.width()) - 2 * ox;
    const float areaH = float(rect.height()) - 2 * oy;
    if (!(stepX > 0) || !(stepY > 0) || !(areaW > 0) || !(areaH > 0)) {
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing)
            << QString::asprintf("Repeat: no room for tiles of %.1fx%.1f in %.1fx%.1f", stepX, stepY, areaW, areaH);
        noteNoRoom(QStringLiteral("no tile of the repeated graphic fits on the image"));
        return;
    }
    // The gap is counted once more across (the last tile of a row needs none), not upwards.
    const int columns = int((areaW + gap) / stepX);
    const int rows = int(areaH / stepY);
    const float extraX = std::ceil(areaW - (float(columns) * stepX - gap));
    const float extraY = std::ceil(areaH - (float(rows) * stepY - gap));
    const float rowEnd = float(rect.width()) - stepX - ox + gap;

    if (debugDrawing) {
        QZ_LOG(lcDrawing) << QString::asprintf("offsetPT.x y %.1fx%.1f", double(ox), double(oy));
        QZ_LOG(lcDrawing) << QString::asprintf("Repeat: %.1fx%.1f; cnt: %dx%d", double(areaW), double(areaH), columns, rows)
                                 + QStringLiteral("\n")
                                 + QString::asprintf("step %.1fx%.1f, gap %.1f, extra %.1fx%.1f", double(stepX),
                                                     double(stepY), double(gap), double(extraX), double(extraY));
        strokeDebugRect(context, QRectF(rect.x() + ox, rect.y() + oy, areaW, areaH), 0, 1);
        strokeDebugRect(context,
                        QRectF(rect.x() + std::ceil(extraX / 2 + ox), rect.y() + oy + extraY / 2, areaW - extraX,
                               areaH - extraY),
                        1, 0);
    }

    const QSizeF box(layer.width(), layer.height());
    const bool textured = isTexturedEffect(m_effect);
    const double inset = textured ? m_frameThickness / 2 : m_frameThickness;
    float y = std::ceil(extraY / 2 + oy);
    for (int row = 0; row < rows; ++row, y += stepY) {
        // Even rows start half a step further right, like courses of bricks.
        float x = row % 2 == 1 ? std::ceil(extraX / 2 + ox) : std::ceil((extraX + stepX) / 2 + ox);
        QZ_LOG_IF(qz::DebugDrawing, lcDrawing) << QString::asprintf("start at %d", int(x));
        for (int column = 0; column < columns; ++column) {
            context->saveGState();
            context->translateCTM(rect.x() + x, rect.y() + y);
            context->saveGState();
            applyRotationFlipTranslate(context, box);
            if (m_useBackground)
                drawFrameAndBackground(context);
            context->translateCTM(m_paddingH, m_paddingV);
            drawClippedImage(context, content, QPointF(inset, inset));
            context->restoreGState();
            context->restoreGState();
            x += stepX;
            if (debugDrawing && row < 3)
                QZ_LOG(lcDrawing) << QString::asprintf("x: %d > %d", int(x), int(rowEnd));
            if (x > rowEnd)
                break;
        }
    }
}

void GraphicDraw::drawOnce(qz::CgContext *context, const QRectF &rect, const QRectF &content, bool debugDrawing)
{
    const double halfFrame = m_frameThickness / 2;
    const QPointF offset(m_offsetPT.x() + halfFrame, m_offsetPT.y() + halfFrame);
    const QSizeF box = m_layerSize;
    QSizeF placed = box;
    if (quarterTurn(m_rotation))
        placed.transpose();
    m_location = DrawWatermarkEffects::v3getLocation(rect, quint64(m_locationIndex), placed.width(), placed.height(),
                                                     offset);

    if (m_useBackground || debugDrawing) {
        context->saveGState();
        context->translateCTM(m_location.x(), m_location.y());
        applyRotationFlipTranslate(context, box);
        if (m_useBackground)
            drawFrameAndBackground(context);
        if (debugDrawing)
            strokeDebugRect(context, m_boarderRect, 0, 1);
        context->restoreGState();
    }

    context->saveGState();
    context->translateCTM(m_location.x(), m_location.y());
    applyRotationFlipTranslate(context, box);
    drawClippedImage(context, content, QPointF(m_padding + halfFrame, m_padding + halfFrame));
    context->restoreGState();
}

void GraphicDraw::drawInContext(qz::CgContext *context)
{
    QZ_LOG(lcDrawing) << QStringLiteral("GraphicDraw - drawInContext:  Not used ");
    objectDraw::drawInContext(context);
}

} // namespace qz
