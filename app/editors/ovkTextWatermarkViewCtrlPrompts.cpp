// The text option panel: the save and close prompts, which never store a text watermark without a
// name or without text, and the contact-card check of the text before it is stored.

#include "app/editors/EditorsLog.h"
#include "app/editors/ovkTextWatermarkViewCtrl.h"
#include "app/metadata/OVKMetaDataAddressBook.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/ui/UserInteraction.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace qz::editors {

namespace {

// escapeButton: the button Escape answers where no "Cancel" or refusal names itself.
ui::AlertRequest alertOf(const QString &message, const QStringList &buttons, const QString &informative = QString(),
                         int escapeButton = -1)
{
    ui::AlertRequest request;
    request.message = message;
    request.informativeText = informative;
    request.buttons = buttons;
    request.defaultButton = 0;
    request.escapeButton = escapeButton;
    request.asSheet = true;
    return request;
}

} // namespace

QString ovkTextWatermarkViewCtrl::watermarkText() const
{
    return selectedWMKObject() ? selectedWMKObject()->value(kWmkItemTextUTF8).toString() : QString();
}

void ovkTextWatermarkViewCtrl::endTextEditing()
{
    endEditing();
    if (m_typingPause->isActive())
        commitTypedText();
}

void ovkTextWatermarkViewCtrl::discardChanges()
{
    setDocumentEdited(false);
    setWindowEdited(false);
    // A window closing already is not asked again.
    if (!m_windowClosing)
        window()->close();
}

void ovkTextWatermarkViewCtrl::saveWatermark()
{
    endTextEditing();
    updateWMKName();
    QZ_LOG(lcEditors) << QStringLiteral("saveWatermark checking Metadata AddressBook");
    const QString title = windowTitleName();

    if (title.isEmpty()) {
        window()->raise();
        const ui::AlertRequest request = alertOf(tr("You must specifiy the name of the watermark to save the watermark."),
                                                 {tr("Don't Save"), tr("Set name")}, QString(), 1);
        if (ui::runAlert(request) == 0) {
            QZ_LOG(lcEditors) << QStringLiteral("Not Saved : %1").arg(title);
            discardChanges();
        } else {
            wMKName()->setFocus(Qt::OtherFocusReason);
            QZ_LOG(lcEditors) << QStringLiteral("Returned to Edit : %1").arg(title);
        }
        return;
    }

    if (watermarkText().isEmpty()) {
        updateWMKName();
        window()->raise();
        const ui::AlertRequest request =
            alertOf(tr("Text needs to be typed in the Name and Content area before saving this watermark."),
                    {tr("Don't Save"), tr("Continue Editing")});
        if (ui::runAlert(request) == 0) {
            QZ_LOG(lcEditors) << QStringLiteral("Not Saved : %1").arg(title);
            discardChanges();
        } else {
            QZ_LOG(lcEditors) << QStringLiteral("Returned to Edit : %1").arg(title);
        }
        return;
    }

    // True only when the user went to complete the contact card: the editor stays open.
    if (OVKMetaDataAddressBook::checkABMeCard(watermarkText()))
        return;
    if (m_windowClosing)
        saveWatermarkNoClose();
    else
        window()->close();
}

bool ovkTextWatermarkViewCtrl::windowShouldClose(QWidget *closing)
{
    // What is still being typed counts: writing it marks the window edited.
    endTextEditing();
    if (!closing->isWindowModified()) {
        QZ_LOG(lcEditors) << QStringLiteral("Not Saved, no changes : %1").arg(windowTitleName());
        return true;
    }
    updateWMKName();
    closing->raise();
    const QString title = windowTitleName();
    const QString text = watermarkText();
    const QString informative = tr("Text: '%1'").arg(text);

    if (text.isEmpty()) {
        const ui::AlertRequest request = alertOf(tr("Text needs to be typed into the content area to save this watermark."),
                                                 {tr("Don't Save"), tr("Continue Editing")}, informative);
        if (ui::runAlert(request) == 0) {
            setDocumentEdited(false);
            closing->setWindowModified(false);
            return true;
        }
        QZ_LOG(lcEditors) << QStringLiteral("Returned to Edit : %1").arg(title);
        return false;
    }

    return askSaveAndClose(closing, title, informative);
}

void ovkTextWatermarkViewCtrl::windowWillClose(QWidget *closing)
{
    endTextEditing();
    if (!closing->isWindowModified())
        return;
    updateWMKName();
    closing->raise();
    const QString title = windowTitleName();
    const bool empty = watermarkText().isEmpty();

    const ui::AlertRequest request =
        empty ? alertOf(tr("Text needs to be typed into the content area to save this watermark."), {tr("OK"), tr("Don't Save")},
                        QString(), 0)
              : alertOf(tr("Closing, save Watermark: '%1'?").arg(title), {tr("Save & Close"), tr("Don't Save"), tr("Cancel")});
    const int answer = ui::runAlert(request);
    if (answer == 0) {
        // The save with its checks; the window is closing already and is not asked again.
        m_windowClosing = true;
        saveWatermark();
        m_windowClosing = false;
        closing->setWindowModified(false);
        return;
    }
    answerLateCloseWithoutSaving(closing, title, answer);
}

} // namespace qz::editors
