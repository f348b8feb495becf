#include "app/editors/OptionPanelFactory.h"

#include "app/editors/ovkBorderWatermarkViewCtrl.h"
#include "app/editors/ovkGraphicWatermarkViewCtrl.h"
#include "app/editors/ovkVectorWatermarkViewCtrl.h"
#include "engine/settings/WatermarkItemKeys.h"

// Each kind's panel, one line a kind.

namespace qz::editors {

void registerStandardOptionPanels()
{
    registerOptionPanel(WatermarkTypeGraphic, [] { return new ovkGraphicWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeSignature, [] { return new ovkGraphicWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeVectorClipArt, [] { return new ovkVectorWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeBorder, [] { return new ovkBorderWatermarkViewCtrl; });
}

} // namespace qz::editors
