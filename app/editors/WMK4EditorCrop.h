#pragma once

// An editor window for crop watermarks: the crossing-lines editor's wake-up and set-up under its
// own class. Nothing makes one (crop watermarks have no editor of their own). Main thread only.

#include "app/editors/WMK4EditorXLine.h"

namespace qz::editors {

class WMK4EditorCrop : public WMK4EditorXLine
{
    Q_OBJECT

public:
    using WMK4EditorXLine::WMK4EditorXLine;
};

} // namespace qz::editors
