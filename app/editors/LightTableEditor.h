#pragma once

// What the rest of the application asks of a light-table editor window (the multi-item editor that
// places every item of a watermark over a background image). The window implements it; the
// application reaches open windows through LightTableEditors (LightTableEditors.h), which also makes
// new ones. All of it runs on the main thread.
//
// The window is itself the editor: LightTableEditors finds open editors by casting the
// application's top-level windows, so an implementation must be a QWidget that also derives from
// this interface.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

class QAction;
class QWidget;

namespace qz::editors {

class LightTableEditor
{
public:
    virtual ~LightTableEditor() = default;

    // The editor's window (the object itself).
    virtual QWidget *editorWindow() = 0;

    // ---- The watermark edited ---------------------------------------------------------------------
    // Loads the saved watermark with this "ID" from the watermark list into the canvas and sets the
    // name, the window title and activeWkUID. An "ID" not in the list: the log line "Error: Editor
    // %1 not found", the alert "Error: Editor watermark not found" (button "OK", text "Need to
    // delete watermark file") and a beep.
    virtual void editWatermarkUID(const QString &identifier) = 0;
    // The "ID" of the watermark the window edits; empty for a new one.
    virtual QString activeWkUID() const = 0;
    virtual QString watermarkName() const = 0;
    virtual void setWatermarkName(const QString &name) = 0;
    // "Watermark Editor: <name>".
    virtual QString windowTitleForDocumentDisplayName(const QString &name) const = 0;
    // The document being edited: header with "Name" and "ID", the items with their current values;
    // any text editing of the window ends first.
    virtual QVariantMap getCurrentEditorWatermark() const = 0;
    // When the window is edited: replaces the watermark of the same "ID" in the list (or adds it)
    // and selects it.
    virtual void saveWatermarkNoClose(QObject *sender) = 0;

    // ---- The background -----------------------------------------------------------------------------
    // The path of the background image shown; empty when there is none.
    virtual QString currentImagePath() const = 0;
    // The 0-based index of the current background in the editor's background list.
    virtual qint64 inputIndex() const = 0;

    // ---- The items ------------------------------------------------------------------------------------
    // The indexes (into the document's "WatermarkItems") of the selected items, ascending.
    virtual QList<qint64> selectedItemIndexes() const = 0;
    // Sets one value (invalid: removes the key) on every selected item, in place, and redraws.
    virtual void setSelectedItemsValue(const QString &key, const QVariant &value) = 0;
    // Adds one item per mark on a copy of the settings: a file URL (QUrl) of an image becomes a
    // graphic item with "graphicsPath", "graphicsWidth" and "graphicsHeight"; a QString or a
    // qz::AttributedString becomes a text item.
    virtual void addMark(const QVariantList &marks, const QVariantMap &settings) = 0;
    // A new map of the editor's default item settings on every call (the settings addMark is
    // usually given).
    virtual QVariantMap itemSettingsDefaults() const = 0;
    // Rebuilds the editor's quick menu of graphics from the image library folders (so that a newly
    // written barcode picture is listed).
    virtual void loadupImageMenuItems() = 0;

    // ---- Menu actions -----------------------------------------------------------------------------
    // A menu item without a submenu: a new text item whose text is the item's title; marks the
    // window edited.
    virtual void newTextWatermark(QAction *sender) = 0;
    // The item's data as a file path: a new graphic item for that file; marks the window edited.
    virtual void newGraphicWatermark(QAction *sender) = 0;
    // The item's data as a folder path: made when missing (with its parents) and shown in the file
    // manager; the two quick menus go back to their first item.
    virtual void revealFolder(QAction *sender) = 0;

    // ---- Toolbar barcode actions ----------------------------------------------------------------
    // Open the QR-code or ISBN barcode panel (made once) from the toolbar view whose tag identifies
    // the tool.
    virtual void selectedQRCode(QWidget *toolbarView) = 0;
    virtual void selectedISBNCode(QWidget *toolbarView) = 0;
};

} // namespace qz::editors
