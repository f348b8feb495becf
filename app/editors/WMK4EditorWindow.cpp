/*
 * Passes requests made of an edited window on to its editor; the guarded pointer turns null when
 * the editor is destroyed, after which commits and saves do nothing and the name is empty.
 */
#include "app/editors/WMK4EditorWindow.h"

#include "app/editors/WMK4Editor.h"

namespace qz::editors {

WMK4EditorWindow::WMK4EditorWindow(WMK4Editor *editor)
    : m_editor(editor)
{
}

void WMK4EditorWindow::commitEditing()
{
    if (m_editor)
        m_editor->commitEditing();
}

QString WMK4EditorWindow::editedWatermarkName() const
{
    return m_editor ? m_editor->editedWatermarkName() : QString();
}

void WMK4EditorWindow::saveWatermark()
{
    if (m_editor)
        m_editor->saveWatermark();
}

} // namespace qz::editors
