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
#include <QList>
#include <QPointF>
#include <QRect>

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
    // context. With fitsIntoImage on (fitMark), a copy whose ink (the picture's pixels with alpha
    // as drawn, turned and flipped, and its box where one is drawn) the output would cut moves
    // inward just enough, and is drawn smaller only where it is larger than the output (a tile:
    // than the room between the offsets); copies the output holds stay where the layout puts
    // them. Where it would then be less than a pixel, or less
    // high than setSmallestDrawnHeight asks, nothing is drawn, the answer is NO and the drawer
    // notes that there is no room (noteNoRoom). A picture that its own shadow offset leaves less
    // than a pixel of is not drawn either (NO): at its own pixel size without a note (its layout,
    // not the image, leaves nothing of it); a graphic sized as a share of the image with the
    // no-room note (a picture of text, with a smallest drawn height, without).
    bool imageWatermark(qz::CgContext *context, const QRectF &rect) override;
    // The smallest height the image may be made to fit at (a picture of text that must stay
    // legible); 0, the default, for none. A picture drawn at its item's own size is never held to it.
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
    using TilePlace = qz::TilePlace;
    using TileGrid = qz::TileGrid;

    // The layout with the image at factor times its laid-out scale.
    void layOutAtFactor(double factor) override;
    // The content the picture is drawn into (its laid-out size and the shadow offset), unrounded.
    QSizeF contentSize() const;
    // Where the picture sits in its box: a single copy or a tile.
    QPointF pictureInset(bool tile) const;
    // What one copy paints, relative to its place: the picture's pixels with ink and the box
    // where one is drawn, turned and flipped as drawn.
    QRectF copyInk(bool tile) const override;
    // The single copy's place by its location and offsets (the box turned by a quarter is placed
    // turned).
    QPointF singleCopyPlace(const QRectF &rect) const override;
    // The places of the copies to draw (m_places), fitted when fitsIntoImage is on; m_leftOut
    // when the picture would be less than a pixel, or lower than the smallest drawn height, at a
    // size that fits.
    void placeCopies(const QRectF &rect);
    // A picture of text whose lines the image makes too small to show says so.
    void noteTextTooSmallToSee();
    // The tile pattern: whole-pixel steps of the box and the gap, inside the offsets.
    TileGrid tileGrid(const QRectF &rect, bool atLeastOne) const override;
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
    double m_partScale = 1.0;
    // The picture's pixels with ink, for the picture of this cache key.
    QRect m_pictureInkCached;
    qint64 m_pictureInkKey = 0;
    QList<QPointF> m_places;
};

} // namespace qz
