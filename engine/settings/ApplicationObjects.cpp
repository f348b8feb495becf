/*
 * Holds one process-wide pointer per controller, null until set; a setter overwrites the old
 * pointer without deleting its object, so null must be set before a registered controller is
 * destroyed.
 */
#include "engine/settings/ApplicationObjects.h"

namespace qz {

namespace {

WatermarkListController *g_watermarkListController = nullptr;
IPTCItemsListController *g_iptcController = nullptr;

} // namespace

WatermarkListController *ApplicationObjects::myWatermarksArrayCtrl()
{
    return g_watermarkListController;
}

void ApplicationObjects::setMyWatermarksArrayCtrl(WatermarkListController *controller)
{
    g_watermarkListController = controller;
}

IPTCItemsListController *ApplicationObjects::iptcCtrl()
{
    return g_iptcController;
}

void ApplicationObjects::setIptcCtrl(IPTCItemsListController *controller)
{
    g_iptcController = controller;
}

} // namespace qz
