#pragma once

// What quitting asks of a window whose watermark has unsaved changes (isWindowModified()): the
// editor windows implement it so that "Save" in the quit question stores the watermark into the
// watermark list.

namespace qz::shell {

class EditedWatermarkWindow
{
public:
    virtual ~EditedWatermarkWindow() = default;
    // Stores the edited watermark into the list (replacing the one with its "ID", else appended)
    // and clears the window's modified mark.
    virtual void saveWatermark() = 0;
};

} // namespace qz::shell
