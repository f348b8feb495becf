// The option panel base: export as a watermark file, the effect presets and the floating border
// and background window.

#include "app/editors/EditorsLog.h"
#include "app/editors/EffectPresets.h"
#include "app/editors/ViewTag.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/ObservableItem.h"
#include "platform/core/FileWriting.h"
#include "platform/plist/PropertyList.h"
#include "platform/ui/UserInteraction.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QVBoxLayout>

namespace qz::editors {

// ---- Export -------------------------------------------------------------------------------------------------

void ovkBasesWatermarkViewCtrl::exportWatermark()
{
    // Ends text editing before the document is read, so text still being typed in the focused
    // field reaches the exported copy.
    endEditing();
    const QVariantMap document = cleanedupWMKDictionary();
    const QByteArray data = plist::toXml(document);
    // Empty output counts as failure: it is logged, no dialog opens and the edited marks stay as
    // they are.
    if (data.isEmpty()) {
        QZ_LOG(lcEditors) << QStringLiteral("Export Watarmark error description %1,\nplist %2")
                                 .arg(QStringLiteral("the document cannot be written as a property list"),
                                      document.value(kWmkDocName).toString());
        return;
    }
    // The completion may run after this method has returned, so the guarded pointer covers a panel
    // destroyed meanwhile. The bytes are captured by value: edits made while the dialog is open do
    // not reach the file.
    QPointer<ovkBasesWatermarkViewCtrl> self(this);
    chooseExportPath(document.value(kWmkDocName).toString(), [self, data](const QString &path) {
        if (self && !path.isEmpty())
            self->writeExport(data, path);
    });
}

void ovkBasesWatermarkViewCtrl::writeExport(const QByteArray &data, const QString &path)
{
    QString reason;
    if (!files::writeFile(path, data, &reason)) {
        QZ_LOG(lcEditors) << QStringLiteral("wmk4 error writting file: %1: %2").arg(path, reason);
        ui::beep();
        return;
    }
    // Clears only the panel's mark, and only after a successful write. The window's mark stays,
    // because an export stores nothing in the watermark list and the close prompts read that mark.
    m_documentEdited = false;
}

void ovkBasesWatermarkViewCtrl::chooseExportPath(const QString &suggestedName,
                                                 std::function<void(const QString &path)> completion)
{
    auto *dialog = new QFileDialog(window(), tr("Export Watermark"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(tr("Watermark files (*.qzk4)"));
    // A name typed without a suffix gets this one: "Draft" becomes "Draft.qzk4".
    dialog->setDefaultSuffix(QStringLiteral("qzk4"));
    dialog->selectFile(suggestedName);
    dialog->setWindowModality(Qt::WindowModal);
    // The signal comes for cancelling too, and a file may still be selected then, so the result is
    // tested before the path is passed on.
    connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        const QStringList chosen = dialog->selectedFiles();
        dialog->hide();
        completion(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString());
    });
    dialog->open();
}

// ---- Effect presets -----------------------------------------------------------------------------------------

void ovkBasesWatermarkViewCtrl::applyEffect(QObject *sender)
{
    if (!m_selectedWMKObject)
        return;
    applyEffectPreset(tagOf(sender), *m_selectedWMKObject);
    // The base saveSettings sets only the panel's mark, so the window's is set here.
    setWindowEdited(true);
    m_documentEdited = true;
    saveSettings(sender);
}

// ---- Border and background window ---------------------------------------------------------------------------

void ovkBasesWatermarkViewCtrl::borderAndBackgroundDetails(QWidget *sender)
{
    if (!m_detachedWindow) {
        // Made once, where the sender stands, and kept (with the panel) to be shown there again.
        auto *detached = new QWidget(this, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        detached->setWindowTitle(m_borderAndFrame->title());
        auto *layout = new QVBoxLayout(detached);
        layout->setContentsMargins(8, 8, 8, 8);
        // Reparenting takes the box out of the panel and hides it, hence the explicit show below.
        m_borderAndFrame->setParent(detached);
        layout->addWidget(m_borderAndFrame);
        m_borderAndFrame->show();
        // The 16 is the top and bottom margins of 8 each: a 300x200 hint gives 300x216, then
        // either side grows if the layout's minimum is larger.
        const QSize size = m_borderAndFrame->sizeHint() + QSize(0, 16);
        detached->resize(size.expandedTo(detached->minimumSizeHint()));
        if (sender)
            detached->move(sender->mapToGlobal(QPoint(0, 0)));
        m_detachedWindow = detached;
    }
    m_detachedWindow->show();
    // Brings the window forward when it was already open behind others.
    m_detachedWindow->raise();
}

} // namespace qz::editors
