/*
 * Keeps a plain pointer to the installed panel without owning it, so a panel must be uninstalled
 * before it is destroyed.
 */
#include "ImageInfoPanelTarget.h"

namespace qz {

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

} // namespace qz
