// Preference storage of QuazelGBSettings: the top-level keys, the group dictionaries, the upgrade
// markers, loading over the defaults and the repairs after a load.
//
// Writes happen only on the explicit write operations and only after the preferences were loaded in
// this process, so that a process that never loaded them (a test, a tool, the preview plug-in) cannot
// store defaults or an empty watermark list over the user's file.

#include "engine/settings/QuazelGBSettings.h"

#include "engine/settings/PSTemplates.h"
#include "engine/settings/PrefsKeys.h"
#include "engine/settings/QuazelGBSettings_p.h"
#include "engine/settings/SettingsLog.h"
#include "platform/plist/PreferenceStore.h"

#include <QMutexLocker>

#include <charconv>

namespace qz {

using qz::settings::describe;

namespace {

// Members of a group written as the empty text when they have no value.
const QStringList &textKeysNeverLeftOut()
{
    // These names are matched against dictionary keys in validatePrefsDict, so they must equal the
    // setting names exactly. A group member missing from this list simply disappears from the
    // stored dictionary when it has no value.
    static const QStringList keys{QStringLiteral("renameExt"), QStringLiteral("renameSuffix"),
                                  QStringLiteral("renamePrefix"), QStringLiteral("renamePattern"),
                                  QStringLiteral("thumbnailsExtension")};
    return keys;
}

// Top-level numbers read back when absent (all others read back as 0 or NO).
QVariant absentTopLevelValue(const QString &key)
{
    // readTopLevelKeys uses these values both for a key that is absent and for one whose stored
    // value was rejected. Without the special cases a missing renameCounterStart would read back
    // as 0 instead of 1, and a missing sharpenIntensity as 0 instead of 0.5.
    if (key == QLatin1String("renameCounterStart"))
        return qint64(1);
    if (key == QLatin1String("sharpenPixels"))
        return qint64(5);
    if (key == QLatin1String("sharpenIntensity"))
        return 0.5;
    return qint64(0);
}

// A float written as the real that reads as the same shortest text ("0.2", not 0.200000003).
double storedReal(float value)
{
    // Widening 0.2f directly gives a double near 0.200000003. Writing the float as its shortest
    // round-trip text "0.2" and parsing that text as a double gives 0.2 itself.
    char text[48];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // Starting from the widened value means the function still returns a usable number if the
    // parse stores nothing.
    double result = value;
    // to_chars writes no terminating zero, so the end of the text has to come from written.ptr and
    // not from the size of the buffer.
    std::from_chars(text, written.ptr, result);
    return result;
}

// Converts a value from m_values into the form handed to the store. Whole numbers all become
// signed 64-bit numbers, floats become doubles through storedReal, and texts and lists pass
// through unchanged.
QVariant storedForm(const QuazelGBSettings::SettingSpec &spec, const QVariant &value)
{
    // A setting without a value stays invalid here. Converting it would turn "not set" into 0 or
    // false, and validatePrefsDict could no longer tell which members to leave out.
    if (!value.isValid())
        return QVariant();
    using Type = QuazelGBSettings::SettingType;
    switch (spec.type) {
    case Type::Flag:
        return value.toBool();
    case Type::Int16:
    case Type::Int32:
    case Type::Int64:
        return value.toLongLong();
    case Type::UInt32:
    case Type::UInt64:
        // Every UInt32 value fits into the signed 64-bit form, for example 4294967295 stays
        // 4294967295.
        return static_cast<qint64>(value.toULongLong());
    case Type::Float:
        return storedReal(value.toFloat());
    case Type::Text:
    case Type::TextList:
    case Type::DocumentList:
        return value;
    }
    // Reached only for a type value outside the cases above. The switch has no default, which lets
    // a compiler warn when a new SettingType is not handled.
    return value;
}

// Pairs the key of a stored group with its group bit, so that the loop in loadPrefs can apply the
// groups in a fixed order and still recognise the filtering group for its own log line.
struct StoredGroup {
    QString key;
    QuazelGBSettings::Group group;
};

} // namespace

// ---- Group dictionaries ------------------------------------------------------------------------------

QVariantMap QuazelGBSettings::groupValues(Group group) const
{
    // Collects the members of one group in stored form. Members without a value are included as
    // invalid entries, so the result must go through validatePrefsDict before it is stored.
    QVariantMap values;
    for (int i = 0; i < KeyCount; ++i) {
        // The same index addresses settingSpecs(), m_values and, in readTopLevelKeys, the Key
        // enumeration. Inserting a setting in one of them without the others would pair values
        // with the wrong names.
        const SettingSpec &spec = settingSpecs()[i];
        // The groups field is a bit mask, so one setting may belong to several groups and is then
        // written into each of their dictionaries.
        if (spec.groups & group)
            values.insert(spec.name, storedForm(spec, m_values[i]));
    }
    return values;
}

// Shared body of the group methods below. It logs the raw values first, with unset members still
// visible, and then returns the reduced dictionary. The label and the comment only affect log
// lines, never the stored data.
QVariantMap QuazelGBSettings::groupDictionary(Group group, const QString &logLabel, const QString &comment,
                                              quint32 logBits) const
{
    const QVariantMap values = groupValues(group);
    QZ_LOG_IF(logBits, lcSettings) << QStringLiteral("%1: %2").arg(logLabel, describe(values));
    return validatePrefsDict(values, comment);
}

QVariantMap QuazelGBSettings::filterSettingsValuesDictionary() const
{
    return groupDictionary(GroupFiltering, QStringLiteral("filtering"), QStringLiteral("filtering"), qz::DebugCleanUp);
}

QVariantMap QuazelGBSettings::thumbnailsSettingsValuesDictionary() const
{
    return groupDictionary(GroupThumbnails, QStringLiteral("thumbnails"), QStringLiteral("thumbnails"), qz::DebugCleanUp);
}

QVariantMap QuazelGBSettings::resizingSettingsValuesDictionary() const
{
    return groupDictionary(GroupResizing, QStringLiteral("resizing"), QStringLiteral("resizing"), qz::DebugCleanUp);
}

QVariantMap QuazelGBSettings::savingSettingsValuesDictionary() const
{
    return groupDictionary(GroupSaving, QStringLiteral("saving"), QStringLiteral("FolderSaving"), qz::DebugCleanUp);
}

QVariantMap QuazelGBSettings::renameSettingsValuesDictionary() const
{
    return groupDictionary(GroupRenaming, QStringLiteral("renaming"), QStringLiteral("renaming"), qz::DebugCleanUp);
}

QVariantMap QuazelGBSettings::iptcSettingsValuesDictionary() const
{
    // Passes the metadata bit along with the clean-up bit, unlike the other groups, so this log
    // line is tied to both debug areas.
    return groupDictionary(GroupIptc, QStringLiteral("iptc"), QStringLiteral("iptc"),
                           qz::DebugCleanUp | qz::DebugMetadata);
}

QVariantMap QuazelGBSettings::foldersSettingsValuesDictionary() const
{
    // Builds the dictionary without groupDictionary, so the labelled line with the raw values is
    // not logged here. writePrefs and writePrefsQuazelPro log the raw folder values themselves and
    // then make the same validatePrefsDict call.
    return validatePrefsDict(groupValues(GroupFolders), QStringLiteral("FolderFolders"));
}

// Reduces a group to what may be stored. For example, with thumbnailsWidth 256 and both
// renamePrefix and watchFolder unset, the result holds thumbnailsWidth 256 and renamePrefix as
// emptyStr, while watchFolder is left out.
QVariantMap QuazelGBSettings::validatePrefsDict(const QVariantMap &dictionary, const QString &comment)
{
    if (!comment.isEmpty()) {
        QZ_LOG_IF(qz::DebugCleanUp, lcSettings) << QStringLiteral("validate: %1").arg(comment);
    }
    QVariantMap result;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        if (it.value().isValid()) {
            result.insert(it.key(), it.value());
            continue;
        }
        // The log line below is reached for these text members as well, so "value not set" in the
        // log does not mean that the key is missing from the result.
        if (textKeysNeverLeftOut().contains(it.key()))
            result.insert(it.key(), emptyStr);
        QZ_LOG_IF(qz::DebugCleanUp, lcSettings)
            << QStringLiteral("value not set for key: %1 - %2").arg(it.key(), describe(it.value()));
    }
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings) << QStringLiteral("validatePrefsDict output: %1").arg(describe(result));
    return result;
}

// ---- Writing -------------------------------------------------------------------------------------------

bool QuazelGBSettings::refuseWriteBeforeLoad(const char *operation) const
{
    // Note the sense of the result: true means the caller has to stop. Both load paths set
    // m_prefsLoaded only after the stored values and the watermark list were taken over.
    if (m_prefsLoaded)
        return false;
    QZ_LOG(lcSettings) << QStringLiteral("%1: the preferences were not loaded in this process; nothing written")
                              .arg(QLatin1String(operation));
    return true;
}

// Writes the members of GroupTop directly under their own names. They do not pass through
// validatePrefsDict, so an unset one reaches setValue as an invalid QVariant.
void QuazelGBSettings::writeTopLevelKeys(qz::PreferenceStore &defaults) const
{
    for (int i = 0; i < KeyCount; ++i) {
        const SettingSpec &spec = settingSpecs()[i];
        if (spec.groups & GroupTop)
            defaults.setValue(spec.name, storedForm(spec, m_values[i]));
    }
}

// Writes all settings: top-level keys, the seven group dictionaries and the watermark list,
// followed by one synchronize whose result is returned. On a refusal nothing is touched, and the
// reason goes to error if the caller passed one.
bool QuazelGBSettings::writePrefs(QString *error)
{
    if (refuseWriteBeforeLoad("writePrefs")) {
        if (error)
            *error = QStringLiteral("the preferences were not loaded in this process");
        return false;
    }
    // Done before the lock is taken and before the dictionaries are built, so that the renaming
    // group already sees the filled-in extension.
    if (!hasValue(Key::renameExt))
        setRenameExt(emptyStr);

    // Held until the function returns, so the whole set of keys and the synchronize form one step
    // for other users of this lock. The dictionary builders and writeWMKPrefs take no lock of
    // their own and can be called while it is held.
    QMutexLocker lock(&m_prefsLock);
    qz::PreferenceStore &defaults = qz::PreferenceStore::application();
    writeTopLevelKeys(defaults);
    defaults.setValue(kPrefsFolderThumbnails, thumbnailsSettingsValuesDictionary());
    defaults.setValue(kPrefsFolderResizing, resizingSettingsValuesDictionary());
    defaults.setValue(kPrefsFolderFiltering, filterSettingsValuesDictionary());
    defaults.setValue(kPrefsFolderSaving, savingSettingsValuesDictionary());
    defaults.setValue(kPrefsFolderRenaming, renameSettingsValuesDictionary());
    defaults.setValue(kPrefsFolderIptc, iptcSettingsValuesDictionary());

    const QVariantMap folders = groupValues(GroupFolders);
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings) << QStringLiteral("writingPrefs folders: %1").arg(describe(folders));
    defaults.setValue(kPrefsFolderFolders, validatePrefsDict(folders, QStringLiteral("FolderFolders")));

    // Has to come before synchronize, otherwise the change to the watermark list would miss this
    // save.
    writeWMKPrefs(defaults);
    return defaults.synchronize(error);
}

bool QuazelGBSettings::writePrefsAndSync()
{
    const bool written = writePrefs();
    // Runs even when writePrefs refused or failed, because its result is kept in a variable and
    // not joined with && in one expression. The method reports success only if both steps
    // succeeded.
    const bool synchronized = qz::PreferenceStore::application().synchronize();
    return written && synchronized;
}

// Has its own check for loaded preferences because it can also be called without writePrefs. It
// neither locks nor synchronizes; writePrefs does both around it.
void QuazelGBSettings::writeWMKPrefs(qz::PreferenceStore &defaults)
{
    if (refuseWriteBeforeLoad("writeWMKPrefs"))
        return;
    // A list that was never set removes the stored key, while a list that is set but empty is
    // stored as an empty list. The check at the top matters most here: without it, a process that
    // never loaded would delete the user's watermarks.
    if (!hasValue(Key::watermarkTemplateList)) {
        defaults.remove(kPrefsWatermarkTemplateList);
        return;
    }
    const QVariantList stored = makeMutableOSXTemplateList(watermarkTemplateList());
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings)
        << QStringLiteral("\n\n--- saving %1 watermarks ---\n\n").arg(static_cast<quint16>(stored.size()));
    defaults.setValue(kPrefsWatermarkTemplateList, stored);
}

// ---- Loading -------------------------------------------------------------------------------------------

void QuazelGBSettings::applyGroup(const QString &groupKey, const QVariant &group)
{
    // A group of the wrong type is logged and ignored as a whole, so its settings keep the values
    // they had. Callers test for a missing group first, since an invalid QVariant would also end
    // up here and be logged as an error.
    if (group.typeId() != QMetaType::QVariantMap) {
        QZ_LOG(lcSettings) << QStringLiteral("Exception: Name: %1, Reason: %2")
                                  .arg(QStringLiteral("InvalidGroup"),
                                       QStringLiteral("the stored %1 is no dictionary").arg(groupKey));
        return;
    }
    const QVariantMap members = group.toMap();
    // Members are applied one by one through applyStoredValue, in the key order of the map. A
    // failure affects only its own member, and members absent from the stored map are not reset.
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        QString errorName;
        QString reason;
        if (!applyStoredValue(it.key(), it.value(), &errorName, &reason))
            QZ_LOG(lcSettings) << QStringLiteral("Exception: Name: %1, Reason: %2").arg(errorName, reason);
    }
}

// Leaves every top-level setting with a defined value: the stored one if it is accepted, otherwise
// the fallback from absentTopLevelValue. A missing key therefore overwrites whatever was in
// memory, unlike a missing group member.
void QuazelGBSettings::readTopLevelKeys(qz::PreferenceStore &defaults)
{
    for (int i = 0; i < KeyCount; ++i) {
        const SettingSpec &spec = settingSpecs()[i];
        if (!(spec.groups & GroupTop))
            continue;
        if (defaults.contains(spec.name)) {
            QString errorName;
            QString reason;
            if (applyStoredValue(spec.name, defaults.value(spec.name), &errorName, &reason))
                continue;
            QZ_LOG(lcSettings) << QStringLiteral("Exception: Name: %1, Reason: %2").arg(errorName, reason);
        }
        // The result of coerce is dereferenced without a test, so each top-level key needs a
        // fallback that its type accepts. A new key for which the number 0 does not fit needs its
        // own case in absentTopLevelValue.
        assign(static_cast<Key>(i), *qz::settings::coerce(spec.type, absentTopLevelValue(spec.name), nullptr));
    }
}

// Reads the store again and then runs the full load. A failed read does not stop the load, because
// the fallbacks, the marker steps and the repairs are needed in that case too.
void QuazelGBSettings::loadPrefs()
{
    qz::PreferenceStore &defaults = qz::PreferenceStore::application();
    // A file replaced from outside the process is seen. An unreadable one was logged by the store
    // and reads as empty, so every setting keeps its default.
    if (!defaults.load())
        QZ_LOG(lcSettings) << QStringLiteral("loadPrefs: the stored preferences are unreadable; defaults are used");
    loadPrefs(defaults);
}

// The order matters: fallbacks and first-run defaults come first, stored groups replace them,
// validateReadPrefs repairs the result, then the watermark list is read, and only then may the
// sample upgrade write.
void QuazelGBSettings::loadPrefs(qz::PreferenceStore &defaults)
{
    {
        // The inner block releases the lock before the rest of the load. The sample upgrade
        // further down calls writePrefs, which takes the same lock.
        QMutexLocker lock(&m_prefsLock);
        if (!defaults.contains(kPrefsMarkerV200)) {
            QZ_LOG(lcSettings) << QStringLiteral("reset table column and layout in draw.");
            dropTableLayout(defaults);
        }
    }
    setRenameExt(QStringLiteral("jpg"));   // the stored "renaming" group replaces it
    readTopLevelKeys(defaults);

    // Markers are tested by presence, not by value, which is why storing false is enough to mark a
    // step as done. If either of the two is missing, the step runs and sets both.
    if (!defaults.contains(kPrefsMarkerV117) || !defaults.contains(kPrefsMarkerFirstTime)) {
        QZ_LOG(lcSettings) << QStringLiteral("First time run - setting defaults or Upgrading to Progressive JPEG");
        // Set before the groups are applied, so a stored group member that loads below still wins
        // over these defaults.
        setImageFormat(jpegStr);
        defaults.setValue(kPrefsMarkerV117, false);
        defaults.setValue(kPrefsMarkerFirstTime, false);
        setDefaultsUp();
    }

    // Each stored member is applied on its own: one that names no setting, or holds a value that does
    // not fit, is logged and skipped, and every other stored value still loads.
    const std::array<StoredGroup, 6> groups{{{kPrefsFolderFiltering, GroupFiltering},
                                             {kPrefsFolderThumbnails, GroupThumbnails},
                                             {kPrefsFolderResizing, GroupResizing},
                                             {kPrefsFolderFolders, GroupFolders},
                                             {kPrefsFolderSaving, GroupSaving},
                                             {kPrefsFolderRenaming, GroupRenaming}}};
    for (const StoredGroup &group : groups) {
        const QVariant stored = defaults.value(group.key);
        // A group that is not stored leaves its settings as they are; validateReadPrefs later
        // fills the gaps it knows about.
        if (stored.isValid())
            applyGroup(group.key, stored);
        if (group.group == GroupFiltering) {
            QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugFilterTiming, lcSettings)
                << QStringLiteral("Loaded filtering %1").arg(describe(stored));
        } else {
            QZ_LOG_IF(qz::DebugImportPrefs, lcSettings) << QStringLiteral("%1 %2").arg(group.key, describe(stored));
        }
    }

    const QVariant iptc = defaults.value(kPrefsFolderIptc);
    if (iptc.typeId() == QMetaType::QVariantMap) {
        QVariantMap members = iptc.toMap();
        // The data set entry is taken out of a copy before the group is applied, so it never
        // reaches applyStoredValue. The log line below still shows the complete stored dictionary.
        members.remove(kPrefsIptcDataSet);
        applyGroup(kPrefsFolderIptc, members);
        QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugMetadata, lcSettings)
            << QStringLiteral("iptc %1").arg(describe(iptc));
    } else if (iptc.isValid()) {
        // The value is valid but not a dictionary, so this call changes nothing and only has
        // applyGroup log the problem.
        applyGroup(kPrefsFolderIptc, iptc);
    } else {
        QZ_LOG_IF(qz::DebugImportPrefs, lcSettings) << QStringLiteral("set default iptc");
    }

    validateReadPrefs();

    // The watermark list is read before the sample upgrade, so that the upgrade adds the demo
    // watermarks to the stored list and its write keeps that list.
    loadWmksList(defaults.values());
    // Must be set before runSampleUpgrade, because writePrefs refuses to write while it is false,
    // and after loadWmksList, because a write allowed earlier could remove the stored watermark
    // list.
    m_prefsLoaded = true;

    if (!defaults.contains(kPrefsMarkerV129))
        runSampleUpgrade(defaults);

    QZ_LOG_IF(qz::DebugImportPrefs, lcSettings) << QStringLiteral("loadPrefs - current settings: %1").arg(description());
}

// Runs once per store, guarded by the marker that loadPrefs tests. It needs the groups and the
// watermark list already loaded, since it ends by writing all settings back.
void QuazelGBSettings::runSampleUpgrade(qz::PreferenceStore &defaults)
{
    QZ_LOG(lcSettings) << QStringLiteral("New Samples Installed & Upgrading to latest demo watermarks");
    // Set before writePrefs so that the marker is part of the same synchronize as the upgraded
    // settings.
    defaults.setValue(kPrefsMarkerV129, false);
    // The groups have been applied by now, so this replaces a stored image format as well, unlike
    // the same call in the first-run step of loadPrefs.
    setImageFormat(jpegStr);
    PSTemplates::extraSampleGraphics();
    PSTemplates::extraBSVGGraphics();
    doScanForDemos();
    addDefaultWatermarksIfListHoldsAny();
    if (!writePrefs())
        QZ_LOG(lcSettings) << QStringLiteral("runSampleUpgrade: the upgraded settings could not be saved");
}

// Fills in values that are missing after a load. For the sizes, the resolution and the qualities 0
// counts as missing, so a stored thumbnailsWidth of 0 becomes 256 and an imageQuality of 0 becomes
// 85.
void QuazelGBSettings::validateReadPrefs()
{
    if (thumbnailsQuality() == 0.0f)
        setThumbnailsQuality(65.0f);
    if (thumbnailsHeight() == 0)
        setThumbnailsHeight(256);
    if (thumbnailsWidth() == 0)
        setThumbnailsWidth(256);
    if (!hasValue(Key::thumbnailsFormat))
        setThumbnailsFormat(jpegStr);
    if (!hasValue(Key::thumbnailsExtension))
        setThumbnailsExtension(emptyStr);
    if (!hasValue(Key::thumbnailsFolder))
        setThumbnailsFolder(emptyStr);

    // Reads the raw value instead of calling renamePattern(), because the check needs the stored
    // type. Anything but a string list, including no value, is replaced by the default pattern.
    const QVariant pattern = value(Key::renamePattern);
    if (pattern.typeId() != QMetaType::QStringList) {
        QZ_LOG(lcSettings) << QStringLiteral("validating failed - setting defaults. (%1)")
                                  .arg(pattern.isValid() ? QString::fromLatin1(pattern.typeName()) : QString());
        setRenamePattern(defaultRenamePattern());
    }
    if (!hasValue(Key::renamePrefix))
        setRenamePrefix(emptyStr);
    if (!hasValue(Key::renameSuffix))
        setRenameSuffix(emptyStr);
    if (resampleDPI() == 0)
        setResampleDPI(72);
    if (resizingHeight() == 0)
        setResizingHeight(768);
    if (resizingWidth() == 0)
        setResizingWidth(1024);
    if (!hasValue(Key::filterFileNameText))
        setFilterFileNameText(QStringLiteral("DSC"));
    if (!hasValue(Key::filterKeywordsValues))
        setFilterKeywordsValues(QStringLiteral("People, Portrait"));
    if (!hasValue(Key::filterCommentsValues))
        setFilterCommentsValues(emptyStr);
    if (imageQuality() == 0.0f)
        setImageQuality(85.0f);
    // The extension is set together with the format, so an extension loaded for some other format
    // does not stay next to the new JPEG format.
    if (!hasValue(Key::imageFormat)) {
        setImageFormat(jpegStr);
        setRenameExt(QStringLiteral("jpg"));
    }
    // Gives the setting an empty list as its value. isProcessingEnabled tests only whether a value
    // exists, so it would refuse every run if this stayed unset.
    if (!hasValue(Key::inputFolderList))
        assignSilently(Key::inputFolderList, QVariant(QStringList()));
    if (!hasValue(Key::watchFolder))
        setWatchFolder(emptyStr);
    if (!hasValue(Key::renameExt))
        setRenameExt(fileFormatTypeExt());
    // Tests for a whole list entry, not for part of a text, and runs after the type repair above
    // so that it sees a real list. A pattern of "IMG" and "_1" becomes "IMG", "_1", "." and "File
    // Ext.".
    if (!renamePattern().contains(QStringLiteral("File Ext."))) {
        QZ_LOG(lcSettings) << QStringLiteral("adding missing File Ext tag.");
        setRenamePattern(renamePattern() << QStringLiteral(".") << QStringLiteral("File Ext."));
    }
}

// ---- Direct domain operations --------------------------------------------------------------------------

void QuazelGBSettings::loadPrefsQuazelPro()
{
    // A shorter load than loadPrefs: from the top-level keys it takes only debugLevel, then the
    // watermark list and the seven groups. It tests no upgrade markers and writes nothing.
    qz::PreferenceStore &domain = qz::PreferenceStore::application();
    if (!domain.load())
        QZ_LOG(lcSettings) << QStringLiteral("loadPrefsQuazelPro: the stored preferences are unreadable; defaults are used");
    // A missing key gives an invalid QVariant, which toLongLong turns into 0.
    setDebugLevel(static_cast<qint32>(domain.value(QStringLiteral("debugLevel")).toLongLong()));

    if (domain.contains(kPrefsWatermarkTemplateList)) {
        setValue(kPrefsWatermarkTemplateList, domain.value(kPrefsWatermarkTemplateList));
        validateWatermarkList();
    }
    QZ_LOG(lcSettings) << QStringLiteral("loadPrefsQuazelPro 2");

    for (const QString &key : {kPrefsFolderThumbnails, kPrefsFolderFiltering, kPrefsFolderResizing,
                               kPrefsFolderFolders, kPrefsFolderSaving, kPrefsFolderRenaming, kPrefsFolderIptc}) {
        // A group that is not stored is passed over, so its settings keep their current values
        // until validateReadPrefs looks at them.
        if (!domain.contains(key))
            continue;
        applyGroup(key, domain.value(key));
        QZ_LOG_IF(qz::DebugImportPrefs, lcSettings) << QStringLiteral("%1 %2").arg(key, describe(domain.value(key)));
    }
    validateReadPrefs();
    m_prefsLoaded = true;
}

// Writes only the seven group dictionaries and then synchronizes. Top-level keys and the stored
// watermark list keep what the store already holds, unlike in writePrefs.
bool QuazelGBSettings::writePrefsQuazelPro()
{
    if (refuseWriteBeforeLoad("writePrefsQuazelPro"))
        return false;
    QMutexLocker lock(&m_prefsLock);
    QZ_LOG_IF(qz::DebugGeneral, lcSettings) << QStringLiteral("writePrefsQuazelPro settings");
    // Must come before renameSettingsValuesDictionary is called below, so that the stored group
    // contains the filled-in extension.
    if (!hasValue(Key::renameExt)) {
        setRenameExt(emptyStr);
        QZ_LOG(lcSettings) << QStringLiteral("writePrefsQuazelPro - renameExt");
    }
    qz::PreferenceStore &domain = qz::PreferenceStore::application();
    domain.setValue(kPrefsFolderThumbnails, thumbnailsSettingsValuesDictionary());
    QZ_LOG_IF(qz::DebugGeneral, lcSettings) << QStringLiteral("writePrefsQuazelPro resizingSettingsValuesDictionary");
    domain.setValue(kPrefsFolderResizing, resizingSettingsValuesDictionary());
    QZ_LOG_IF(qz::DebugGeneral, lcSettings) << QStringLiteral("writePrefsQuazelPro filterSettingsValuesDictionary");
    domain.setValue(kPrefsFolderFiltering, filterSettingsValuesDictionary());
    QZ_LOG_IF(qz::DebugGeneral, lcSettings) << QStringLiteral("writePrefsQuazelPro renameSettingsValuesDictionary");
    domain.setValue(kPrefsFolderRenaming, renameSettingsValuesDictionary());
    QZ_LOG_IF(qz::DebugGeneral, lcSettings) << QStringLiteral("writePrefsQuazelPro savingSettingsValuesDictionary");
    domain.setValue(kPrefsFolderSaving, savingSettingsValuesDictionary());
    QZ_LOG_IF(qz::DebugGeneral, lcSettings) << QStringLiteral("writePrefsQuazelPro iptcSettingsValuesDictionary");
    domain.setValue(kPrefsFolderIptc, iptcSettingsValuesDictionary());

    const QVariantMap folders = groupValues(GroupFolders);
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings) << QStringLiteral("folders: %1").arg(describe(folders));
    domain.setValue(kPrefsFolderFolders, validatePrefsDict(folders, QStringLiteral("FolderFolders")));
    return domain.synchronize();
}

} // namespace qz
