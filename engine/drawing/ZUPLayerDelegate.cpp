/*
 * Passes a layer's request for its content on to the item drawer held, and draws nothing when that
 * pointer is null.
 */
#include "engine/drawing/ZUPLayerDelegate.h"

#include "engine/drawing/WatermarkItemDrawer.h"

namespace qz {

ZUPLayerDelegate::~ZUPLayerDelegate() = default;

void ZUPLayerDelegate::drawToShadowedRegionInContext(qz::CgContext *)
{
}

void ZUPDrawerDelegate::drawLayer(ZUPTextLayer *layer, qz::CgContext *context)
{
    if (m_drawer)
        m_drawer->drawLayer(layer, context);
}

} // namespace qz
