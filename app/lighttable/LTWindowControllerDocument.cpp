// The light-table window's document: loading a saved watermark into the canvas, building the edited
// watermark back into a document, saving it into the watermark list, duplicating and deleting it.

#include "app/lighttable/LTWindowController.h"

#include "app/lighttable/LTView.h"
#include "app/lighttable/LTWindowHooks.h"
#include "app/lighttable/LightTableLog.h"
#include "app/lighttable/SlidesArrayController.h"
#include "app/settings/OptionKey.h"
#include "app/settings/wmkImportExport.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkListController.h"
#include "engine/settings/wmkFormatUtils.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/text/ArchivedText.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <algorithm>

namespace qz::lighttable {

namespace {

const QString kGraphicsPath = QStringLiteral("graphicsPath");

bool isListIndex(qsizetype index)
{
    return index >= 0 && index != qz::kWatermarkNotFound;
}

bool isStyledText(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<qz::AttributedString>();
}

void showModalAlert(const QString &message, const QString &informativeText)
{
    ui::showNotice(ui::AlertStyle::Warning, message, informativeText, QObject::tr("OK"));
    ui::beep();
}

} // namespace

// ---- opening a watermark of the list ----

void LTWindowController::editWatermarkUID(const QString &identifier)
{
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("editWatermarkUID %1").arg(identifier);
    reloadImageList();

    const qsizetype index = QuazelGBSettings::findWktIndex(identifier);
    const qz::WatermarkListController *list = qz::ApplicationObjects::myWatermarksArrayCtrl();
    const QVariantList arranged = list ? list->arrangedObjects() : QVariantList();
    if (!isListIndex(index) || index >= arranged.size()) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("Error: Editor %1 not found").arg(identifier);
        showModalAlert(tr("Error: Editor watermark not found"), tr("Need to delete watermark file"));
        return;
    }

    const QVariantMap document = arranged.at(index).toMap();
    if (!document.contains(kWmkDocVersion)) {
        showModalAlert(tr("old version editor issue"),
                       tr("Old version that format not supported - need to delete prefs file and then it will reload v3 "
                          "watermarks correctly"));
    } else {
        m_watermarkName = document.value(kWmkDocName).toString();
        setTitleName(m_watermarkName);
        m_activeWkUID = identifier;
        QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugEditors, lcLightTableEditor)
            << QStringLiteral("\n\neditWatermark: V4 currentSettings") << document;
        m_unshownItems.clear();
        const QVariantList items = document.value(kWmkDocItems).toList();
        for (qsizetype position = 0; position < items.size(); ++position)
            addStoredItem(position, items.at(position).toMap());
        // A watermark just loaded has nothing to save.
        clearEdited();
    }
    setInfoPanelPic();
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("editWatermarkUID exit");
}

void LTWindowController::addStoredItem(qsizetype position, const QVariantMap &item)
{
    // One canvas item per stored item: a picture item keeps its text keys as they are, so an item
    // with both (a QR code with its text) is shown, and saved, once.
    const QString storedPath = item.value(kGraphicsPath).toString();
    if (!storedPath.isEmpty()) {
        const QUrl url = QUrl::fromLocalFile(wmkResourcePaths::myFixPathToFullOSPath(storedPath));
        QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
            << QStringLiteral("EditWatermark path: %1\nwatermarkGraphicURL %2").arg(storedPath, url.toString());
        m_lightTableView->addMark({url}, item);
        return;
    }

    QVariant text = item.value(kLTViewWmkPropertyText);
    if (!text.isValid())
        text = item.value(QStringLiteral("%1_UTF8TEXT").arg(kLTViewWmkPropertyText));
    if (text.typeId() == QMetaType::QString) {
        QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor) << QStringLiteral("EditWatermark text string %1").arg(text.toString());
        m_lightTableView->addMark({text.toString()}, item);
        return;
    }
    if (isStyledText(text)) {
        m_lightTableView->addMark({text.value<qz::AttributedString>()}, item);
        return;
    }
    if (text.typeId() == QMetaType::QByteArray) {
        QString error;
        if (const std::optional<qz::AttributedString> styled = qz::typedstream::unarchiveAttributedString(text.toByteArray(), &error)) {
            QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
                << QStringLiteral("EditWatermark attributedString %1").arg(styled->description());
            m_lightTableView->addMark({*styled}, item);
            return;
        }
        QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor) << QStringLiteral("EditWatermark: text not read: %1").arg(error);
    }
    // Neither a picture nor a readable text: not shown, but written back where it stood, so a save
    // does not lose it.
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QStringLiteral("EditWatermark: item %1 kept unshown").arg(position);
    m_unshownItems.append({position, item});
}

// ---- the watermark as the canvas holds it ----

QVariantMap LTWindowController::getCurrentEditorWatermark()
{
    endEditing();
    if (m_watermarkName.isNull())
        m_watermarkName = tr("Untitled");
    setTitleName(m_watermarkName);
    if (m_activeWkUID.isEmpty()) {
        // From now on every save of this window replaces the same entry.
        m_activeWkUID = wmkFormatUtils::copyUIDString();
        QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("Watermark uid created %1").arg(m_activeWkUID);
    }
    QVariantMap document = wmkFormatUtils::makeWmkHeader(m_activeWkUID, m_watermarkName);

    const QList<ItemRef> slides = m_slidesArrayController->arrangedObjects();
    QVariantList items;
    qsizetype unshown = 0;
    for (const qsizetype slide : documentOrder()) {
        if (slide < 0) {
            items.append(m_unshownItems.at(unshown++).second);
            continue;
        }
        QVariantMap copy = slides.at(slide)->values();
        if (copy.contains(kLTViewWmkPropertyText)) {
            const QVariant text = copy.value(kLTViewWmkPropertyText);
            if (isStyledText(text)) {
                const auto styled = text.value<qz::AttributedString>();
                copy.insert(kLTViewWmkPropertyText, qz::typedstream::archiveAttributedString(styled));
                QuazelGBSettings::crossplatformUpdate(copy, styled);
            } else if (text.typeId() != QMetaType::QByteArray) {
                const QString plain = text.toString();
                copy.insert(kLTViewWmkPropertyText, qz::typedstream::archiveAttributedString(qz::AttributedString(plain)));
                QuazelGBSettings::crossplatformUpdate(copy, plain);
            }
        }
        items.append(copy);
    }
    document.insert(kWmkDocItems, items);
    return document;
}

QVariantMap LTWindowController::getCurrentEditorWatermark() const
{
    // Building commits pending edits and gives a new watermark its "ID": the window changes, as the
    // preview window that asks expects.
    return const_cast<LTWindowController *>(this)->getCurrentEditorWatermark();
}

QList<qsizetype> LTWindowController::documentOrder() const
{
    QList<qsizetype> order;
    const QList<ItemRef> slides = m_slidesArrayController->arrangedObjects();
    for (qsizetype i = 0; i < slides.size(); ++i) {
        // An item of fewer than two keys (an empty placeholder) is not saved.
        if (slides.at(i)->values().size() >= 2)
            order.append(i);
    }
    for (const auto &[position, item] : m_unshownItems)
        order.insert(std::clamp<qsizetype>(position, 0, order.size()), -1);
    return order;
}

// ---- saving into the list ----

bool LTWindowController::saveWatermarkNoClose()
{
    // A text still being typed is part of what is saved (and may be the only change).
    endEditing();
    bool saved = true;
    if (isWindowModified()) {
        qz::WatermarkListController *list = qz::ApplicationObjects::myWatermarksArrayCtrl();
        if (!list) {
            QZ_LOG(lcLightTableEditor) << QStringLiteral("saveWatermarkNoClose: no watermark list to save '%1' into")
                                              .arg(m_watermarkName);
            saved = false;
        } else {
            QVariantMap document = getCurrentEditorWatermark();
            if (qz::debugOn(qz::DebugEditorOpenSave) && qz::debugOn(qz::DebugEditors)) {
                QZ_LOG(lcLightTableEditor)
                    << QStringLiteral("saved: %1\n").arg(m_watermarkName) << document;
            } else {
                QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("saved: %1\n").arg(m_watermarkName);
            }
            // The window edits the header and the items only: the entry's other keys (its embedded
            // IPTC/XMP list among them) stay as they were.
            const qsizetype listIndex = QuazelGBSettings::findWktListIndex(m_activeWkUID);
            if (isListIndex(listIndex)) {
                const QVariantMap stored = QuazelGBSettings::sharedInstance()->watermarkTemplateList().value(listIndex).toMap();
                for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
                    if (!document.contains(it.key()))
                        document.insert(it.key(), it.value());
                }
            }
            list->storeWatermark(document);
            clearEdited();
        }
    }
    if (const auto &refresh = ltWindowHooks().wmkChangedUpdatePreview)
        refresh();
    return saved;
}

void LTWindowController::saveWatermark()
{
    const bool saved = saveWatermarkNoClose();
    // Alt keeps the window open; a save that failed keeps it open as well.
    if (saved && !qz::optionKeyDown())
        close();
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("save exit %1").arg(saved ? 1 : 0);
}

// ---- duplicating ----

void LTWindowController::duplicateWatermark()
{
    endEditing();
    const QString identifier = wmkFormatUtils::copyUIDString();
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor)
        << QStringLiteral("duplated old %1 new %2").arg(m_activeWkUID, identifier);
    m_activeWkUID = identifier;
    setWindowModified(true);
    const QString name = tr("%1 copy").arg(m_watermarkName.isNull() ? tr("Untitled") : m_watermarkName);
    setTitleName(name);
    m_watermarkName = name;
}

// ---- deleting ----

void LTWindowController::deleteWatermark()
{
    const qsizetype index = m_activeWkUID.isEmpty() ? qz::kWatermarkNotFound : QuazelGBSettings::findWktIndex(m_activeWkUID);
    if (isListIndex(index)) {
        if (!wmkImportExport::deleteWatermarkCheckReadOnly(index)) {
            // Declined: the window and its edits stay.
            QZ_LOG(lcLightTableEditor) << QStringLiteral("deleteWatermark: '%1' kept").arg(m_watermarkName);
            return;
        }
    } else {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("deleteWatermark: '%1' is not in the watermark list, nothing to delete")
                                          .arg(m_watermarkName);
    }
    // What is being typed in place goes with the watermark.
    m_lightTableView->cancelTextEdit();
    clearEdited();
    close();
}

} // namespace qz::lighttable
