/*
 * Fills the two registries the editors draw on, option panels and art browsers, with one maker per
 * item kind. No panel or browser is built here: each maker runs only when one is asked for, and
 * makes a new object each time. Related kinds may share a panel class.
 */
#include "app/editors/OptionPanelFactory.h"

#include "app/editors/ArtBrowserSource.h"
#include "app/editors/WMK4Border.h"
#include "app/editors/WMK4clipart.h"
#include "app/editors/ovkBorderWatermarkViewCtrl.h"
#include "app/editors/ovkGraphicWatermarkViewCtrl.h"
#include "app/editors/ovkMetadataWatermarkViewCtrl.h"
#include "app/editors/ovkQRCodeWatermarkViewCtrl.h"
#include "app/editors/ovkTextWatermarkViewCtrl.h"
#include "app/editors/ovkVectorWatermarkViewCtrl.h"
#include "app/editors/ovkXLineWatermarkViewCtrl.h"
#include "engine/settings/WatermarkItemKeys.h"

// Each kind's panel, one line a kind; then the art browsers of the kinds that have one.

namespace qz::editors {

void registerStandardOptionPanels()
{
    // The four text kinds share one panel class, but each has its own table entry, so one can be
    // replaced without touching the others.
    for (const qint64 kind : {WatermarkTypeText, WatermarkTypeArcText, WatermarkTypeHiddenText, WatermarkTypeBannerText})
        registerOptionPanel(kind, [] { return new ovkTextWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeQRCode, [] { return new ovkQRCodeWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypePhotoTags, [] { return new ovkMetadataWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeCrossingLines, [] { return new ovkXLineWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeGraphic, [] { return new ovkGraphicWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeSignature, [] { return new ovkGraphicWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeVectorClipArt, [] { return new ovkVectorWatermarkViewCtrl; });
    registerOptionPanel(WatermarkTypeBorder, [] { return new ovkBorderWatermarkViewCtrl; });
    // Only vector clip art and borders get a browser here; these makers return a unique_ptr, so
    // the caller owns the browser.
    registerArtBrowserSource(WatermarkTypeVectorClipArt, [] { return std::make_unique<WMK4clipart>(); });
    registerArtBrowserSource(WatermarkTypeBorder, [] { return std::make_unique<WMK4Border>(); });
}

} // namespace qz::editors
