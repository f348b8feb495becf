#pragma once

// The layer of one watermark item on the light table. It holds the item itself (the object the
// slides controller holds, so reading and writing it is reading and writing the item) and draws it
// through the shared renderer: the item is laid out on the page (the canvas's frame when the layer
// was made), drawn alone into the renderer's layer image, and that image is stretched over the
// layer's bounds with the item's blend mode.

#include "app/lighttable/LTLayer.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

namespace qz {
class DrawWatermark;
class ObservableItem;
}

namespace qz::lighttable {

class LTMaskLayer final : public LTLayer
{
public:
    LTMaskLayer();
    ~LTMaskLayer() override;

    std::shared_ptr<qz::ObservableItem> source() const { return m_source; }
    void setSource(std::shared_ptr<qz::ObservableItem> item) { m_source = std::move(item); }
    // An image of the item; the canvas never sets it.
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    QRectF pageBounds() const { return m_pageBounds; }
    void setPageBounds(const QRectF &bounds) { m_pageBounds = bounds; }
    // The renderer; the shared one from the first drawing on. Not owned.
    DrawWatermark *drawWK() const { return m_drawWK; }
    void setDrawWK(DrawWatermark *renderer) { m_drawWK = renderer; }
    QString outputFileName() const { return m_outputFileName; }
    void setOutputFileName(const QString &name) { m_outputFileName = name; }
    // A context slot the canvas does not use. Not owned.
    qz::CgContext *contextPict() const { return m_contextPict; }
    void setContextPict(qz::CgContext *context) { m_contextPict = context; }

    // The text alignment mode of the layer ("left", "right", "center"...).
    QString alignmentMode() const { return m_alignmentMode; }
    void setAlignmentMode(const QString &mode) { m_alignmentMode = mode; }

    // Draws the item (see above); nothing when the renderer made no layer image.
    void drawInContext(qz::CgContext *context) override;

    // The layer when the point, given in the superlayer's coordinates, lies in it; else null.
    LTMaskLayer *hitTest(const QPointF &pointInSuperlayer);

    // "[LTMaskLayer (address), frame: {{x, y}, {w, h}}]\n".
    QString description() const;

    // The rectangle field: when its width is exactly 0, it is read from the entry "<key>AsString"
    // when there is one. Answers the field.
    QRectF rectForIvar(QRectF &field, const QString &key) const;
    // Stores the rectangle in the field and its text under "<key>AsString".
    void setRect(const QRectF &rect, QRectF &field, const QString &key);

private:
    std::shared_ptr<qz::ObservableItem> m_source;
    QImage m_image;
    QRectF m_pageBounds;
    DrawWatermark *m_drawWK = nullptr;
    QString m_outputFileName;
    qz::CgContext *m_contextPict = nullptr;
    QString m_alignmentMode = QStringLiteral("natural");
};

} // namespace qz::lighttable
