// The selection of the watermark list: remembering it across launches, naming it, composing the
// watermark of a run from it, and finding a watermark by its identifier.

#include "engine/settings/QuazelGBSettings.h"

#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/OutputFormatNames.h"
#include "engine/settings/PrefsKeys.h"
#include "engine/settings/QuazelGBSettings_p.h"
#include "engine/settings/SettingsLog.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkListController.h"
#include "engine/settings/wmkFormatUtils.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/ui/UserInteraction.h"

namespace qz {

namespace {

const QString kNameSeparator = QStringLiteral(", ");

// A document without items, or with something else under that key, gives an empty list.
QVariantList itemsOf(const QVariantMap &document)
{
    return document.value(kWmkDocItems).toList();
}

// Works for documents and items alike, since both keep their kind under the same key. A missing
// kind reads as 0.
qint64 kindOf(const QVariantMap &dictionary)
{
    return dictionary.value(kWmkDocWatermarkType).toLongLong();
}

// The kind a document stands for: the kind stored at document level by older writers, else the
// kind of its only item. Documents that passed the load-side clean-up keep their kind in their
// items only, so a single hidden-text or photo-tags watermark is recognised by its item.
qint64 documentKind(const QVariantMap &document)
{
    // The stored kind wins even when the items say otherwise. Without it, a document with no items
    // or with several has no single kind and gives 0.
    if (document.contains(kWmkDocWatermarkType))
        return kindOf(document);
    const QVariantList items = itemsOf(document);
    if (items.size() == 1)
        return kindOf(items.first().toMap());
    return 0;
}

// Goes by the presence of a key, so a tag with an empty value counts as well.
bool holdsPhotoTags(const QVariantMap &item)
{
    return item.contains(kAuthorTag_iOSMetaData) || item.contains(kCopyrightTag_iOSMetaData)
        || item.contains(kCommentTag_iOSMetaData) || item.contains(kKeywordTag_iOSMetaData);
}

// Appends the document's name to a joined name; a document without a name adds nothing.
void appendName(QString &joined, bool &first, const QVariantMap &document)
{
    const QVariant name = document.value(kWmkDocName);
    if (name.typeId() != QMetaType::QString)
        return;
    // The flag is used instead of testing joined for emptiness, so an empty first name still
    // counts as one: "A" and "B" give "A, B", while "" and "B" give ", B".
    if (!first)
        joined += kNameSeparator;
    joined += name.toString();
    first = false;
}

// Returns the first match, so with duplicate identifiers the later documents are not found. An
// identifier that is not stored as a string is passed over.
qsizetype indexOfIdentifier(const QVariantList &documents, const QString &identifier)
{
    for (qsizetype index = 0; index < documents.size(); ++index) {
        const QVariant stored = documents.at(index).toMap().value(kWmkDocID);
        if (stored.typeId() == QMetaType::QString && stored.toString() == identifier)
            return index;
    }
    return qz::kWatermarkNotFound;
}

} // namespace

// Replaces the remembered selection as a whole: an empty selection stores an empty list, and
// documents without an identifier are left out.
void QuazelGBSettings::saveUIDofSelectedWmks(const QVariantList &documents)
{
    QVariantList identifiers;
    for (const QVariant &document : documents) {
        const QVariant identifier = document.toMap().value(kWmkDocID);
        if (identifier.isValid())
            identifiers.append(identifier);
    }
    qz::PreferenceStore::application().setValue(kPrefsCurrentWatermark, identifiers);
}

QStringList QuazelGBSettings::getSavedUIDofSelectedWmks()
{
    const QVariant stored = qz::PreferenceStore::application().value(kPrefsCurrentWatermark);
    QStringList identifiers;
    switch (stored.typeId()) {
    case QMetaType::QString:
        identifiers.append(stored.toString());
        break;
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        // toList also converts a QStringList, so both list types share this branch. Entries of
        // other types go through toString, which gives an empty string where no conversion exists.
        for (const QVariant &identifier : stored.toList())
            identifiers.append(identifier.toString());
        break;
    default:
        // Nothing stored is the normal case before the first save and passes without a log line.
        if (stored.isValid()) {
            QZ_LOG(lcSettings) << QStringLiteral("Unknown item %1 (%2)")
                                      .arg(qz::settings::describe(stored), QLatin1String(stored.typeName()));
        }
        break;
    }
    return identifiers;
}

QVariantList QuazelGBSettings::selectedObjectsList()
{
    const qz::WatermarkListController *controller = qz::ApplicationObjects::myWatermarksArrayCtrl();
    // Without a controller the result looks the same as an empty selection, so currentSettings
    // composes an empty watermark in both cases.
    return controller ? controller->selectedObjects() : QVariantList();
}

QString QuazelGBSettings::selectionNames() const
{
    const qz::WatermarkListController *controller = qz::ApplicationObjects::myWatermarksArrayCtrl();
    if (!controller) {
        QZ_LOG(lcSettings) << QStringLiteral("no selection Name");
        return emptyStr;
    }

    QString names = emptyStr;
    bool first = true;
    int photoTags = 0;
    int hiddenText = 0;
    for (const QVariant &entry : controller->selectedObjects()) {
        const QVariantMap document = entry.toMap();
        const QVariantList items = itemsOf(document);
        // With fewer than two items the kind decides, including one stored at document level. With
        // more, each item is looked at separately below.
        if (items.size() < 2) {
            const qint64 kind = documentKind(document);
            if (kind == WatermarkTypePhotoTags)
                ++photoTags;
            else if (kind == WatermarkTypeHiddenText)
                ++hiddenText;
        } else {
            for (const QVariant &itemEntry : items) {
                const QVariantMap item = itemEntry.toMap();
                // Two independent tests: one item that holds tag keys and has the hidden-text kind
                // raises both counters.
                if (holdsPhotoTags(item))
                    ++photoTags;
                if (kindOf(item) == WatermarkTypeHiddenText)
                    ++hiddenText;
            }
        }
        // The counters run over the whole selection and already include this document. For
        // photo-tags documents A and B, A leaves the count at 1 and is named, B raises it to 2 and
        // is not.
        if (photoTags <= 1 && hiddenText <= 1)
            appendName(names, first, document);
    }

    if (photoTags >= 2) {
        qz::ui::beep();
        QZ_LOG(lcSettings) << QString::asprintf("found %d metaData, 1st used", photoTags);
    }
    if (hiddenText >= 2) {
        qz::ui::beep();
        QZ_LOG(lcSettings) << QString::asprintf("found %d hiddenText, 1st used", hiddenText);
    }
    return names;
}

// A single selected document is returned unchanged, with its own identifier and name. Otherwise a
// new document is composed under an identifier from copyUIDString; with no selection its items and
// name are empty.
QVariantMap QuazelGBSettings::currentSettings()
{
    const QVariantList selected = selectedObjectsList();
    if (selected.size() == 1)
        return selected.first().toMap();

    // None, or several merged into one: a second hidden-text or photo-tags watermark is left out.
    QVariantList items;
    QString name = emptyStr;
    bool first = true;
    int hiddenText = 0;
    int photoTags = 0;
    for (const QVariant &entry : selected) {
        const QVariantMap document = entry.toMap();
        const qint64 kind = documentKind(document);
        // The counter rises only for a matching kind, because && stops early. The first such
        // document makes it 1 and is kept; the second makes it 2 and is skipped before its items
        // or name are added. A document of several items without a stored kind has kind 0 and is
        // merged whole.
        if (kind == WatermarkTypeHiddenText && ++hiddenText > 1)
            continue;
        if (kind == WatermarkTypePhotoTags && ++photoTags > 1)
            continue;
        items += itemsOf(document);
        appendName(name, first, document);
    }
    QVariantMap composed = wmkFormatUtils::makeWmkHeader(wmkFormatUtils::copyUIDString(), name);
    // Inserted after the header is built, so the merged items replace anything the header holds
    // under this key.
    composed.insert(kWmkDocItems, items);
    return composed;
}

// The result is a position in the controller's arranged objects, while findWktListIndex counts in
// the settings' own list. The two orders need not agree, so an index belongs only to the list it
// came from.
qsizetype QuazelGBSettings::findWktIndex(const QString &identifier)
{
    const qz::WatermarkListController *controller = qz::ApplicationObjects::myWatermarksArrayCtrl();
    if (!controller)
        return qz::kNoWatermarkListController;
    // A null QString compares equal to an empty one, so without this test a document with an empty
    // identifier would match.
    if (identifier.isNull())
        return qz::kWatermarkNotFound;
    return indexOfIdentifier(controller->arrangedObjects(), identifier);
}

qsizetype QuazelGBSettings::findWktListIndex(const QString &identifier)
{
    // The controller is only checked for presence here; the search itself runs on the list of the
    // shared settings object. A missing controller is reported before a null identifier.
    if (!qz::ApplicationObjects::myWatermarksArrayCtrl())
        return qz::kNoWatermarkListController;
    if (identifier.isNull())
        return qz::kWatermarkNotFound;
    return indexOfIdentifier(sharedInstance()->watermarkTemplateList(), identifier);
}

} // namespace qz
