#pragma once

// What quitting asks of a window whose watermark may have unsaved changes: the editor windows (one
// per item kind, and the light table) implement it, so that the quit question commits what is
// being typed, names the watermark the window holds and stores it through the window's own Save.

#include <QString>

namespace qz::editors {

class EditedWatermarkWindow
{
public:
    virtual ~EditedWatermarkWindow() = default;
    // Commits what is still being typed (a field, a text view, the light table's in-place text);
    // a commit that changes the watermark marks the window modified (isWindowModified()).
    virtual void commitEditing() = 0;
    // The name of the watermark the window holds.
    virtual QString editedWatermarkName() const = 0;
    // The window's own Save: stores the edited watermark into the list (replacing the one with its
    // "ID", else appended) and clears the window's modified mark; the window may close. A save
    // that could not store leaves the mark set.
    virtual void saveWatermark() = 0;
    // The message of the question quitting asks about this window; empty: the application's own
    // question, which names the watermark.
    virtual QString quitQuestionMessage() const { return QString(); }
};

} // namespace qz::editors
