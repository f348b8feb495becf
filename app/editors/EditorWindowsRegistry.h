#pragma once

// The application's editor windows, one per family of item kinds, and the two ways a watermark
// reaches them: editWatermarkByUID (a saved watermark of the library, opened in the editor its
// first item's kind calls for) and newWatermark (a new sample text watermark). Each slot is empty
// until its factory first runs, then holds the same editor for the life of the registry; a
// closed editor window stays in its slot and shows again at the next opening of its kind.
//
// With Alt held when the action runs, a watermark whose first item has no kind, a watermark of
// several items (whatever their kinds: only the light table edits more than one) and a new
// watermark open in a light-table editor instead (LightTableEditors); one already open for the
// same "ID" comes to the front.
//
// The library drawer keeps editor slots of its own; these are not those. Main thread only.

#include "app/editors/WMK4EditorBorder.h"
#include "app/editors/WMK4EditorGraphic.h"
#include "app/editors/WMK4EditorMetadata.h"
#include "app/editors/WMK4EditorQRCode.h"
#include "app/editors/WMK4EditorText.h"
#include "app/editors/WMK4EditorVector.h"
#include "app/editors/WMK4EditorXLine.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace qz::editors {

class EditorWindowsRegistry : public QObject
{
    Q_OBJECT

public:
    explicit EditorWindowsRegistry(QObject *parent = nullptr);
    ~EditorWindowsRegistry() override;

    // ---- The slots ----------------------------------------------------------------------------------------
    WMK4EditorText *wmkEditor() const { return m_wmkEditor.get(); }
    WMK4EditorGraphic *wmkEditorGraphic() const { return m_wmkEditorGraphic.get(); }
    WMK4EditorVector *wmkEditorVector() const { return m_wmkEditorVector.get(); }
    WMK4EditorXLine *wmkEditorXLine() const { return m_wmkEditorXLine.get(); }
    WMK4EditorMetadata *wmkEditorMetaData() const { return m_wmkEditorMetaData.get(); }
    WMK4EditorQRCode *wmkEditorQRCode() const { return m_wmkEditorQRCode.get(); }
    WMK4EditorBorder *wmkEditoBorder() const { return m_wmkEditoBorder.get(); }
    void setWmkEditor(std::unique_ptr<WMK4EditorText> editor) { m_wmkEditor = std::move(editor); }
    void setWmkEditorGraphic(std::unique_ptr<WMK4EditorGraphic> editor) { m_wmkEditorGraphic = std::move(editor); }
    void setWmkEditorVector(std::unique_ptr<WMK4EditorVector> editor) { m_wmkEditorVector = std::move(editor); }
    void setWmkEditorXLine(std::unique_ptr<WMK4EditorXLine> editor) { m_wmkEditorXLine = std::move(editor); }
    void setWmkEditorMetaData(std::unique_ptr<WMK4EditorMetadata> editor) { m_wmkEditorMetaData = std::move(editor); }
    void setWmkEditorQRCode(std::unique_ptr<WMK4EditorQRCode> editor) { m_wmkEditorQRCode = std::move(editor); }
    void setWmkEditoBorder(std::unique_ptr<WMK4EditorBorder> editor) { m_wmkEditoBorder = std::move(editor); }

    // ---- The factories: make the slot's editor once and load its window (woken, not shown) -----------
    void wmkEditorNew();
    void wmkEditorNewGraphics();
    void wmkEditorNewVector();
    void wmkEditorNewXLine();
    void wmkEditorMetadata();
    void wmkEditorNewQRCode();
    void wmkEditoNewBorder();

    // ---- Opening --------------------------------------------------------------------------------------------
    // Opens the saved watermark with the identifier in its editor.
    void editWatermarkByUID(const QString &identifier);
    // Opens a new watermark: a sample text in the text editor, or with Alt a light-table editor.
    void newWatermark(QObject *sender = nullptr);

    // Where the modifier keys are read when an action runs; the keyboard's state by default.
    using ModifierReader = std::function<Qt::KeyboardModifiers()>;
    void setModifierReader(ModifierReader reader);

private:
    // The editor of the first item's kind, made when needed; null for kinds without an editor
    // (after the beep), and for those the text editor when one was made before.
    WMK4Editor *editorForKind(qint64 kind);
    void openInLightTable(const QString &identifier);
    Qt::KeyboardModifiers modifiers() const;

    std::unique_ptr<WMK4EditorText> m_wmkEditor;
    std::unique_ptr<WMK4EditorGraphic> m_wmkEditorGraphic;
    std::unique_ptr<WMK4EditorVector> m_wmkEditorVector;
    std::unique_ptr<WMK4EditorXLine> m_wmkEditorXLine;
    std::unique_ptr<WMK4EditorMetadata> m_wmkEditorMetaData;
    std::unique_ptr<WMK4EditorQRCode> m_wmkEditorQRCode;
    std::unique_ptr<WMK4EditorBorder> m_wmkEditoBorder;
    ModifierReader m_modifierReader;
};

} // namespace qz::editors
