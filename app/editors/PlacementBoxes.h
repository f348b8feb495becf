#pragma once

// The common boxes of an option panel that place and style a drawn item (position, size,
// rotation, border and background, effects), hidden for the kinds that do not use them: their
// clean-ups drop those keys, so controls for them would edit nothing that is kept.

namespace qz::editors {

class ovkBasesWatermarkViewCtrl;

enum class KeepOpacity { No, Yes };

void hidePlacementBoxes(ovkBasesWatermarkViewCtrl &panel, KeepOpacity keepOpacity);

} // namespace qz::editors
