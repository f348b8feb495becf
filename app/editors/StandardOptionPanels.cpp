#include "app/editors/OptionPanelFactory.h"

#include "app/editors/ovkTextWatermarkViewCtrl.h"
#include "engine/settings/WatermarkItemKeys.h"

// Each kind's panel, one line a kind.

namespace qz::editors {

void registerStandardOptionPanels()
{
    for (const qint64 kind : {WatermarkTypeText, WatermarkTypeArcText, WatermarkTypeHiddenText, WatermarkTypeBannerText})
        registerOptionPanel(kind, [] { return new ovkTextWatermarkViewCtrl; });
}

} // namespace qz::editors
