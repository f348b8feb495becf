#pragma once

// The application objects that engine code reaches: today the watermark-list controller. The
// application registers them at start-up and removes them before they go away; the preview plug-in,
// headless runs and most tests register none, and every lookup then answers "no such object".

namespace qz {

class WatermarkListController;

class ApplicationObjects
{
public:
    ApplicationObjects() = delete;

    // The controller of the watermark list, or null when the application has none. Main thread.
    static WatermarkListController *myWatermarksArrayCtrl();
    // Registers the controller (not owned); null removes it.
    static void setMyWatermarksArrayCtrl(WatermarkListController *controller);
};

} // namespace qz
