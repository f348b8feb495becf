#include "engine/settings/ApplicationObjects.h"

namespace qz {

namespace {

WatermarkListController *g_watermarkListController = nullptr;

} // namespace

WatermarkListController *ApplicationObjects::myWatermarksArrayCtrl()
{
    return g_watermarkListController;
}

void ApplicationObjects::setMyWatermarksArrayCtrl(WatermarkListController *controller)
{
    g_watermarkListController = controller;
}

} // namespace qz
