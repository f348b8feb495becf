#pragma once

// The base of the drawers that place themselves (text and image items): the fields common to every
// placed item (placement, units, padding, rotation and flips, scale, blend mode, effect, frame and
// background, colours, drop shadow, tiling), their loading from an item dictionary, the size
// update with its paddings, and the rotation, flip and shadow set-up of the context.
//
// A new drawer has every field zero or empty. Loading replaces every common field; the fields the
// placing drawers set (location, layerSize, watermarkImageRect, boarderRect, scaleResizing,
// myShadowOffset), canvasBounds and the texture filters survive a load. Colours are QColor values; an invalid QColor is
// "no colour" and is not drawn.

#include "engine/drawing/TileGrid.h"
#include "engine/drawing/WatermarkItemDrawer.h"
#include "platform/filters/HeightFieldFilter.h"
#include "platform/filters/ShadedMaterialFilter.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace qz {

class objectDraw : public WatermarkItemDrawer
{
public:
    objectDraw() = default;
    ~objectDraw() override;
    // A drawer owns its texture filters: it can be moved, not copied.
    objectDraw(objectDraw &&) noexcept = default;
    objectDraw &operator=(objectDraw &&) noexcept = default;

    // Reads the common item keys, in this order, with these defaults (a missing key reads as 0
    // unless said otherwise; "number" accepts a number or a numeric text):
    //   "vFlip_iOS", "hFlip_iOS"  kept as stored (only a stored boolean true flips)
    //   "opacity"                 single precision; missing: 0 (transparent)
    //   "locationUnits"           integer; 0 relative (percent), other values pixels
    //   "rotation"                integer degrees; "textRotation", when present, gives 90 if its
    //                             integer is non-zero, else 270
    //   "location", "offsetX", "offsetY"  integers; offsetPT = (offsetX, offsetY)
    //   "CGBlendMode"             integer; missing: 1000
    //   "effect"                  integer; missing: 1
    //   "scale"                   integer percent (0 off); fitByScale = scale / 100
    //   "scaleType"               integer; missing: 1 when scale is non-zero, else 0
    //   scaleWithInUse = oldScaleWithInUse = scale != 0 && scaleType != 0
    //   "repeat"                  boolean;  "tileGap_iOS" single precision
    //   "textboxPadding"          single precision, then the paddings for the current canvas
    //   "cornerRadius", "frameThickness"  single precision
    //   colours "borderColor" (also frameColor), "backgroundColor" (bgTrans = its alpha, 0 when
    //   none), "dropshadowColor": colour strings under name + "RGBA", else the plain name
    //   useBackground = bgTrans != 0 || frameThickness > 0 || effect 7 to 20
    //   "dropshadowRadius"        dropshadowBlur (1.5 when missing) and dropshadowRadius (0)
    //   "dropshadowDirection"     degrees; dropshadowRadians = degrees * 3.14159265 / 180 (float)
    //   "dropshadow"              the shadow distance shadowOffset
    //   "dropshadowText"          dropshadowEnabled (missing: YES); off sets shadowOffset to 0
    //   no shadow colour: grey (white 0.5, alpha 1)
    // Always answers YES.
    bool wmk4LoadObject(const QVariantMap &item) override;

    // The size of the image being drawn on; recomputes the paddings when it changed.
    void UpdateWidth(float width, float height) override;

    // Saves the state, sets the unit-length shadow of dropshadowRadians with dropshadowBlur and
    // dropshadowColor when dropshadowEnabled, restores the state. Draws nothing.
    void drawInContext(qz::CgContext *context) override;

    // Rotates by -rotation degrees about the box centre moved by the shadow distance on both axes,
    // applies the stored flips ("vFlip_iOS" then "hFlip_iOS", each only when stored as the boolean
    // true) and centres boarderRect in the box of size wmkSize.
    void applyRotationFlipTranslate(qz::CgContext *context, const QSizeF &wmkSize) const;
    // The same without the flips.
    void applyRotationTranslate(qz::CgContext *context, const QSizeF &wmkSize) const;
    // The same from explicit values: rotation about the centre of size, the flips, then centring an
    // inner size (the renderer uses this for vector clip art).
    static void applyRotationFlipTranslate(qz::CgContext *context, const QSizeF &size, bool flipV, bool flipH,
                                           double rotation, const QSizeF &centerIn);
    // What that applies to the context, as one transform.
    static QTransform rotationFlipTransform(const QSizeF &size, bool flipV, bool flipH, double rotation,
                                            const QSizeF &centerIn);

    // Sets the context's shadow from the item's shadow fields and records it in myShadowOffset:
    // shadowOffset 0 switches the shadow off; otherwise the offset is (sin a, cos a) x shadowOffset
    // for a = dropshadowDirection in radians (0 casts upwards, 90 to the right), the blur is
    // dropshadowRadius and the colour dropshadowColor.
    void setupDropShadow(qz::CgContext *context);
    // The same shadow from explicit values, for the renderer's own items: no shadow when distance
    // is 0; otherwise the offset (sin a, cos a) x distance for a = directionDegrees in radians
    // (single precision), the blur and the colour. Answers the offset set ((0, 0) for none).
    static QSizeF applyDropShadow(qz::CgContext *context, double distance, double directionDegrees, double blur,
                                  const QColor &color);

    // Puts the item's blend mode on the context and the text drawing mode (fill, or fill and stroke
    // for effect 4). For the textured effects 7 to 20 it also loads the effect's texture image (on
    // every call) and makes the two texture filters on first need: the height field (radius 12)
    // and, once a texture image was had, the shaded material (scale 60) with that image; later
    // calls only hand the shaded material the new texture image (or none, when it did not load).
    void setupWaterMarkEffect(qz::CgContext *context, quint64 effect);
    // Draws the item's box (boarderRect) in the context's current space, leaving the context's
    // state as it found it; a box of 0 x 0 draws nothing. Plain effects: a rounded rectangle of
    // cornerRadius filled with bgColor at alpha bgTrans (when bgColor's own alpha is not 0), then,
    // with a frame, stroked frameThickness wide with borderColor at the item's opacity. Textured
    // effects: a relief of the box shape (a light-grey box with a white rim as wide as the frame,
    // at alpha bgTrans) shaded with the effect's texture and drawn at the item's opacity; without
    // filters or texture it logs "no cgImage ..." and draws nothing.
    void drawFrameAndBackground(qz::CgContext *context);

    // The texture image file of a textured effect (7 to 20) among the resources, the gold texture
    // when the effect's own is missing; empty when neither is there or the effect has no texture.
    static QString texturePathForEffect(quint64 effect);
    // The textured effects: 7 to 20.
    static bool isTexturedEffect(quint64 effect);
    // The texture filters, null until the first textured set-up made them.
    const qz::HeightFieldFilter *heightFieldFilter() const { return m_heightFieldFilter.get(); }
    const qz::ShadedMaterialFilter *shadedFilter() const { return m_shadedFilter.get(); }

    // Four lines for diagnostics, preceded by two line breaks and followed by one.
    QString description() const;

    // On (the default), a mark the image would cut is kept whole (DrawingRoom.h): moved inward,
    // and drawn smaller only where it is larger than the image. Off, the mark is laid out and
    // placed exactly as its item says, whatever the image cuts. A drawer setting, kept over loads.
    void setFitsIntoImage(bool on) { m_fitsIntoImage = on; }
    bool fitsIntoImage() const { return m_fitsIntoImage; }

    // ---- fields, read and written whole ----
    QVariant vFlip_iOS() const { return m_vFlip_iOS; }
    QVariant hFlip_iOS() const { return m_hFlip_iOS; }
    QSizeF layerSize() const { return m_layerSize; }
    void setLayerSize(const QSizeF &v) { m_layerSize = v; }
    double scaleResizing() const { return m_scaleResizing; }
    void setScaleResizing(double v) { m_scaleResizing = v; }
    qint32 scaleType() const { return m_scaleType; }
    bool oldScaleWithInUse() const { return m_oldScaleWithInUse; }
    bool scaleWithInUse() const { return m_scaleWithInUse; }
    void setScaleWithInUse(bool v) { m_scaleWithInUse = v; }
    quint64 ScaleWithinPercentage() const { return m_ScaleWithinPercentage; }
    double fitByScale() const { return m_fitByScale; }

    qint64 blendMode() const { return m_blendMode; }
    void setBlendMode(qint64 v) { m_blendMode = v; }
    bool useBackground() const override { return m_useBackground; }
    void setUseBackground(bool v) override { m_useBackground = v; }
    bool dropshadowEnabled() const { return m_dropshadowEnabled; }
    void setDropshadowEnabled(bool v) { m_dropshadowEnabled = v; }
    bool repeatWatermark() const { return m_repeatWatermark; }
    void setRepeatWatermark(bool v) { m_repeatWatermark = v; }
    float dropshadowBlur() const { return m_dropshadowBlur; }
    void setDropshadowBlur(float v) { m_dropshadowBlur = v; }
    float dropshadowRadians() const { return m_dropshadowRadians; }
    void setDropshadowRadians(float v) { m_dropshadowRadians = v; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &v) { m_borderColor = v; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double v) { m_cornerRadius = v; }
    double frameThickness() const { return m_frameThickness; }
    void setFrameThickness(double v) { m_frameThickness = v; }
    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor &v) { m_bgColor = v; }
    QColor frameColor() const { return m_frameColor; }
    void setFrameColor(const QColor &v) { m_frameColor = v; }
    QColor dropshadowColor() const { return m_dropshadowColor; }
    void setDropshadowColor(const QColor &v) { m_dropshadowColor = v; }
    double dropshadowDirection() const { return m_dropshadowDirection; }
    void setDropshadowDirection(double v) { m_dropshadowDirection = v; }
    double dropshadowRadius() const { return m_dropshadowRadius; }
    void setDropshadowRadius(double v) { m_dropshadowRadius = v; }
    double shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(double v) { m_shadowOffset = v; }
    quint64 effect() const { return m_effect; }
    void setEffect(quint64 v) { m_effect = v; }
    double opacity() const { return m_opacity; }
    void setOpacity(double v) { m_opacity = v; }
    double bgTrans() const { return m_bgTrans; }
    void setBgTrans(double v) { m_bgTrans = v; }
    qint64 locationIndex() const { return m_locationIndex; }
    void setLocationIndex(qint64 v) { m_locationIndex = v; }
    qint64 offsetX() const { return m_offsetX; }
    void setOffsetX(qint64 v) { m_offsetX = v; }
    qint64 offsetY() const { return m_offsetY; }
    void setOffsetY(qint64 v) { m_offsetY = v; }
    double tileGap() const { return m_tileGap; }
    void setTileGap(double v) { m_tileGap = v; }
    double rotation() const { return m_rotation; }
    void setRotation(double v) { m_rotation = v; }
    double locationUnits() const { return m_locationUnits; }
    void setLocationUnits(double v) { m_locationUnits = v; }
    double padding() const { return m_padding; }
    void setPadding(double v) { m_padding = v; }
    double paddingV() const { return m_paddingV; }
    void setPaddingV(double v) { m_paddingV = v; }
    double paddingH() const { return m_paddingH; }
    void setPaddingH(double v) { m_paddingH = v; }
    QSizeF myShadowOffset() const { return m_myShadowOffset; }
    void setMyShadowOffset(const QSizeF &v) { m_myShadowOffset = v; }
    QPointF location() const { return m_location; }
    void setLocation(const QPointF &v) { m_location = v; }
    QPointF offsetPT() const { return m_offsetPT; }
    void setOffsetPT(const QPointF &v) { m_offsetPT = v; }
    QRectF canvasBounds() const { return m_canvasBounds; }
    void setCanvasBounds(const QRectF &v) { m_canvasBounds = v; }
    QRectF watermarkImageRect() const { return m_watermarkImageRect; }
    void setWatermarkImageRect(const QRectF &v) { m_watermarkImageRect = v; }
    QRectF boarderRect() const { return m_boarderRect; }
    void setBoarderRect(const QRectF &v) { m_boarderRect = v; }

protected:
    // paddingH and paddingV from padding: pixels as they are, percent of the canvas otherwise.
    void computePaddings();
    // What applyRotationFlipTranslate (flips on) or applyRotationTranslate (flips off) applies to
    // the context, as one transform.
    QTransform boxTransform(const QSizeF &wmkSize, bool flips) const;
    // The rectangle drawFrameAndBackground paints (the box, the frame line half outside it), mapped
    // by toImage and bounded; empty when no box is drawn (useBackground off, or nothing visible).
    QRectF boxInk(const QTransform &toImage) const;
    // ---- the copies of a drawer that places its item ----
    // Lays the item out at factor times the size its layout gave it (1: that size); the base has
    // no size of its own to change.
    virtual void layOutAtFactor(double factor);
    // What one copy paints, relative to its place; the base: the box, where one is drawn (a tile's
    // box turns, a single copy's also flips).
    virtual QRectF copyInk(bool tile) const;
    // The single copy's place by its location and offsets: its box (placeBox with layerSize).
    virtual QPointF singleCopyPlace(const QRectF &rect) const;
    // Where a box of the given size goes by the item's location and offsets: it moves in by half
    // the frame line, so that the frame's outer edge lies on the offsets.
    QPointF placeBox(const QRectF &rect, const QSizeF &box) const;
    // The tile pattern's places (atLeastOne: one column and row where the gap leaves none); the
    // base has none.
    virtual qz::TileGrid tileGrid(const QRectF &rect, bool atLeastOne) const;
    // Where the item's copies go, at the current layout: the single copy's place, or the tile
    // pattern's (kept in m_grid). With fit on (fitMark), a copy the image would cut moves inward
    // just enough and a copy larger than the image (a tile: than the room between the offsets) is
    // made as large as fits, through layOutAtFactor; drawableSmaller says whether the item so made
    // smaller is still worth drawing. Unset when it is not: nothing of the item is drawn. The item
    // is left laid out at the size its copies take.
    std::optional<QList<QPointF>> fittedCopyPlaces(const QRectF &rect, bool fit,
                                                   const std::function<bool()> &drawableSmaller);
    // Whether the item has a box to draw: a background with alpha, a frame, or a textured effect.
    bool backgroundWanted() const;
    // setupDropShadow, then setupWaterMarkEffect with the item's effect.
    void setupShadowAndEffect(qz::CgContext *context);
    // Saves the context's state and sets the item's opacity and antialiasing, for drawing the
    // item's copies; the caller restores the state.
    void saveGStateForCopies(qz::CgContext *context) const;
    // The shaded relief of a textured box of rectangle r, at r's size; null without filters or
    // texture.
    QImage texturedBoxImage(const QRectF &r) const;

    QVariant m_vFlip_iOS;
    QVariant m_hFlip_iOS;
    QSizeF m_layerSize{0, 0};
    double m_scaleResizing = 0.0;
    qint32 m_scaleType = 0;
    bool m_oldScaleWithInUse = false;
    bool m_scaleWithInUse = false;
    quint64 m_ScaleWithinPercentage = 0;
    double m_fitByScale = 0.0;
    qint64 m_blendMode = 0;
    std::unique_ptr<qz::HeightFieldFilter> m_heightFieldFilter;
    std::unique_ptr<qz::ShadedMaterialFilter> m_shadedFilter;
    bool m_useBackground = false;
    bool m_dropshadowEnabled = false;
    bool m_repeatWatermark = false;
    float m_dropshadowBlur = 0.0f;
    float m_dropshadowRadians = 0.0f;
    QColor m_borderColor;
    double m_cornerRadius = 0.0;
    double m_frameThickness = 0.0;
    QColor m_bgColor;
    QColor m_frameColor;
    QColor m_dropshadowColor;
    double m_dropshadowDirection = 0.0;
    double m_dropshadowRadius = 0.0;
    double m_shadowOffset = 0.0;
    quint64 m_effect = 0;
    double m_opacity = 0.0;
    double m_bgTrans = 0.0;
    qint64 m_locationIndex = 0;
    qint64 m_offsetX = 0;
    qint64 m_offsetY = 0;
    double m_tileGap = 0.0;
    double m_rotation = 0.0;
    double m_locationUnits = 0.0;
    double m_padding = 0.0;
    double m_paddingV = 0.0;
    double m_paddingH = 0.0;
    QSizeF m_myShadowOffset{0, 0};
    QPointF m_location;
    QPointF m_offsetPT;
    QRectF m_canvasBounds{0, 0, 0, 0};
    QRectF m_watermarkImageRect{0, 0, 0, 0};
    QRectF m_boarderRect{0, 0, 0, 0};
    bool m_fitsIntoImage = true;
    // The tile pattern of the last fittedCopyPlaces.
    qz::TileGrid m_grid;
};

} // namespace qz
