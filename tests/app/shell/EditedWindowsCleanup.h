#pragma once

// The end of a case that left edited windows open: every light-table window is deleted and the
// registry's text and graphic editors are marked unedited, so nothing asks to save.

#include "app/editors/EditorWindowsRegistry.h"
#include "app/editors/WMK4EditorGraphic.h"
#include "app/editors/WMK4EditorText.h"
#include "app/lighttable/LTWindowController.h"

#include <QApplication>
#include <QList>
#include <QPointer>

namespace qz::test {

inline void closeEditedWindowsUnasked(qz::editors::EditorWindowsRegistry *registry)
{
    // Deleted one by one through guards: deleting a window may delete other top-level widgets it owns.
    QList<QPointer<qz::lighttable::LTWindowController>> tables;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *table = qobject_cast<qz::lighttable::LTWindowController *>(window))
            tables.append(table);
    }
    for (const QPointer<qz::lighttable::LTWindowController> &table : std::as_const(tables)) {
        if (table) {
            table->setWindowModified(false);
            delete table.data();
        }
    }
    if (!registry)
        return;
    for (qz::editors::WMK4Editor *editor : {static_cast<qz::editors::WMK4Editor *>(registry->wmkEditor()),
                                            static_cast<qz::editors::WMK4Editor *>(registry->wmkEditorGraphic())}) {
        if (editor)
            editor->window()->setWindowModified(false);
    }
}

} // namespace qz::test
