#pragma once

// What draws the content of an emboss and engrave layer in place of the layer's own text: the arc
// and banner text drawers, through their drawLayer entry.

namespace qz {

class ZUPTextLayer;
class WatermarkItemDrawer;

class CgContext;

class ZUPLayerDelegate
{
public:
    virtual ~ZUPLayerDelegate();

    // Draws the content into the context (the layer's bitmap, scaled to points).
    virtual void drawLayer(ZUPTextLayer *layer, qz::CgContext *context) = 0;

    // Optional: extra drawing inside the shapes before the inner shadow falls on them. A delegate
    // that answers it returns true from respondsToDrawToShadowedRegion().
    virtual bool respondsToDrawToShadowedRegion() const { return false; }
    virtual void drawToShadowedRegionInContext(qz::CgContext *context);
};

// An item drawer as a layer's delegate: its drawLayer draws what its drawInContext draws.
class ZUPDrawerDelegate : public ZUPLayerDelegate
{
public:
    explicit ZUPDrawerDelegate(WatermarkItemDrawer *drawer)
        : m_drawer(drawer)
    {
    }

    void drawLayer(ZUPTextLayer *layer, qz::CgContext *context) override;

private:
    WatermarkItemDrawer *m_drawer;
};

} // namespace qz
