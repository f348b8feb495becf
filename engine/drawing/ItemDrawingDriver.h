#pragma once

// Drives item drawers the way the batch renderer does, for one watermark item at a time: it keeps
// one drawer per drawn kind for its whole life (text and image drawers made on first use, border,
// crossing-lines, banner and arc drawers when the first item of their kind comes), loads each item
// into the drawer of its kind, keeps its own copy of the item's common settings, and draws the
// item into the output bitmap with the calls, context set-up and order the renderer uses.
//
// The drawers themselves come from factories, so the drivers can be built before and independently
// of them; text and images come from hooks (styled text of an item, its decoded graphic, and the
// emboss and engrave rendering); without a hook the driver's own way serves. A missing factory
// leaves its kind undrawn, with a log line.

#include "engine/drawing/WatermarkItemDrawer.h"
#include "engine/drawing/objectDraw.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace qz {

class CgContext;

class ItemDrawingDriver
{
public:
    using DrawerFactory = std::function<std::unique_ptr<WatermarkItemDrawer>()>;
    struct DrawerFactories {
        DrawerFactory text;    // kind 1
        DrawerFactory graphic; // kinds 3, 6, 7; text rendered by the emboss and engrave layer
        DrawerFactory border;  // kind 5
        DrawerFactory xLine;   // kind 13
        DrawerFactory bar;     // kind 12
        DrawerFactory arc;     // kind 2
    };

    // The styled text of an item (after text-tag substitution); null for none.
    using AttributedTextHook = std::function<AttributedStringRef(const QVariantMap &item)>;
    // The decoded graphic of an image item; nullopt (after logging why) when it cannot be had.
    using GraphicHook = std::function<std::optional<QImage>(const QVariantMap &item)>;
    // The emboss or engrave rendering of text (delegate null) or of an arc or banner drawer
    // (delegate set, bounds its size) as an image; a null image when nothing was rendered.
    using EffectLayerHook = std::function<QImage(const QVariantMap &item, const AttributedStringRef &text,
                                                 WatermarkItemDrawer *delegate, const QRectF &bounds)>;

    explicit ItemDrawingDriver(DrawerFactories factories);
    ~ItemDrawingDriver();

    // Without a text hook, an item's text is DrawWatermarkAttrText::copyAsAttributeTextValue of it.
    void setAttributedTextHook(AttributedTextHook hook) { m_attributedText = std::move(hook); }
    // Without a graphic hook, graphics are read from the item's "graphicsPath".
    void setGraphicHook(GraphicHook hook) { m_graphic = std::move(hook); }
    // Without an effect layer hook, the emboss and engrave layer renders the text, or the arc or
    // banner drawer as its delegate (renderEffectLayer).
    void setEffectLayerHook(EffectLayerHook hook) { m_effectLayer = std::move(hook); }

    // Prepares an item: creates the drawer of its kind when needed and loads the item into it
    // (the loader's answer is not used), keeps the common settings, the outline settings of the
    // text kinds and the item's styled text, and loads image items with their graphic (white
    // knocked out when "knockOutWhite" is set). NO when an image item's graphic cannot be had.
    bool preloadSelectedWatermarkItem(const QVariantMap &item);

    // Draws a prepared item into the bitmap; rect is the image's rectangle in the bitmap. Every
    // change to the context's state is undone before it returns. With fitsIntoImage on, an item
    // the image would cut is kept whole (DrawingRoom.h): moved inward, and made smaller only where
    // it is larger than the image; where text made smaller would no longer be legible, nothing of
    // it is drawn and noRoom() says so.
    void processOneWMKObject(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item);
    // On (the default): items are kept whole inside the image. Off: every item is sized and
    // placed exactly as it says, whatever the image cuts off.
    void setFitsIntoImage(bool on) { m_fitsIntoImage = on; }
    bool fitsIntoImage() const { return m_fitsIntoImage; }
    // What the drawers of the last processOneWMKObject left out for want of room
    // (WatermarkItemDrawer::noteNoRoom); empty when the item was drawn whole.
    QString noRoom() const { return m_noRoom; }
    // What of the last processOneWMKObject the image made too small to show
    // (WatermarkItemDrawer::noteTooSmallToSee); empty when it shows.
    QString tooSmallToSee() const { return m_tooSmallToSee; }

    // The emboss and engrave rendering of an item with effect 2, 22 (engraved) or 6, 21 (embossed):
    // a layer with the effect's preset, the original drawn for 2 and 6 only, and the item's shadow
    // colour as its outer shadow colour. With a delegate (arc and banner drawers) it renders the
    // delegate's drawing over bounds; without one it renders the text, aligned by the item's
    // "textAlignment", over the size the text measures with the attributes of its first character.
    // With the drawing bit 0x200 of debugLevel the text image is also written to
    // "~/Pictures/test-text.png". A null image when there is nothing to render.
    QImage renderEffectLayer(const QVariantMap &item, const AttributedStringRef &text, WatermarkItemDrawer *delegate,
                             const QRectF &bounds);

    // The renderer's effect set-up for the items it draws itself: blend mode, text drawing mode and
    // the texture filters of the textured effects.
    void setupWaterMarkEffect(qz::CgContext *context);

    // A copy of the image in which every pixel whose components all lie in 254..255 is
    // transparent. An image with an alpha channel cannot be masked: logs "knockOutWhite failed on %@"
    // and answers a plain copy.
    static QImage createImageWithKnockoutWhite(const QImage &image, const QString &debugText);

    // The drawers made so far (null until first needed).
    WatermarkItemDrawer *textDrawing() const { return m_textDrawing.get(); }
    WatermarkItemDrawer *bitmapGraphic() const { return m_bitmapGraphic.get(); }
    WatermarkItemDrawer *border() const { return m_border.get(); }
    WatermarkItemDrawer *xLine() const { return m_xLine.get(); }
    WatermarkItemDrawer *bar() const { return m_bar.get(); }
    WatermarkItemDrawer *arc() const { return m_arc.get(); }

    // The common settings of the last prepared item.
    const objectDraw &common() const { return m_common; }
    QColor outlineColor() const { return m_outlineColor; }
    double outlineThickness() const { return m_outlineThickness; }
    AttributedStringRef attributedString() const { return m_attributedString; }
    // Replaces the text of the prepared item (after its text tags were replaced for an image).
    void setAttributedString(AttributedStringRef text) { m_attributedString = std::move(text); }
    QImage watermarkGraphic() const { return m_watermarkGraphic; }

private:
    WatermarkItemDrawer *drawerFor(std::unique_ptr<WatermarkItemDrawer> &slot, const DrawerFactory &factory,
                                   const char *role);
    std::optional<QImage> graphicFromPath(const QVariantMap &item) const;
    QPointF offsetPoint(const QRectF &rect) const;
    // Draws an effect layer's image as the item through the image drawer. Without itemBox the
    // image drawer leaves out the item's frame-and-background box; smallestHeight is the least
    // height the image may be drawn at (0: none).
    void drawLayerImageThroughGraphic(qz::CgContext *bitmap, const QRectF &rect, const QVariantMap &item,
                                      const QImage &image, bool itemBox = true, double smallestHeight = 0.0);
    void drawText(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item);
    void drawArc(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item);
    void drawBanner(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item);
    bool embossed() const;
    // processOneWMKObject's drawing, and the notes its drawers left (the first one), cleared.
    void drawItem(const QRectF &rect, qz::CgContext *bitmap, const QVariantMap &item);
    QString takeNoRoomNotes();
    // The first note each drawer answers through take, cleared on every drawer.
    QString takeFirstNote(QString (WatermarkItemDrawer::*take)());
    QImage effectLayerImage(const QVariantMap &item, const AttributedStringRef &text, WatermarkItemDrawer *delegate,
                            const QRectF &bounds);

    DrawerFactories m_factories;
    AttributedTextHook m_attributedText;
    GraphicHook m_graphic;
    EffectLayerHook m_effectLayer;

    std::unique_ptr<WatermarkItemDrawer> m_textDrawing;
    std::unique_ptr<WatermarkItemDrawer> m_bitmapGraphic;
    std::unique_ptr<WatermarkItemDrawer> m_border;
    std::unique_ptr<WatermarkItemDrawer> m_xLine;
    std::unique_ptr<WatermarkItemDrawer> m_bar;
    std::unique_ptr<WatermarkItemDrawer> m_arc;

    objectDraw m_common;
    QColor m_outlineColor;
    double m_outlineThickness = 0.0;
    AttributedStringRef m_attributedString;
    QImage m_watermarkGraphic;
    QString m_noRoom;
    QString m_tooSmallToSee;
    bool m_fitsIntoImage = true;
};

} // namespace qz
