/*
 * Owns an ordered list of sublayers and paints them with its own background, image and border into
 * a context. Index 0 is painted first, so later sublayers lie on top. Inserting takes ownership
 * and returns a plain pointer; removing hands ownership back to the caller.
 */
#include "app/lighttable/LTBackingLayer.h"

#include "platform/graphics/CgContext.h"

#include <algorithm>

namespace qz::lighttable {

LTBackingLayer::LTBackingLayer() = default;
LTBackingLayer::~LTBackingLayer() = default;

LTLayer *LTBackingLayer::sublayerAt(qsizetype index) const
{
    if (index < 0 || index >= sublayerCount())
        return nullptr;
    return m_sublayers[size_t(index)].get();
}

qsizetype LTBackingLayer::indexOfSublayer(const LTLayer *layer) const
{
    for (size_t i = 0; i < m_sublayers.size(); ++i) {
        if (m_sublayers[i].get() == layer)
            return qsizetype(i);
    }
    return -1;
}

LTLayer *LTBackingLayer::insertSublayer(std::unique_ptr<LTLayer> layer, qsizetype index)
{
    // Taken before the move below empties `layer`.
    LTLayer *raw = layer.get();
    // With 3 sublayers, index 10 becomes 3 (the end) and -1 becomes 0.
    index = std::clamp<qsizetype>(index, 0, sublayerCount());
    m_sublayers.insert(m_sublayers.begin() + index, std::move(layer));
    return raw;
}

LTLayer *LTBackingLayer::addSublayer(std::unique_ptr<LTLayer> layer)
{
    return insertSublayer(std::move(layer), sublayerCount());
}

std::unique_ptr<LTLayer> LTBackingLayer::removeSublayerAt(qsizetype index)
{
    if (index < 0 || index >= sublayerCount())
        return nullptr;
    // Moved out first, since erasing the slot would otherwise destroy the layer.
    std::unique_ptr<LTLayer> layer = std::move(m_sublayers[size_t(index)]);
    m_sublayers.erase(m_sublayers.begin() + index);
    return layer;
}

void LTBackingLayer::composite(qz::CgContext *context)
{
    const QRectF b = bounds();
    context->saveGState();
    if (backgroundColor().isValid() && backgroundColor().alpha() > 0) {
        context->setFillColor(backgroundColor());
        context->fillRect(b);
    }
    if (!m_image.isNull() && m_image.width() > 0 && m_image.height() > 0) {
        // The smaller ratio fits the whole image: 200x100 in 100x100 gives 0.5, drawn 100x50 at
        // (0, 25). Small images are enlarged.
        const double f = std::min(b.width() / m_image.width(), b.height() / m_image.height());
        const QSizeF size(m_image.width() * f, m_image.height() * f);
        context->drawImage(QRectF(QPointF((b.width() - size.width()) / 2, (b.height() - size.height()) / 2), size),
                           m_image);
    }
    // Set after the background and image, so it confines the sublayers and their shadows.
    if (masksToBounds())
        context->clipToRect(b);
    for (const auto &layer : m_sublayers) {
        if (layer->isHidden())
            continue;
        // Must precede the test of contents, which it may fill.
        layer->displayIfNeeded();
        if (layer->contents().isNull())
            continue;
        // Keeps one sublayer's blend mode and shadow from reaching the next.
        context->saveGState();
        context->setBlendMode(layer->compositingMode());
        if (layer->shadowOpacity() > 0) {
            QColor colour = layer->shadowColor();
            // Colour alpha 0.5 with opacity 0.5 gives 0.25; opacity above 1 counts as 1.
            colour.setAlphaF(colour.alphaF() * std::min(1.0, layer->shadowOpacity()));
            context->setShadowWithColor(layer->shadowOffset(), layer->shadowRadius(), colour);
        }
        context->drawImage(layer->frame(), layer->contents());
        context->restoreGState();
    }
    if (borderWidth() > 0) {
        // A stroke straddles its path, so insetting by half the width keeps the border inside the
        // bounds.
        const double half = borderWidth() / 2;
        context->setRGBStrokeColor(0, 0, 0, 1);
        context->setLineWidth(borderWidth());
        context->strokeRect(b.adjusted(half, half, -half, -half));
    }
    context->restoreGState();
}

} // namespace qz::lighttable
