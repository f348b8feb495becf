#pragma once

// The canvas's own layer: its background colour and image (fitted into its bounds keeping the
// image's aspect), its border, and the ordered list of sublayers drawn over them. The list owns its
// layers; the canvas keeps item layers first (sublayer i is item i) and the overlay last.

#include "app/lighttable/LTLayer.h"

#include <QImage>
#include <QList>

#include <memory>
#include <vector>

namespace qz::lighttable {

class LTBackingLayer final : public LTLayer
{
public:
    LTBackingLayer();
    ~LTBackingLayer() override;

    // The background image; fitted into the bounds with its aspect kept.
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }

    qsizetype sublayerCount() const { return qsizetype(m_sublayers.size()); }
    LTLayer *sublayerAt(qsizetype index) const;
    qsizetype indexOfSublayer(const LTLayer *layer) const;
    // Inserts at the index (clamped to the list), taking ownership.
    LTLayer *insertSublayer(std::unique_ptr<LTLayer> layer, qsizetype index);
    LTLayer *addSublayer(std::unique_ptr<LTLayer> layer);
    // Removes the layer at the index; the caller gets it (null for a bad index).
    std::unique_ptr<LTLayer> removeSublayerAt(qsizetype index);

    // Composites the layer and its sublayers into the context, whose space is the layer's own:
    // the background colour, the image, every sublayer's contents (drawn first where marked) with
    // its blend mode and shadow, clipped to the bounds, and the border on top.
    void composite(qz::CgContext *context);

private:
    QImage m_image;
    std::vector<std::unique_ptr<LTLayer>> m_sublayers;
};

} // namespace qz::lighttable
