// The option panel base: New, Duplicate, the clean-up before storing, saving with and without
// closing, and the prompts of a window closed with unsaved changes.

#include "app/editors/EditedWatermark.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkListController.h"
#include "engine/settings/wmkFormatUtils.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <QDateTime>
#include <QLineEdit>

#include <utility>

namespace qz::editors {

namespace {

// cleanedupWMKDictionary drops these three keys from the item together when the kind is anything
// but arc text.
const QString kArcSizeToFit = QStringLiteral("textArcSizeToFit_iOS");
const QString kArcAngle0 = QStringLiteral("textArcAngle0_iOS");
const QString kArcRadius = QStringLiteral("textArcRadius_iOS");

const QStringList &photoTagKeys()
{
    // Built on the first call and shared by later ones. A function-local static does not depend on
    // when the key constants of other source files are initialised.
    static const QStringList keys{kAuthorTag_iOSMetaData, kCopyrightTag_iOSMetaData, kKeywordTag_iOSMetaData,
                                  kCommentTag_iOSMetaData, kNameTag_iOSMetaData};
    return keys;
}

// A header for a new identifier and the name, with its defaults, holding the one item.
QVariantMap newDocument(const QString &name, const QVariantMap &item)
{
    // The identifier is made anew on each call, so a document from New or Duplicate does not carry
    // the "ID" of the one it replaces in the panel.
    QVariantMap header = wmkFormatUtils::makeWmkHeader(wmkFormatUtils::copyUIDString(), name);
    header.insert(kWmkDocItems, QVariantList{item});
    wmkFormatUtils::updateHeaderDefaults(header);
    return header;
}

} // namespace

// ---- New and Duplicate ------------------------------------------------------------------------------------

void ovkBasesWatermarkViewCtrl::newWatermark(QObject *sender)
{
    // Commits a field still being typed in before the question below, so that this last change
    // counts as unsaved too.
    endEditing();
    if (!m_currentWMK4 || !m_selectedWMKObject) {
        QZ_LOG(lcEditors) << QStringLiteral("newWatermark: the panel has no watermark to replace");
        return;
    }
    // The new watermark takes the edited one's place: its unsaved changes are saved or dropped
    // first, as the user answers.
    if (m_wmk4Delegate && !m_wmk4Delegate->mayReplaceDocument())
        return;
    // The two parts are translated separately and joined; untranslated, the result is "New
    // Watermark".
    const QString name = tr("New %1").arg(tr("Watermark"));

    // The kind is the one value taken over from the panel: New on an arc text panel gives an arc
    // text item again. Everything else starts from the fixed values here, whatever the edited item
    // held.
    QVariantMap item{
        {kLTViewWmkPropertyTextFontName, QStringLiteral("Arial")},
        {kLTViewWmkPropertyTextFontSize, qint64(32)},
        {kLTViewWmkPropertyTextAlignment, qint64(1)},
        {kWmkItemTextAlignmentIOS, qint64(0)},
        {kWmkItemTextUTF8, QStringLiteral("Your text ")},
        {kLTViewWmkPropertyScaleType, qint64(0)},
        {kLTViewWmkPropertyScale, qint64(25)},
        {kLTViewWmkPropertyCornerRadius, qint64(0)},
        {kLTViewWmkPropertyRotation, qint64(0)},
        {kLTViewWmkPropertyRepeat, qint64(0)},
        {kLTViewWmkPropertyOpacity, 0.75},
        {kLTViewWmkPropertyLocation, qint64(6)},
        {kLTViewWmkPropertyOffsetX, qint64(0)},
        {kLTViewWmkPropertyOffsetY, qint64(0)},
        {kLTViewWmkPropertyLocationUnits, qint64(1)},
        {kWmkItemWatermarkType, m_currentType},
        {kWmkItemTextboxPadding, qint64(8)},
    };
    // The colours are written into the item map itself, so they must be added before the map goes
    // to newDocument and replaceValues below; both then hold the same values.
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyDropshadowColor, RgbaColor::rgb(0, 0, 0, 1), item);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyTextColor, RgbaColor::rgb(0, 0, 1, 1), item);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyBackgroundColor,
                                             RgbaColor::rgb(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1), item);

    // The panel gets a document of its own; the edited item (which the editor's preview follows)
    // takes the new values.
    m_currentWMK4->setPanelDocument(newDocument(name, item));
    m_selectedWMKObject->replaceValues(item);
    // The name is stored from the name field, so the field shows the new name.
    m_wMKName->setText(name);
    // The kind does not change here. The call is virtual, so a derived panel runs its own steps
    // for the kind against the new document, which is why it follows setPanelDocument and
    // replaceValues.
    changeToType(m_currentType);
    saveSettings(sender);
}

// Puts a copy in the panel without storing it; the list receives it with the next save. The user
// is not asked about unsaved changes, because panelDocument() already holds the edited values and
// they go on into the copy. Only the name and the first item are carried over: newDocument makes
// the rest of the header afresh.
void ovkBasesWatermarkViewCtrl::duplicateWatermark()
{
    endEditing();
    if (!m_currentWMK4) {
        QZ_LOG(lcEditors) << QStringLiteral("duplicateWatermark: the panel has no watermark");
        return;
    }
    const QVariantMap current = m_currentWMK4->panelDocument();
    // "Draft" becomes "Draft Copy", and duplicating that gives "Draft Copy Copy".
    const QString name = tr("%1 Copy").arg(current.value(kWmkDocName).toString());
    const QVariantList items = current.value(kWmkDocItems).toList();
    // The copy holds the edited item itself: panelDocument() always puts it at index 0.
    m_currentWMK4->setPanelDocument(newDocument(name, items.isEmpty() ? QVariantMap() : items.first().toMap()));
    // cleanUpHeader takes the name from this field, so without this line the next save would store
    // the copy under the old name.
    m_wMKName->setText(name);
}

// ---- Clean-up -----------------------------------------------------------------------------------------------

QVariantMap ovkBasesWatermarkViewCtrl::cleanUpHeader()
{
    if (!m_currentWMK4)
        return {};
    QVariantMap document = m_currentWMK4->panelDocument();
    // The field wins over the name in the document, even when the field is empty; saveWatermark
    // checks for an empty name through the window title.
    document.insert(kWmkDocName, m_wMKName->text());
    // The time is that of the latest clean-up, not strictly of a save: updateWMKName comes through
    // here as well.
    document.insert(kWmkDocLastModified, QDateTime::currentDateTime());
    document.insert(kWmkDocEnabled, true);
    document.insert(kWmkDocShared, false);
    document.insert(kWmkDocReadOnly, false);
    document.insert(kWmkDocVersion, kWmkFormatVersion);
    // An identifier is kept only if it is a string with text in it. A number, a missing value or
    // "" is replaced by a new one.
    const QVariant identifier = document.value(kWmkDocID);
    if (identifier.typeId() != QMetaType::QString || identifier.toString().isEmpty())
        document.insert(kWmkDocID, wmkFormatUtils::copyUIDString());
    wmkFormatUtils::updateHeaderDefaults(document);
    // The header stays with the panel's document: the next save finds the same "ID".
    m_currentWMK4->setHeaderValues(document);
    return document;
}

// Builds the document to store: the header steps first, then the item at index 0 reduced to what
// its kind uses. It is virtual, and the border and graphic panels put their own lists of removed
// keys in its place. Without an edited item the document is returned after the header steps alone.
QVariantMap ovkBasesWatermarkViewCtrl::cleanedupWMKDictionary()
{
    QVariantMap document = cleanUpHeader();
    if (document.isEmpty() || !m_selectedWMKObject)
        return document;

    // Index 0 must exist before it is assigned below. Further items in the list pass through
    // unchanged.
    QVariantList items = document.value(kWmkDocItems).toList();
    if (items.isEmpty())
        items.append(QVariantMap());
    if (m_currentType == WatermarkTypeHiddenText || m_currentType == WatermarkTypePhotoTags) {
        // These kinds store only their own values.
        const QVariantMap edited = m_selectedWMKObject->values();
        // The reduced item is a separate map, so the edited item keeps its other values while the
        // window is open. A hidden text item with a font, colours and the text "abc" is stored as
        // just the text and the kind.
        QVariantMap kept;
        const QStringList keys = m_currentType == WatermarkTypePhotoTags ? photoTagKeys() : QStringList{kWmkItemTextUTF8};
        for (const QString &key : keys) {
            // A tag the item does not have stays out of the stored map instead of being written as
            // an empty value.
            if (edited.contains(key))
                kept.insert(key, edited.value(key));
        }
        kept.insert(kWmkItemWatermarkType, m_currentType);
        items[0] = kept;
    } else {
        // Unlike the branch above, this one changes the edited item itself: the kind is set and
        // the unused keys go from the live values, and the stored item is then read from them.
        ObservableItem &item = *m_selectedWMKObject;
        item.setValue(kWmkItemWatermarkType, m_currentType);
        QStringList removed = photoTagKeys();
        if (m_currentType != WatermarkTypeArcText)
            removed << kArcSizeToFit << kArcAngle0 << kArcRadius;
        // Both picture kinds lose the text keys, and each keeps its own source of the picture:
        // vector clip art keeps the embedded art and drops "graphicsPath", a graphic does the
        // opposite.
        if (m_currentType == WatermarkTypeGraphic || m_currentType == WatermarkTypeVectorClipArt) {
            removed << kWmkItemTextUTF8 << kLTViewWmkPropertyTextFontName << kLTViewWmkPropertyTextFontSize
                    << kWmkItemTextAlignmentIOS << kLTViewWmkPropertyTextAlignment
                    << (m_currentType == WatermarkTypeVectorClipArt ? kWmkItemGraphicsPath : kEmbeddedVectorArtTag_iOS);
        } else {
            removed << kWmkItemGraphicsPath << QStringLiteral("graphicsHeight") << QStringLiteral("graphicsWidth")
                    << kEmbeddedVectorArtTag_iOS;
        }
        // An invalid QVariant takes the key out of the item. std::as_const keeps the loop from
        // detaching the implicitly shared list.
        for (const QString &key : std::as_const(removed))
            item.setValue(key, QVariant());
        items[0] = item.values();
    }
    document.insert(kWmkDocItems, items);
    return document;
}

// Shows the typed name as the window title. It runs the full clean-up to get it, so calling it
// also refreshes the header and may remove keys from the edited item. Without a document there is
// no name key and the title stays as it is.
void ovkBasesWatermarkViewCtrl::updateWMKName()
{
    const QVariantMap document = cleanedupWMKDictionary();
    if (document.contains(kWmkDocName))
        setWindowTitleName(document.value(kWmkDocName).toString());
}

// ---- Saving -------------------------------------------------------------------------------------------------

void ovkBasesWatermarkViewCtrl::saveWatermarkNoClose()
{
    // Reset for each save, since askSaveAndClose reads the flag right after this method returns to
    // decide whether the window may go.
    m_lastSaveStored = true;
    // Only a focused line edit needs its text committed here; with the focus elsewhere, editing is
    // not ended.
    if (window()->focusWidget() && qobject_cast<QLineEdit *>(window()->focusWidget()))
        endEditing();
    WatermarkListController *list = wmkList();
    if (!list) {
        QZ_LOG(lcEditors) << QStringLiteral("saveWatermarkNoClose: no watermark list to save '%1' into")
                                 .arg(m_wMKName->text());
        return;
    }
    // The call is virtual, so the item is cleaned by the rules of the panel in use. It has to come
    // after endEditing, or the text just typed would be missing from the stored document.
    const QVariantMap document = cleanedupWMKDictionary();
    if (document.isEmpty()) {
        QZ_LOG(lcEditors) << QStringLiteral("saveWatermarkNoClose: the panel has no watermark to save");
        return;
    }
    const QString name = document.value(kWmkDocName).toString();
    // The list keeps its own copy: later edits reach it only through the next save.
    const StoredWatermark stored = list->storeWatermark(document);
    // An empty notWritten means that the preference file was written; otherwise it holds the text
    // shown to the user below.
    m_lastSaveStored = stored.notWritten.isEmpty();
    QZ_LOG(lcEditors) << (stored.replaced ? QStringLiteral("updated '%1'") : QStringLiteral("added new '%1'")).arg(name);
    // The title follows the name even if the file could not be written, because the list holds the
    // watermark under that name for this session.
    if (document.contains(kWmkDocName))
        setWindowTitleName(name);
    if (!stored.notWritten.isEmpty()) {
        // Not on disk: the window stays marked as edited, so that closing and quitting still ask.
        ui::showNotice(ui::AlertStyle::Warning, tr("The watermark \"%1\" could not be saved").arg(name),
                       tr("The preference file could not be written (%1). The watermark is kept for this session only; "
                          "save it again once the file can be written.")
                           .arg(stored.notWritten),
                       tr("OK"), true);
        return;
    }
    // Reached only after a complete save; each early return above leaves the edited marks alone.
    m_documentEdited = false;
    setWindowEdited(false);
}

// Saves by way of closing: with a name present it only closes the window, and the storing is left
// to the prompts for a window with changes. Without a name it asks whether to drop the changes or
// go back to the name field.
void ovkBasesWatermarkViewCtrl::saveWatermark()
{
    endEditing();
    // Must run before the title is read, since it brings the name typed in the field into the
    // title.
    updateWMKName();
    const QString title = windowTitleName();
    if (!title.isEmpty()) {
        window()->close();
        return;
    }
    window()->raise();
    ui::AlertRequest request;
    request.message = tr("You must specifiy the name of the watermark to save the watermark.");
    request.buttons = QStringList{tr("Don't Save"), tr("Set name")};
    request.defaultButton = 0;
    // Escape goes back to the name, never discards.
    request.escapeButton = 1;
    request.asSheet = true;
    // The answer is the position in the button list, so 0 is "Don't Save".
    if (ui::runAlert(request) == 0) {
        QZ_LOG(lcEditors) << QStringLiteral("Not Saved : %1").arg(title);
        // The marks are cleared before close(), because windowShouldClose lets an unmodified
        // window go without a question.
        m_documentEdited = false;
        setWindowEdited(false);
        window()->close();
        return;
    }
    m_wMKName->setFocus(Qt::OtherFocusReason);
    QZ_LOG(lcEditors) << QStringLiteral("Returned to Edit : %1").arg(title);
}

// ---- Close prompts ------------------------------------------------------------------------------------------

bool ovkBasesWatermarkViewCtrl::windowShouldClose(QWidget *closing)
{
    // What is still being typed counts: committing it may mark the window edited.
    endEditing();
    if (!closing->isWindowModified()) {
        QZ_LOG(lcEditors) << QStringLiteral("Not Saved, no changes : %1").arg(windowTitleName());
        return true;
    }
    // Brings the title up to date first, so that the question names the watermark as it is now
    // typed.
    updateWMKName();
    closing->raise();
    return askSaveAndClose(closing, windowTitleName());
}

// Asks the same question as closing does, while the flag makes askSaveAndClose label its first
// button "Save". The earlier value is put back afterwards, so a nested call does not end the outer
// one's state: false becomes true for the question, then false again.
bool ovkBasesWatermarkViewCtrl::windowShouldReplaceDocument(QWidget *window)
{
    const bool wasReplacing = std::exchange(m_replacingDocument, true);
    const bool mayReplace = windowShouldClose(window);
    m_replacingDocument = wasReplacing;
    return mayReplace;
}

// The late stage of closing. It returns nothing and so cannot refuse as windowShouldClose can, and
// it asks only if the window is still marked as modified.
void ovkBasesWatermarkViewCtrl::windowWillClose(QWidget *closing)
{
    endEditing();
    if (!closing->isWindowModified())
        return;
    updateWMKName();
    closing->raise();
    const QString title = windowTitleName();
    ui::AlertRequest request;
    request.message = tr("Closing, save Watermark: '%1'?").arg(title);
    request.buttons = QStringList{tr("Save & Close"), tr("Don't Save"), tr("Cancel")};
    request.defaultButton = 0;
    request.asSheet = true;
    // Answers follow the button order: 0 saves, and the others go to answerLateCloseWithoutSaving.
    const int answer = ui::runAlert(request);
    if (answer == 0) {
        // The window is already going: the save stores without asking to close it again.
        saveWatermarkNoClose();
        closing->setWindowModified(false);
        return;
    }
    answerLateCloseWithoutSaving(closing, title, answer);
}

// Returns true if the caller may go on, which is the case after a save that was stored or after
// "Don't Save".
bool ovkBasesWatermarkViewCtrl::askSaveAndClose(QWidget *closing, const QString &title, const QString &informative)
{
    ui::AlertRequest request;
    request.message = tr("Save watermark: '%1'?").arg(title);
    request.informativeText = informative;
    // Saved in place of another watermark, the window stays open: the button says what it does.
    request.buttons = QStringList{m_replacingDocument ? tr("Save") : tr("Save & Close"), tr("Don't Save"),
                                  tr("Continue Editing")};
    request.defaultButton = 0;
    request.asSheet = true;
    switch (ui::runAlert(request)) {
    case 0:
        saveWatermarkNoClose();
        // A save that could not be written leaves the mark: the window stays with the changes.
        if (!m_lastSaveStored) {
            QZ_LOG(lcEditors) << QStringLiteral("Not saved, kept open : %1").arg(title);
            return false;
        }
        QZ_LOG(lcEditors) << QStringLiteral("Saved : %1").arg(title);
        return true;
    case 1:
        QZ_LOG(lcEditors) << QStringLiteral("Not Saved : %1").arg(title);
        // Only the marks are cleared; the panel's values are not rolled back.
        m_documentEdited = false;
        closing->setWindowModified(false);
        return true;
    // Covers "Continue Editing" and any other result: the edited mark stays, so the question comes
    // again next time.
    default:
        QZ_LOG(lcEditors) << QStringLiteral("Returned to Edit : %1").arg(title);
        return false;
    }
}

void ovkBasesWatermarkViewCtrl::answerLateCloseWithoutSaving(QWidget *closing, const QString &title, int answer)
{
    // 1 is the position of "Don't Save" in windowWillClose's button list; the two must stay in
    // step.
    if (answer == 1) {
        QZ_LOG(lcEditors) << QStringLiteral("windowWillClose Not Saved : %1").arg(title);
        closing->setWindowModified(false);
        return;
    }
    QZ_LOG(lcEditors) << QStringLiteral("windowWillClose NSCancelButton: %1").arg(title);
    closing->setWindowModified(false);
    closing->close();
}

} // namespace qz::editors
