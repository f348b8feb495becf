#pragma once

// The operations every item drawer answers, as one abstract interface with optional operations.
// Each drawer overrides the operations its kind answers; the others keep the defaults here, which
// do nothing and answer NO, an empty rectangle or 0. The renderer, the editors and the item driver
// drive drawers only through this interface, in this order per item:
//
//   load      wmk4LoadObject(item) or, for image items, wmk4LoadObjectWithGraphics(item, image)
//   size      UpdateWidth(width, height), or Update(text, width, height) for the text drawers
//   draw      textWatermark(context, rect) / imageWatermark(context, rect), drawers that place
//             themselves; or setBounds(rect) ... drawInContext(context) for the others
//
// drawLayer(layer, context) draws exactly what drawInContext draws; an offscreen effect layer
// renders a drawer through it.
//
// A drawer that leaves its item out, or any part of it, because the image has no room for it (a
// mark larger than the image that, made small enough to fit, would no longer be legible) says so
// while it draws with noteNoRoom("why, in plain words"). ItemDrawingDriver takes the note after each
// item (ItemDrawingDriver::noRoom()); the batch run then names the input as "no room for the
// watermark" in its account and writes no output for it. Editors and previews ignore the note.
//
// A drawer whose text the image itself makes too small to show (its lines lower than
// kSmallestVisibleLineHeight) draws it as it is and says so with noteTooSmallToSee(why). That alone
// leaves the input written: only where no item of a watermark shows does the run name the input.

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace qz {

class AttributedString;
class CgContext;
class ZUPTextLayer;

// The styled text of an item after text-tag substitution; may be null (no text).
using AttributedStringRef = std::shared_ptr<const qz::AttributedString>;

class WatermarkItemDrawer
{
public:
    virtual ~WatermarkItemDrawer();

    // Loads an item, replacing every field it defines and resetting the others (drawers are
    // reused for many items). YES when the drawer could take the item.
    virtual bool wmk4LoadObject(const QVariantMap &item) = 0;
    // Loads an image item with its decoded image (the image drawer).
    virtual bool wmk4LoadObjectWithGraphics(const QVariantMap &item, const QImage &graphic);

    // The pixel size of the image to be drawn on.
    virtual void UpdateWidth(float width, float height);
    // The text drawers: the text to draw and the pixel size of the image.
    virtual void Update(const AttributedStringRef &text, float width, float height);
    virtual void setAttributedString(const AttributedStringRef &text);

    // Drawers that place themselves on the whole image rectangle; YES when something was drawn.
    virtual bool textWatermark(qz::CgContext *context, const QRectF &rect);
    virtual bool imageWatermark(qz::CgContext *context, const QRectF &rect);
    // The image the image drawer draws (not loaded from an item: the caller keeps it).
    virtual void setWatermarkGraphic(const QImage &graphic);
    // The image drawer: the smallest height it may draw its image at (0: no limit).
    virtual void setSmallestDrawnHeight(double pixels);

    // Drawers placed by their caller: the rectangle they draw into.
    virtual QRectF bounds() const;
    virtual void setBounds(const QRectF &bounds);
    virtual void drawInContext(qz::CgContext *context);
    virtual void drawLayer(ZUPTextLayer *layer, qz::CgContext *context);

    // Settings the renderer adjusts between load and layout (arc and banner text).
    virtual float fontSize() const;
    virtual void setFontSize(float size);
    virtual float textboxPadding() const;
    virtual void setTextboxPadding(float padding);
    virtual bool vertical() const;
    virtual bool dropshadowText() const;
    virtual void setDropshadowText(bool on);
    // The frame-and-background switch of the placed drawers.
    virtual bool useBackground() const;
    virtual void setUseBackground(bool on);

    // What the last draw left out for want of room (see above); empty when it drew everything.
    // takeNoRoom answers the note and clears it.
    void noteNoRoom(const QString &why);
    QString takeNoRoom();
    // What of the last draw the image made too small to show (see above); empty when it shows.
    void noteTooSmallToSee(const QString &why);
    QString takeTooSmallToSee();

private:
    QString m_noRoom;
    QString m_tooSmallToSee;
};

} // namespace qz
