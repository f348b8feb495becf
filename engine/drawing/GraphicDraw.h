#pragma once

// The drawer of items whose content is a bitmap image: graphics, QR codes and signatures, and text
// that the emboss and engrave layer rendered into an image. It sizes the image (at its own pixel
// size or scaled to a share of the output image), places it once on the nine-position grid or
// tiles it over the whole image like bricks, and draws it rotated and flipped with its frame and
// background box, drop shadow, blend mode and effect.
//
// The image is held by value (QImage shares its pixels); the owner hands it over at load or with
// setWatermarkGraphic, and the knock-out of white is done by the owner before that.

#include "engine/drawing/objectDraw.h"

#include <QImage>

namespace qz {

class GraphicDraw : public objectDraw
{
public:
    GraphicDraw() = default;
    ~GraphicDraw() override;

    // Takes the image and its pixel size, "knockOutWhite" and "repeat", then the common item keys
    // (see objectDraw), and recomputes the paddings for the current canvas. Always YES.
    bool wmk4LoadObjectWithGraphics(const QVariantMap &item, const QImage &graphic) override;

    // Draws the image onto the output bitmap; rect is the whole output image. The drop shadow and
    // the effect (blend mode, text mode) it sets stay on the context afterwards. NO, with
    // boarderRect (0, 0, 1, 1), when there is no image; NO with an assertion line for a missing
    // context. An image that would stick out of the output is drawn smaller, whole inside it
    // (each tile inside the offsets); where it would then be less than a pixel, or less high than
    // setSmallestDrawnHeight asks, nothing is drawn, the answer is NO and the drawer notes that
    // there is no room (noteNoRoom).
    bool imageWatermark(qz::CgContext *context, const QRectF &rect) override;
    // The smallest height the image may be drawn at (a picture of text that must stay legible);
    // 0, the default, for none.
    void setSmallestDrawnHeight(double pixels) override { m_smallestDrawnHeight = pixels; }

    // The rectangles for the image at its own pixel size: content = image + shadow offset
    // (watermarkImageRect, rounded outwards), box = content + frameThickness + 2 x padding on each
    // axis (boarderRect rounded outwards, layerSize unrounded). Always YES.
    bool calulateGraphicLayout(qz::CgContext *context, const QRectF &rect);
    // The same for the image scaled to the item's share of rect (scaleResizing, which may enlarge).
    bool calulateGraphicLayoutScaled(qz::CgContext *context, const QRectF &rect);

    QImage watermarkGraphic() const { return m_watermarkGraphic; }
    // Replaces the image; the size fields follow at the next load or drawing.
    void setWatermarkGraphic(const QImage &graphic) override { m_watermarkGraphic = graphic; }

    // Not used for drawing: logs "GraphicDraw - drawInContext:  Not used " and sets and restores
    // the base's shadow.
    void drawInContext(qz::CgContext *context) override;

    bool knockOutWhite() const { return m_knockOutWhite; }
    quint64 watermarkGraphicWidth() const { return m_watermarkGraphicWidth; }
    quint64 watermarkGraphicHeight() const { return m_watermarkGraphicHeight; }

private:
    // The box rectangles from a content size (before the shadow offset).
    void setLayoutFromContentSize(double width, double height);
    // Shrinks the laid-out image until its box lies inside the output image, and finds whether
    // it is still large enough there.
    void fitIntoImage(const QRectF &rect);
    void drawTiles(qz::CgContext *context, const QRectF &rect, const QRectF &content, bool debugDrawing);
    void drawOnce(qz::CgContext *context, const QRectF &rect, const QRectF &content, bool debugDrawing);
    // Clips to the rounded rectangle of the content at origin and draws the image into it.
    void drawClippedImage(qz::CgContext *context, const QRectF &content, const QPointF &origin) const;

    bool m_knockOutWhite = false;
    quint64 m_watermarkGraphicWidth = 0;
    quint64 m_watermarkGraphicHeight = 0;
    QImage m_watermarkGraphic;
    double m_smallestDrawnHeight = 0.0;
    bool m_leftOut = false;
};

} // namespace qz
