#pragma once

// What an editor window needs of its option panel (the panel of the editor's item kind). The panel
// edits the editor's EditedWatermark: its item in place, and after each change it calls the
// editor's WMK4UpdateSelectedObject (or updateImageWatermarked when only a redraw is needed).

#include <QtGlobal>

class QFont;
class QWidget;

namespace qz {
class ObservableItem;
}

namespace qz::editors {

class EditedWatermark;
class WMK4Editor;

class EditorOptionPanel
{
public:
    virtual ~EditorOptionPanel() = default;

    // The panel's widget; the editor window takes it into its layout (and ownership).
    virtual QWidget *panelView() = 0;
    // The editor the panel reports to.
    virtual void setWmk4Delegate(WMK4Editor *editor) = 0;

    // The kind the panel shows; -1 makes the next changeToType apply the kind in full.
    virtual void setCurrentType(qint64 type) = 0;
    // The item the panel edits in place; null when the document has none.
    virtual void setSelectedWMKObject(ObservableItem *item) = 0;
    virtual ObservableItem *selectedWMKObject() const = 0;
    // The watermark (document headers and item) the panel works on.
    virtual void setCurrentWMK4(EditedWatermark *watermark) = 0;
    // Fills the item's missing values for the kind and shows the kind's controls.
    virtual void changeToType(qint64 type) = 0;

    // The panel's text view, or null when the kind has none.
    virtual QWidget *textOfWMK() const = 0;
    // The shared font panel's font changed.
    virtual void changeFont(const QFont &font) = 0;
    // The name field becomes the document's "Name" and the window title.
    virtual void updateWMKName() = 0;
    // Stores the watermark into the list (replacing the entry with its "ID", else appended).
    virtual void saveWatermarkNoClose() = 0;
    // Whether the last save reached the preference file: a window whose save did not stays open.
    virtual bool lastSaveStored() const { return true; }
    // Commits what is still being typed (the name field, a text not yet written into the item); a
    // commit that changes the watermark marks the window modified.
    virtual void commitEditing() {}
    // The close question of a window with unsaved changes (save, discard or go on editing); answers
    // whether the window may close, or its watermark make way for another one.
    virtual bool windowShouldClose(QWidget *) { return true; }
    // The same question when the window stays open to show another watermark in place of this
    // one; answers whether this one may make way.
    virtual bool windowShouldReplaceDocument(QWidget *window) { return windowShouldClose(window); }
};

} // namespace qz::editors
