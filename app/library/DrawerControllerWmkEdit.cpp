// The library drawer's name field and the editing of watermarks from the list.

#include "app/library/DrawerControllerWmk.h"

#include "app/settings/wmkImportExport.h"
#include "app/library/QzlkArrayController.h"
#include "app/library/LibraryLog.h"
#include "app/library/WatermarkDropTable.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkListController.h"

#include <QItemSelectionModel>
#include <QWidget>

namespace qz::shell {

namespace {

// Opens watermarks for editing, and reads or changes the name of a single selected one. Opening
// goes through one handler shared by all drawer controllers; until setEditWatermarkHandler
// installs it, the identifier is only logged. Name changes are made on a copy and written back
// through the list controller.
DrawerControllerWmk::EditWatermarkHandler &editWatermarkHandler()
{
    static DrawerControllerWmk::EditWatermarkHandler handler;
    return handler;
}

void editWatermarkByUID(const QString &identifier)
{
    if (editWatermarkHandler())
        editWatermarkHandler()(identifier);
    else
        QZ_LOG(lcLibrary) << QStringLiteral("editWatermarkByUID: %1 (no editor windows yet)").arg(identifier);
}

} // namespace

void DrawerControllerWmk::openWatermarkInEditor(const QString &identifier)
{
    editWatermarkByUID(identifier);
}

void DrawerControllerWmk::setEditWatermarkHandler(EditWatermarkHandler handler)
{
    editWatermarkHandler() = std::move(handler);
}

QString DrawerControllerWmk::watermarkName() const
{
    const QVariantList selected = m_arrayCtrl->selectedObjects();
    // With none or several selected there is no single name to show, so the result is a null
    // string.
    if (selected.size() != 1)
        return QString();
    return selected.first().toMap().value(kWmkDocName).toString();
}

void DrawerControllerWmk::setWatermarkName(const QString &name)
{
    const QList<qsizetype> rows = m_arrayCtrl->selectionIndexes();
    if (rows.size() != 1)
        return;
    QVariantMap document = m_arrayCtrl->selectedObjects().first().toMap();
    document.insert(kWmkDocName, name);
    // The selection gives a row of the arranged list, so it is translated to a position in the
    // full list before the edited copy replaces the entry there.
    m_arrayCtrl->replaceObjectAtListIndex(m_arrayCtrl->listIndexOfArrangedObject(rows.first()), document);
    emit watermarkNameChanged(name);
}

void DrawerControllerWmk::doDoubleClickAction()
{
    // Queued, so editing starts from the event loop after the double click has been handled;
    // doEdit then uses the selection as it is at that time.
    QMetaObject::invokeMethod(this, &DrawerControllerWmk::doEdit, Qt::QueuedConnection);
}

void DrawerControllerWmk::doEdit()
{
    // The watermarks of the rows selected now, handled from the last row to the first.
    const QVariantList selected = m_arrayCtrl->selectedObjects();
    for (qsizetype position = selected.size() - 1; position >= 0; --position) {
        const QVariantMap watermark = selected.at(position).toMap();
        QString identifier = watermark.value(kWmkDocID).toString();
        if (watermark.value(kWmkDocReadOnly).toBool()) {
            QZ_LOG(lcLibrary) << QStringLiteral("Read only... duplicating to edit %1").arg(watermark.value(kWmkDocName).toString());
            // From here on the identifier is the copy's, so the locked original is not opened. If
            // no copy comes back, this row is skipped and the others still open.
            identifier = wmkImportExport::duplicateWatermark(QuazelGBSettings::findWktIndex(identifier));
            if (identifier.isNull())
                continue;
        }
        editWatermarkByUID(identifier);
    }
}

void DrawerControllerWmk::finishEditorSetup(QWidget *editorWindow)
{
    if (!editorWindow)
        return;
    editorWindow->show();
    // show alone can leave an already visible window behind others; raise brings it to the front
    // and activateWindow asks for keyboard focus.
    editorWindow->raise();
    editorWindow->activateWindow();
    // The option panel takes the list controller once the editors exist.
    QZ_LOG_IF(DebugEditors, lcLibrary) << QStringLiteral("finishEditorSetup: %1").arg(editorWindow->windowTitle());
}

} // namespace qz::shell
