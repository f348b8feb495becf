// The library's actions: one entry point for every button and menu item of the drawer, the
// sender's tag choosing what happens to the selected watermarks, and the new-watermark actions
// with the drawer's own editor windows.

#include "app/library/DrawerControllerWmk.h"

#include "app/editors/EditorSlot.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4EditorBorder.h"
#include "app/editors/WMK4EditorGraphic.h"
#include "app/editors/WMK4EditorMetadata.h"
#include "app/editors/WMK4EditorQRCode.h"
#include "app/editors/WMK4EditorText.h"
#include "app/editors/WMK4EditorVector.h"
#include "app/editors/WMK4EditorXLine.h"
#include "app/settings/wmkImportExport.h"
#include "app/desktop/BeginAlertSheet.h"
#include "app/library/DrawerThumbView.h"
#include "app/library/QzlkArrayController.h"
#include "app/library/LibraryLog.h"
#include "app/library/WatermarkDropTable.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/ui/UserInteraction.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace qz::shell {

using editors::makeEditorOnce;

// Turns a click or menu choice into an operation on the selected watermarks. actionTag reduces the
// sender to a number, and myWatermarkActionsWithTag switches on it; several of the operations go
// through the selection from the highest row down by way of selectionWalk. Cases that break out of
// the switch end in commonEnding, which repaints the table, while those that return bypass it
// there. New documents are started by newWatermarkOfTag in the drawer's own editors. A null sender
// gives tag 0, which is only logged as unknown.
qint64 DrawerControllerWmk::actionTag(QObject *sender)
{
    if (!sender)
        return 0;
    // Exactly a push button or a menu action: its own tag.
    const QMetaObject *type = sender->metaObject();
    // Comparing meta objects matches these exact classes, not subclasses. A subclass or a tool
    // button falls through to the last return, which reads its tag in the same way.
    if (type == &QPushButton::staticMetaObject || type == &QAction::staticMetaObject)
        return editors::tagOf(sender);
    // Anything else: the tag of its selected item.
    if (auto *combo = qobject_cast<QComboBox *>(sender)) {
        // A combo box without a current item has invalid data and gives 0, the same as no sender.
        const QVariant data = combo->currentData();
        return data.isValid() ? data.toLongLong() : 0;
    }
    return editors::tagOf(sender);
}

Qt::KeyboardModifiers DrawerControllerWmk::modifiers() const
{
    // queryKeyboardModifiers asks the platform for the keys held at this moment, where
    // keyboardModifiers would give the state of the last event received. An installed reader takes
    // precedence.
    return m_modifierReader ? m_modifierReader() : QGuiApplication::queryKeyboardModifiers();
}

QWidget *DrawerControllerWmk::sheetWindow() const
{
    // Without a thumbnail view this is null, and the file dialogs open without a parent window.
    return m_previewView ? m_previewView->window() : nullptr;
}

QVariantList DrawerControllerWmk::selectionWalk() const
{
    const QVariantList arranged = m_arrayCtrl->arrangedObjects();
    QList<qsizetype> indexes = m_arrayCtrl->selectionIndexes();
    // Highest index first and each one once: 2, 5, 2, 0 becomes 5, 2, 0. unique only drops equal
    // neighbours, so it depends on the sort before it.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // The result holds the watermarks rather than their positions, so a caller that changes the
    // list while looping still visits the entries that were selected at the start.
    QVariantList walk;
    for (const qsizetype index : std::as_const(indexes)) {
        // An index outside the arranged list is skipped: with four watermarks, 5 is dropped and 2
        // is kept.
        if (index >= 0 && index < arranged.size())
            walk.append(arranged.at(index));
    }
    return walk;
}

void DrawerControllerWmk::commonEnding()
{
    // The table follows the controller's arranged list and selection.
    if (m_table)
        m_table->viewport()->update();
}

void DrawerControllerWmk::myWatermarkActions(QObject *sender)
{
    myWatermarkActionsWithTag(actionTag(sender), sender);
}

void DrawerControllerWmk::myWatermarkActionsWithTag(qint64 tag, QObject *sender)
{
    switch (tag) {
    case 1:
        // As a double click: read-only watermarks are edited as copies.
        doEdit();
        break;
    case 2:
        for (const QVariant &entry : selectionWalk()) {
            // The position is looked up from the document ID on every pass, as an earlier copy may
            // have moved the entries. A null result opens no editor and the loop goes on.
            const QString identifier = wmkImportExport::duplicateWatermark(
                QuazelGBSettings::findWktIndex(entry.toMap().value(kWmkDocID).toString()));
            if (!identifier.isNull())
                openWatermarkInEditor(identifier);
        }
        break;
    case 3:
        // With the drawer closed, Delete does nothing. Otherwise deleteSelected calls commonEnding
        // itself after deleting, hence the return below.
        if (!isDrawerOpen())
            return;
        deleteSelected();
        return;
    case 4: {
        const QString identifier = wmkImportExport::mergeWatermarks();
        if (!identifier.isNull())
            openWatermarkInEditor(identifier);
        break;
    }
    case 6:
    case 7:
    case 8: {
        // Tag 6 picks the shared flag, 7 the enabled flag, and whatever is left the read-only
        // flag. A tag added to these cases would toggle read-only unless this chain is extended
        // too.
        const QString flag = tag == 6 ? kWmkDocShared : tag == 7 ? kWmkDocEnabled : kWmkDocReadOnly;
        for (const QVariant &entry : selectionWalk())
            wmkImportExport::toggleWatermark(QuazelGBSettings::findWktIndex(entry.toMap().value(kWmkDocID).toString()), flag);
        break;
    }
    case 9:
        exportSelected();
        break;
    case 10:
        // importWatermarks repaints the table on both of its ways out, so commonEnding is not
        // needed after it.
        importWatermarks();
        return;
    case 11:
        if (m_hooks.previewWatermark)
            m_hooks.previewWatermark(sender);
        break;
    case 12:
    case 17:
    case 18:
    case 19:
        shareSelected(tag);
        return;
    case 13:
    case 14:
        dropboxCopies(tag);
        return;
    case 15:
    case 16:
        break;
    case 20:
        embedIPTC();
        break;
    case 5:
    case 39:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 40:
        newWatermarkOfTag(tag);
        break;
    case 41:
        QZ_LOG(lcLibrary) << QStringLiteral("not enabled yet");
        break;
    case -2000:
        DropboxFileClient::startLogin();
        break;
    default:
        QZ_LOG(lcLibrary) << QStringLiteral("myWatermarkActions unknown %1").arg(tag);
        break;
    }
    commonEnding();
}

void DrawerControllerWmk::deleteSelected()
{
    const QVariantList arranged = m_arrayCtrl->arrangedObjects();
    const QList<qsizetype> selected = m_arrayCtrl->selectionIndexes();
    // One locked watermark stops the whole deletion, because all rows are checked before anything
    // is removed. With rows 1, 3 and 4 selected and 3 locked, nothing is deleted and only row 3
    // stays selected, showing which one to unlock.
    QList<qsizetype> locked;
    for (const qsizetype index : selected) {
        // value gives an empty entry for an index beyond the list, which then counts as not
        // locked; at would need a valid index.
        const QVariantMap watermark = arranged.value(index).toMap();
        if (watermark.value(kWmkDocReadOnly).toBool()) {
            QZ_LOG(lcLibrary) << QStringLiteral("Locked, Read only... can't delete %1").arg(watermark.value(kWmkDocName).toString());
            locked.append(index);
        }
    }
    if (!locked.isEmpty()) {
        m_arrayCtrl->setSelectionIndexes(locked);
        ui::beep();
        BeginAlertSheetWithHandler(tr("Error deleting watermark."), tr("OK"), QString(), QString(), sheetWindow(),
                                   [](int) {},
                                   tr("Selected watermarks are locked. You need to unlock them to delete them."));
        return;
    }
    wmkImportExport::deleteWatermarks(selected);
    // The name field, summary and thumbnail still show the deleted watermarks, so they are
    // refreshed here before the repaint.
    tableViewSelectionDidChange();
    commonEnding();
}

void DrawerControllerWmk::exportSelected()
{
    // An unset folder means that nothing was chosen, whether by the installed chooser or in the
    // dialog, and the export ends before anything is written.
    std::optional<QString> folder;
    if (m_choosers.exportFolder) {
        folder = m_choosers.exportFolder();
    } else {
        QFileDialog dialog(sheetWindow(), tr("Select export folder:"), QDir::homePath());
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            folder = dialog.selectedFiles().last();
    }
    if (!folder)
        return;
    for (const QVariant &entry : selectionWalk()) {
        const QVariantMap watermark = entry.toMap();
        const QString path = QDir(*folder).filePath(QzlkArrayController::promisedFileName(watermark));
        wmkImportExport::exportWatermarkData(watermark, path, true, false);
    }
}

void DrawerControllerWmk::importWatermarks()
{
    QStringList paths;
    if (m_choosers.importFiles) {
        paths = m_choosers.importFiles();
    } else {
        paths = QFileDialog::getOpenFileNames(sheetWindow(), tr("Select watermark to import:"), QDir::homePath(),
                                              tr("Watermarks (*.qzk4)"));
    }
    if (paths.isEmpty()) {
        commonEnding();
        return;
    }
    wmkImportExport::doWatermarkImport(paths);
    if (m_table)
        m_table->viewport()->update();
}

void DrawerControllerWmk::embedIPTC()
{
    const bool panel = ApplicationObjects::iptcCtrl() != nullptr;
    for (const QVariant &entry : selectionWalk()) {
        QVariantMap watermark = entry.toMap();
        const bool alternate = modifiers().testFlag(Qt::AltModifier);
        // With Alt held, the panel's items replace whatever is embedded. Without it the entry
        // toggles: existing data is removed, otherwise the panel's items are added. When there is
        // no panel, only removal is possible.
        if (alternate) {
            if (!panel)
                continue;
            watermark.insert(kWmkDocEmbeddedIPTCXMP, panelIPTCDictionaries());
            QZ_LOG(lcLibrary) << QStringLiteral("IPTC Updated");
        } else if (watermark.contains(kWmkDocEmbeddedIPTCXMP)) {
            watermark.remove(kWmkDocEmbeddedIPTCXMP);
            QZ_LOG(lcLibrary) << QStringLiteral("IPTC removed");
        } else {
            if (!panel)
                continue;
            watermark.insert(kWmkDocEmbeddedIPTCXMP, panelIPTCDictionaries());
            QZ_LOG(lcLibrary) << QStringLiteral("IPTC Added");
        }
        // The map edited above is a copy and takes effect only when it is written back. That needs
        // the position in the full list, not the row in the arranged one, and a watermark that is
        // not found is left out.
        const qsizetype listIndex = QuazelGBSettings::findWktListIndex(watermark.value(kWmkDocID).toString());
        if (listIndex >= 0 && listIndex != kWatermarkNotFound)
            m_arrayCtrl->replaceObjectAtListIndex(listIndex, watermark);
    }
}

void DrawerControllerWmk::newWatermarkOfTag(qint64 tag)
{
    if (m_hooks.closePreview)
        m_hooks.closePreview();
    const QString image = currentImagePath();
    auto showOnImage = [&image](editors::WMK4Editor *editor) {
        // An empty path loads nothing, leaving the editor's picture as it is.
        if (!image.isEmpty())
            editor->loadImage(image);
    };
    switch (tag) {
    case 5:
    case 39:
    case 31:
    case 32:
    case 38: {
        // The casts give the branches a common type, since pointers to different editor classes do
        // not convert to each other. Tags 5 and 39 both take the last branch.
        editors::WMK4Editor *editor = tag == 31 ? static_cast<editors::WMK4Editor *>(makeEditorOnce(m_wmkEditorGraphic))
            : tag == 32                        ? makeEditorOnce(m_wmkEditorVector)
            : tag == 38                        ? static_cast<editors::WMK4Editor *>(makeEditorOnce(m_wmkEditorQRCode))
                                               : makeEditorOnce(m_wmkEditorXLine);
        // Asked before the editor is touched: on a refusal it keeps its document and its window is
        // not brought forward.
        if (!editor->mayReplaceDocument())
            break;
        editor->setupWMK4ForEdit(std::nullopt);
        finishEditorSetup(editor->window());
        showOnImage(editor);
        break;
    }
    case 33:
    case 34:
    case 35:
    case 36: {
        // Indexed by tag minus 33, so the order must match the case labels: 35 gives kinds[2], the
        // banner text. Another text tag needs an entry here as well, or the index runs past the
        // end.
        static constexpr qint64 kinds[] = {WatermarkTypeText, WatermarkTypeArcText, WatermarkTypeBannerText,
                                           WatermarkTypeHiddenText};
        editors::WMK4EditorText *editor = makeEditorOnce(m_wmkEditor);
        if (!editor->mayReplaceDocument())
            break;
        const std::optional<QVariantMap> document = editor->newTextSettings(QStringLiteral(""), QStringLiteral(""), kinds[tag - 33]);
        finishEditorSetup(editor->window());
        // Not saved yet: the window is marked as for any new watermark.
        if (document)
            editor->setupNewWatermark(*document);
        else
            editor->setupWMK4ForEdit(std::nullopt);
        showOnImage(editor);
        break;
    }
    case 37: {
        editors::WMK4EditorMetadata *editor = makeEditorOnce(m_wmkEditorMetadata);
        if (!editor->mayReplaceDocument())
            break;
        editor->setupWMK4ForEdit(std::nullopt);
        finishEditorSetup(editor->window());
        break;
    }
    case 40: {
        // Not asked for a new document: a border editor used before shows what it holds.
        editors::WMK4EditorBorder *editor = makeEditorOnce(m_wmkEditorBorder);
        finishEditorSetup(editor->window());
        showOnImage(editor);
        break;
    }
    default:
        break;
    }
}

} // namespace qz::shell
