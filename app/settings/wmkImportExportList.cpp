// The operations of the watermark library on the watermark list: flags, deleting, merging,
// duplicating and reading.

#include "app/settings/wmkImportExport.h"

#include "app/settings/AppSettingsLog.h"
#include "app/settings/wmkImportExport_p.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkListController.h"
#include "engine/settings/wmkFormatUtils.h"
#include "platform/ui/UserInteraction.h"

#include <algorithm>

namespace qz {

using qz::importexport::nameOf;

namespace {

// Asked for anew by each operation and tested there, as there may be no list; the operations then
// do nothing or return an empty result.
qz::WatermarkListController *controller()
{
    return qz::ApplicationObjects::myWatermarksArrayCtrl();
}

// The arranged document at the index; no value (with a log line) when there is none.
std::optional<QVariantMap> arrangedAt(const qz::WatermarkListController &list, qsizetype index, const char *operation)
{
    // Indexes here count the shown entries. With three of them 0 to 2 are accepted, while -1 and 3
    // are logged and refused.
    const QVariantList arranged = list.arrangedObjects();
    if (index < 0 || index >= arranged.size()) {
        QZ_LOG(lcAppSettings) << QStringLiteral("%1: no watermark at index %2 of %3")
                                  .arg(QLatin1String(operation))
                                  .arg(index)
                                  .arg(arranged.size());
        return std::nullopt;
    }
    // The caller gets a copy, so a change reaches the list only when it is written back, as
    // toggleWatermark does.
    return arranged.at(index).toMap();
}

// Only a stored boolean true counts; the number 1 or the text "true" does not. getSharedWatermarks
// is wider and has its own test.
bool isTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Selects the watermark with the identifier alone, when the list shows it.
void selectAlone(qz::WatermarkListController &list, const QString &identifier)
{
    // When the search filter hides the watermark, the present selection stays.
    const qsizetype index = QuazelGBSettings::findWktIndex(identifier);
    if (index >= 0 && index != qz::kWatermarkNotFound)
        list.setSelectionIndexes({index});
}

} // namespace

void wmkImportExport::toggleWatermark(qsizetype index, const QString &flag)
{
    qz::WatermarkListController *list = controller();
    if (!list)
        return;
    std::optional<QVariantMap> document = arrangedAt(*list, index, "toggleWatermark");
    if (!document)
        return;
    // A flag that is missing or stored as something other than a boolean reads as false, so the
    // first toggle sets it to true.
    document->insert(flag, !isTrue(document->value(flag)));
    // The index counts shown entries, while the replacement wants a place in the whole list.
    // Without the conversion a filtered list would have another watermark overwritten: the first
    // one shown may be the fifth in the list.
    list->replaceObjectAtListIndex(list->listIndexOfArrangedObject(index), *document);
}

void wmkImportExport::deleteWatermarks(const QList<qsizetype> &indexes)
{
    if (qz::WatermarkListController *list = controller())
        list->removeObjectsAtArrangedObjectIndexes(indexes);
}

// True only when the user agreed and the removal was asked for. A locked watermark takes two
// agreements, first to unlock and then to remove.
bool wmkImportExport::deleteWatermarkCheckReadOnly(qsizetype index)
{
    qz::WatermarkListController *list = controller();
    if (!list)
        return false;
    const std::optional<QVariantMap> document = arrangedAt(*list, index, "deleteWatermarkCheckReadOnly");
    if (!document)
        return false;
    const QString name = nameOf(*document);

    if (isTrue(document->value(kWmkDocReadOnly))) {
        qz::ui::AlertRequest locked;
        locked.message = tr("Are you trying to remove the watermark '%1'!").arg(name);
        locked.informativeText = tr("It is marked as Read Only / Locked. You can't delete it, until you unlock it.");
        locked.buttons = {tr("Cancel"), tr("Unlock & Delete")};
        locked.defaultButton = 0;
        // The answer is the index of the button: 1 is "Unlock & Delete". Any other result counts
        // as cancelling. The stored flag itself is not changed.
        if (qz::ui::runAlert(locked) != 1)
            return false;
    }

    qz::ui::AlertRequest confirm;
    confirm.message = tr("Are you sure you wish to remove the watermark '%1'!").arg(name);
    confirm.informativeText =
        tr("If you are unsure then please click 'Cancel'. This option cannot be reversed and the watermark will be "
           "completely removed.\n\nYou can backup a watermark prior to removing by selecting Export from the File menu.");
    confirm.buttons = {tr("Cancel"), tr("Remove")};
    confirm.defaultButton = 0;
    if (qz::ui::runAlert(confirm) != 1) {
        QZ_LOG(lcAppSettings) << QStringLiteral("canceled delete");
        return false;
    }
    QZ_LOG(lcAppSettings) << QStringLiteral("deleted Watermark named %1").arg(name);
    deleteWatermarks({index});
    return true;
}

void wmkImportExport::deleteWatermark()
{
    const qz::WatermarkListController *list = controller();
    if (!list)
        return;
    QList<qsizetype> selected = list->selectionIndexes();
    // From the highest index down, so that a removal leaves the indexes still to come in place.
    std::sort(selected.begin(), selected.end(), std::greater<>());
    // Each watermark is asked about separately, and cancelling one does not keep the rest from
    // being asked about.
    for (const qsizetype index : selected)
        deleteWatermarkCheckReadOnly(index);
}

QString wmkImportExport::mergeWatermarks()
{
    qz::WatermarkListController *list = controller();
    if (!list)
        return QString();
    // With no watermark or several selected, the identifier that currentSettings() supplies is
    // kept and returned.
    QVariantMap merged = QuazelGBSettings::currentSettings();
    // One selected watermark comes back as a copy of itself: a second entry needs an identifier of
    // its own, or lookups by identifier would find the first one only.
    if (list->selectionIndexes().size() == 1)
        merged.insert(kWmkDocID, wmkFormatUtils::copyUIDString());
    list->addObject(merged);
    return merged.value(kWmkDocID).toString();
}

// Only the items are taken over, under a new header; flags such as read only are not copied from
// the original. "Sunset" becomes "Sunset Copy".
QString wmkImportExport::duplicateWatermark(qsizetype index)
{
    qz::WatermarkListController *list = controller();
    if (!list)
        return QString();
    const std::optional<QVariantMap> original = arrangedAt(*list, index, "duplicateWatermark");
    if (!original)
        return QString();

    const QString identifier = wmkFormatUtils::copyUIDString();
    QVariantMap duplicate = wmkFormatUtils::makeWmkHeader(identifier, QStringLiteral("%1 Copy").arg(nameOf(*original)));
    duplicate.insert(kWmkDocItems, original->value(kWmkDocItems).toList());
    list->addObject(duplicate);
    // The new entry is looked up by identifier, since its place among the shown ones depends on
    // the list's arrangement.
    selectAlone(*list, identifier);
    return identifier;
}

// Counts the shown watermarks, so the result is the upper bound for the indexes the other
// operations accept, and not the size of the whole list.
qsizetype wmkImportExport::getWatermarkCnt()
{
    const qz::WatermarkListController *list = controller();
    return list ? list->arrangedObjects().size() : 0;
}

QVariantMap wmkImportExport::getWatermarkAt(qsizetype index)
{
    const qz::WatermarkListController *list = controller();
    if (!list)
        return QVariantMap();
    // An empty map stands both for a missing list and for an index out of range.
    return arrangedAt(*list, index, "getWatermarkAt").value_or(QVariantMap());
}

QVariantList wmkImportExport::getSharedWatermarks()
{
    QVariantList shared;
    if (const qz::WatermarkListController *list = controller()) {
        // Goes through the shown watermarks only, so a shared one that the filter hides is left
        // out.
        for (const QVariant &entry : list->arrangedObjects()) {
            const QVariant flag = entry.toMap().value(kWmkDocShared);
            // The flag may be stored as a boolean or as a number. True and 1 count as shared, and
            // so does the text "1"; 2, false and a missing flag do not.
            const bool isShared = flag.typeId() == QMetaType::Bool ? flag.toBool() : (flag.isValid() && flag.toLongLong() == 1);
            if (isShared)
                shared.append(entry);
        }
    }
    QZ_LOG_IF(qz::DebugGeneral, lcAppSettings) << QStringLiteral("wmk shared %1").arg(shared.size());
    return shared;
}

} // namespace qz
