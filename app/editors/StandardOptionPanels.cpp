#include "app/editors/OptionPanelFactory.h"

#include "app/editors/ovkMetadataWatermarkViewCtrl.h"
#include "app/editors/ovkQRCodeWatermarkViewCtrl.h"
#include "app/editors/ovkXLineWatermarkViewCtrl.h"
#include "engine/settings/WatermarkItemKeys.h"

// Each kind's panel, one line a kind.

namespace qz::editors {

void registerStandardOptionPanels()
{
    registerOptionPanel(WatermarkTypeQRCode, [] { return new ovkQRCodeWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypePhotoTags, [] { return new ovkMetadataWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeCrossingLines, [] { return new ovkXLineWatermarkViewCtrl; });
}

} // namespace qz::editors
