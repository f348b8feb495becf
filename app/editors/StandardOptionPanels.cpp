#include "app/editors/OptionPanelFactory.h"

#include "app/editors/ovkMetadataWatermarkViewCtrl.h"
#include "app/editors/ovkQRCodeWatermarkViewCtrl.h"
#include "app/editors/ovkTextWatermarkViewCtrl.h"
#include "app/editors/ovkXLineWatermarkViewCtrl.h"
#include "engine/settings/WatermarkItemKeys.h"

// Each kind's panel, one line a kind.

namespace qz::editors {

void registerStandardOptionPanels()
{
    for (const qint64 kind : {WatermarkTypeText, WatermarkTypeArcText, WatermarkTypeHiddenText, WatermarkTypeBannerText})
        registerOptionPanel(kind, [] { return new ovkTextWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeQRCode, [] { return new ovkQRCodeWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypePhotoTags, [] { return new ovkMetadataWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeCrossingLines, [] { return new ovkXLineWatermarkViewCtrl; });
}

} // namespace qz::editors
