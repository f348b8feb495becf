#include "ImageInfoPanelTarget.h"

namespace {
ImageInfoPanelTarget *g_infoPanel = nullptr;
} // namespace

ImageInfoPanelTarget *imageInfoPanelTarget()
{
    return g_infoPanel;
}

void setImageInfoPanelTarget(ImageInfoPanelTarget *panel)
{
    g_infoPanel = panel;
}
