// The watermark list of QuazelGBSettings as it comes out of the preferences and goes back in.

#include "engine/settings/QuazelGBSettings.h"

#include "engine/settings/DocumentKeys.h"
#include "engine/settings/PrefsKeys.h"
#include "engine/settings/QuazelGBSettings_p.h"
#include "engine/settings/SettingsLog.h"

namespace qz {

using qz::settings::describe;

namespace {

// The documents of a list; an entry that is no dictionary cannot be a watermark and is dropped.
QList<QVariantMap> documentsOf(const QVariantList &list, const char *operation)
{
    // Keeps the order of the remaining documents. For a list of map, number, map the result holds
    // two documents, and the log names entry 1, counted from 0 in the list as it was passed in.
    QList<QVariantMap> documents;
    documents.reserve(list.size());
    for (qsizetype index = 0; index < list.size(); ++index) {
        const QVariant &entry = list.at(index);
        // The exact type is tested because toMap turns any unsuitable value into an empty map,
        // which would then pass for a document without content.
        if (entry.typeId() == QMetaType::QVariantMap) {
            documents.append(entry.toMap());
            continue;
        }
        QZ_LOG(lcSettings) << QStringLiteral("%1: dropped entry %2 of the watermark list, a %3 is no watermark")
                                  .arg(QLatin1String(operation))
                                  .arg(index)
                                  .arg(entry.isValid() ? QLatin1String(entry.typeName()) : QLatin1String("null"));
    }
    return documents;
}

// Shared by both makeMutable methods, which differ only in whether kWmkDocShared is removed. The
// list passed in stays as it is; each document is replaced by its save-side copy.
QVariantList storedList(const QVariantList &list, bool withoutShared, const char *operation)
{
    QVariantList stored;
    for (const QVariantMap &document : documentsOf(list, operation)) {
        QVariantMap copy = QuazelGBSettings::writeCleanupWatermarkObjects(document);
        if (withoutShared)
            copy.remove(kWmkDocShared);
        // The preview and the HTML summary are taken out in both variants, after the clean-up, so
        // nothing it leaves under these keys reaches the result. Removing an absent key does
        // nothing.
        copy.remove(kWmkEmbeddedPreview);
        copy.remove(kWmkDocEmbeddedHTMLSummary);
        stored.append(copy);
    }
    return stored;
}

} // namespace

void QuazelGBSettings::loadWmksList(const QVariantMap &prefs)
{
    // An absent key gives an invalid QVariant, which enters neither branch: the list already held
    // by the settings stays and is validated below.
    const QVariant stored = prefs.value(kPrefsWatermarkTemplateList);
    if (stored.typeId() == QMetaType::QVariantList) {
        setWatermarkTemplateList(stored.toList());
    } else if (stored.isValid() && stored.typeId() != QMetaType::QByteArray) {
        // An archive of an earlier version (data) is dropped silently; anything else is no list.
        QZ_LOG(lcSettings) << QStringLiteral("loadWmksList: stored watermarkTemplateList of type %1 ignored")
                                  .arg(QLatin1String(stored.typeName()));
    }

    // Runs whatever was stored, so a missing or ignored list still ends in the default setup when
    // the settings hold no usable document.
    validateWatermarkList();

    if (qz::debugOn(qz::DebugImportPrefs)) {
        for (const QVariant &entry : watermarkTemplateList()) {
            const bool isDocument = entry.typeId() == QMetaType::QVariantMap;
            QZ_LOG(lcSettings) << QStringLiteral("tmpList = %1 - %2 - %3")
                                      .arg(QLatin1String(entry.typeName()),
                                           describe(entry.toMap().value(kWmkDocName)))
                                      .arg(isDocument ? 1 : 0);
        }
    }
}

// Ends in one of two ways: without any usable document the defaults are set up, otherwise the list
// is replaced by load-side copies of the documents, without the dropped entries.
void QuazelGBSettings::validateWatermarkList()
{
    const QList<QVariantMap> documents = documentsOf(watermarkTemplateList(), "validateWatermarkList");
    if (documents.isEmpty()) {
        QZ_LOG_IF(qz::DebugImportPrefs, lcSettings) << QStringLiteral("loaded default watermarks");
        // Needed because doScanForDemos replaces only a missing list. With a list holding just a
        // number, that entry would stay, and addDefaultWatermarksIfListHoldsAny would take the
        // list for filled.
        if (hasValue(Key::watermarkTemplateList) && !watermarkTemplateList().isEmpty())
            setWatermarkTemplateList(QVariantList());   // nothing in it was a watermark
        setDefaultIfNilList();
        return;
    }

    QZ_LOG_IF(qz::DebugImportPrefs, lcSettings)
        << QStringLiteral("loadPrefs : watermarkTemplateList : %1").arg(describe(watermarkTemplateList()));
    QVariantList cleaned;
    cleaned.reserve(documents.size());
    for (const QVariantMap &document : documents)
        cleaned.append(createCleanupCopyForDefaults(document));
    // The list is set once, after all documents are cleaned, so no half-cleaned state is stored.
    setWatermarkTemplateList(cleaned);
}

QVariantList QuazelGBSettings::makeMutableTemplateList(const QVariantList &list)
{
    return storedList(list, false, "makeMutableTemplateList");
}

QVariantList QuazelGBSettings::makeMutableOSXTemplateList(const QVariantList &list)
{
    return storedList(list, true, "makeMutableOSXTemplateList");
}

} // namespace qz
