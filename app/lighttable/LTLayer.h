#pragma once

// One layer of the light-table canvas's layer list. Geometry is in the superlayer's coordinates,
// y up: frame().topLeft() is the lower-left corner. A layer draws into an offscreen image of its
// own size (its contents) only when it was marked for display, so the canvas can composite the
// list again (the overlay changed, the window repaints) without drawing any item again.
//
// Drawing: display() makes a transparent bitmap context of the layer's size, y up, and calls
// drawInContext; by default that asks the delegate (drawLayer). The blend mode left on that
// context is the mode the canvas composites the contents with.

#include "platform/graphics/CgTypes.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace qz {
class CgContext;
}

namespace qz::lighttable {

class LTLayer;

// Draws a layer's contents for it (the canvas draws its overlay so).
class LTLayerDelegate
{
public:
    virtual ~LTLayerDelegate() = default;
    virtual void drawLayer(LTLayer *layer, qz::CgContext *context) = 0;
};

class LTLayer
{
public:
    LTLayer() = default;
    virtual ~LTLayer();
    LTLayer(const LTLayer &) = delete;
    LTLayer &operator=(const LTLayer &) = delete;

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }
    // (0, 0, width, height): the layer's own coordinates.
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &colour) { m_backgroundColor = colour; }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    // A hidden layer is not drawn (its text being edited in place, say).
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool on) { m_masksToBounds = on; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }

    LTLayerDelegate *delegate() const { return m_delegate; }
    void setDelegate(LTLayerDelegate *delegate) { m_delegate = delegate; }

    // The layer's shadow, cast when the canvas composites it (opacity 0: none).
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF &offset) { m_shadowOffset = offset; }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity) { m_shadowOpacity = opacity; }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius) { m_shadowRadius = radius; }
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &colour) { m_shadowColor = colour; }

    // A point of the superlayer in the layer's own coordinates.
    QPointF convertPointFromSuperlayer(const QPointF &point) const { return point - m_frame.topLeft(); }
    // Whether a point of the layer's own coordinates lies in its bounds (the far edges excluded).
    virtual bool containsPoint(const QPointF &point) const;

    // Marks the contents as out of date; the next displayIfNeeded draws them.
    void setNeedsDisplay() { m_needsDisplay = true; }
    bool needsDisplay() const { return m_needsDisplay; }
    // Draws the contents now (a layer without size gets none).
    void display();
    void displayIfNeeded();
    // How often the contents were drawn.
    int displayCount() const { return m_displayCount; }
    const QImage &contents() const { return m_contents; }
    void setContents(const QImage &image) { m_contents = image; }
    qz::CgBlendMode compositingMode() const { return m_compositingMode; }

    // The layer's own entries by key, beside its fields.
    QVariant valueForKey(const QString &key) const { return m_entries.value(key); }
    void setValueForKey(const QString &key, const QVariant &value) { m_entries.insert(key, value); }

    virtual void drawInContext(qz::CgContext *context);

private:
    QRectF m_frame;
    QColor m_backgroundColor;
    bool m_opaque = false;
    bool m_hidden = false;
    bool m_masksToBounds = false;
    double m_borderWidth = 0.0;
    LTLayerDelegate *m_delegate = nullptr;
    QSizeF m_shadowOffset{0, -3};
    double m_shadowOpacity = 0.0;
    double m_shadowRadius = 3.0;
    QColor m_shadowColor = QColor(0, 0, 0);
    bool m_needsDisplay = true;
    int m_displayCount = 0;
    QImage m_contents;
    qz::CgBlendMode m_compositingMode = qz::CgBlendMode::Normal;
    QVariantMap m_entries;
};

} // namespace qz::lighttable
