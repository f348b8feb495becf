/*
 * Builds the kind's clipart source, hangs its list view under the editor's preview, and fills both
 * when the editor wakes. Construction may leave the source or the view null; the later steps test
 * for that, so a kind without a browser goes through the same calls.
 */
#include "app/editors/EditorArtBrowser.h"

#include "app/editors/EditorsLog.h"
#include "app/editors/WMK4Editor.h"

#include <QDebug>
#include <QListView>

namespace qz::editors {

EditorArtBrowser::EditorArtBrowser(qint64 kind, WMK4Editor &editor)
    : m_clipart(makeArtBrowserSource(kind))
{
    if (m_clipart)
        m_browserImage = m_clipart->browserImage();
    if (m_browserImage)
        editor.addViewUnderPreview(m_browserImage);
}

EditorArtBrowser::~EditorArtBrowser() = default;

QListView *EditorArtBrowser::browserImage() const
{
    return m_browserImage.data();
}

void EditorArtBrowser::prepare(const Layout &layout, ovkBasesWatermarkViewCtrl *panel)
{
    if (m_browserImage && m_clipart) {
        // The list is loaded and the cells sized before the reset and the immediate layout, so
        // that the scroll to the end works on the new rows.
        m_clipart->loadArtList();
        applyCellLayout(m_browserImage, layout.cellSize, layout.intercellSpacing);
        m_browserImage->reset();
        m_browserImage->doItemsLayout();
        if (layout.scrollToEndAndLog) {
            m_browserImage->scrollToBottom();
            QString spacing;
            QDebug(&spacing).nospace() << layout.intercellSpacing;
            QString frame;
            QDebug(&frame).nospace() << m_browserImage->geometry();
            QZ_LOG(lcEditors) << QStringLiteral("s = %1").arg(spacing);
            QZ_LOG(lcEditors) << QStringLiteral("f = %1").arg(frame);
        }
    }
    if (m_clipart)
        m_clipart->setWmkTextViewOptions(panel);
}

} // namespace qz::editors
