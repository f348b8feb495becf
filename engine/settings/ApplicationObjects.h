#pragma once

// The application objects that engine code reaches: the watermark-list controller and the IPTC/XMP
// panel's item list. The application registers them at start-up and removes them before they go
// away; the preview plug-in, headless runs and most tests register none, and every lookup then
// answers "no such object".

namespace qz {

class IPTCItemsListController;
class WatermarkListController;

class ApplicationObjects
{
public:
    ApplicationObjects() = delete;

    // The controller of the watermark list, or null when the application has none. Main thread.
    static WatermarkListController *myWatermarksArrayCtrl();
    // Registers the controller (not owned); null removes it.
    static void setMyWatermarksArrayCtrl(WatermarkListController *controller);

    // The IPTC/XMP panel's controller, or null when the application has none. Main thread.
    static IPTCItemsListController *iptcCtrl();
    // Registers the controller (not owned); null removes it.
    static void setIptcCtrl(IPTCItemsListController *controller);
};

} // namespace qz
