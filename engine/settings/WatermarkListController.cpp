/*
 * Saves one watermark document by its identifier, using the settings' full list for the search and
 * the controller's virtual methods for the change. The order matters: the identifier is settled
 * first, the list is changed next, the arranged view is read after that, and the preferences are
 * written last.
 */
#include "engine/settings/WatermarkListController.h"

#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/SettingsLog.h"
#include "engine/settings/wmkFormatUtils.h"
#include "platform/plist/PreferenceStore.h"

namespace qz {

namespace {

// An entry that is not a map converts to an empty one and never matches. The type test keeps a
// numeric 5 from matching the text "5".
bool hasIdentifier(const QVariant &entry, const QString &identifier)
{
    const QVariant value = entry.toMap().value(kWmkDocID);
    return value.typeId() == QMetaType::QString && value.toString() == identifier;
}

} // namespace

// The document is a copy, so a caller learns a newly made identifier only from the answer.
StoredWatermark WatermarkListController::storeWatermark(QVariantMap document)
{
    StoredWatermark stored;
    const QVariant identifier = document.value(kWmkDocID);
    if (identifier.typeId() != QMetaType::QString || identifier.toString().isEmpty())
        document.insert(kWmkDocID, wmkFormatUtils::copyUIDString());
    stored.identifier = document.value(kWmkDocID).toString();

    // The whole list, not the arranged documents: the search may hide the entry being saved.
    const QVariantList list = QuazelGBSettings::sharedInstance()->watermarkTemplateList();
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (hasIdentifier(list.at(index), stored.identifier)) {
            stored.listIndex = index;
            break;
        }
    }
    if (stored.listIndex != kWatermarkNotFound) {
        replaceObjectAtListIndex(stored.listIndex, document);
        stored.replaced = true;
    } else {
        addObject(document);
        // The list is fetched again because the earlier copy predates the append. With three
        // entries before, the new one is at index 3.
        stored.listIndex = QuazelGBSettings::sharedInstance()->watermarkTemplateList().size() - 1;
    }

    const QVariantList arranged = arrangedObjects();
    for (qsizetype index = 0; index < arranged.size(); ++index) {
        // Compared by list position, not identifier, so a second entry with the same identifier is
        // not selected by mistake.
        if (listIndexOfArrangedObject(index) == stored.listIndex) {
            stored.arrangedIndex = index;
            setSelectionIndexes({index});
            break;
        }
    }
    // What the user saved is on disk when the save returns, whatever ends the program next.
    QString reason;
    // A failed write does not undo the list change or the selection; it only fills in the reason.
    if (!QuazelGBSettings::sharedInstance()->writePrefs(&reason)) {
        stored.notWritten = QStringLiteral("%1: %2").arg(qz::PreferenceStore::application().filePath(), reason);
        QZ_LOG(lcSettings) << QStringLiteral("The watermark \"%1\" is saved for this session only: the preferences "
                                             "could not be written (%2)")
                                  .arg(document.value(kWmkDocName).toString(), stored.notWritten);
    }
    return stored;
}

} // namespace qz
