/*
 * Keeps the shared panel as a bare pointer it does not own; callers must check for null.
 */
#include "OuputProgressPanel.h"

namespace qz {

namespace {
OuputProgressPanel *g_sharedPanel = nullptr;
} // namespace

OuputProgressPanel *OuputProgressPanelShared()
{
    return g_sharedPanel;
}

void setOuputProgressPanelShared(OuputProgressPanel *panel)
{
    g_sharedPanel = panel;
}

} // namespace qz
