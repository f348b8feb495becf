#pragma once

// The one settings object of the process: every user setting of a batch run, the watermark list,
// the built-in defaults, the stored preference groups and the texts derived from the settings.
//
// Each setting is declared once in QuazelGBSettingsTable.h; from that list come a getter named
// after it and a setter (debugLevel() / setDebugLevel()), access by key name (value / setValue, for
// scripting and the cloud merge), the stored group dictionaries and the default operations.
//
// Change notification: valueChanged(key) is emitted for a changed setting and for every derived
// property that depends on it (directly or through another derived property), each once per change.
// notifier(key) answers an object whose changed() signal fires for that one key, for code (and
// QSignalSpy) that watches a single property.
//
// The object belongs to the main thread. Background threads read only the diagnostic bits, through
// qz::debugLevel(), which setDebugLevel keeps current.

#include "engine/settings/OutputFormatNames.h"
#include "engine/settings/QuazelGBSettingsCleanup.h"
#include "engine/settings/QuazelGBSettingsFonts.h"
#include "engine/settings/QuazelGBSettingsTable.h"
#include "engine/settings/V3PrefsImport.h"
#include "engine/settings/V3WatermarkSets.h"

#include <QHash>
#include <QObject>
#include <QRecursiveMutex>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <numbers>

namespace qz {
class PreferenceStore;
}

namespace qz::settings {

enum class SettingType { Flag, Int16, Int32, Int64, UInt32, UInt64, Float, Text, TextList, DocumentList };

template<SettingType T> struct Cpp;
template<> struct Cpp<SettingType::Flag> { using type = bool; };
template<> struct Cpp<SettingType::Int16> { using type = qint16; };
template<> struct Cpp<SettingType::Int32> { using type = qint32; };
template<> struct Cpp<SettingType::Int64> { using type = qint64; };
template<> struct Cpp<SettingType::UInt32> { using type = quint32; };
template<> struct Cpp<SettingType::UInt64> { using type = quint64; };
template<> struct Cpp<SettingType::Float> { using type = float; };
template<> struct Cpp<SettingType::Text> { using type = QString; };
template<> struct Cpp<SettingType::TextList> { using type = QStringList; };
template<> struct Cpp<SettingType::DocumentList> { using type = QVariantList; };

template<SettingType T> using CppType = typename Cpp<T>::type;

// A stored value (already of the setting's type, or none) as the accessor's type. A text setting
// with no value answers a null QString; a list stored as a single text answers a one-entry list.
template<SettingType T>
CppType<T> fromVariant(const QVariant &value)
{
    if constexpr (T == SettingType::Flag)
        return value.toBool();
    else if constexpr (T == SettingType::Float)
        return value.toFloat();
    else if constexpr (T == SettingType::Text)
        return value.isValid() ? value.toString() : QString();
    else if constexpr (T == SettingType::TextList)
        return value.typeId() == QMetaType::QString ? QStringList{value.toString()} : value.toStringList();
    else if constexpr (T == SettingType::DocumentList)
        return value.toList();
    else
        return value.value<CppType<T>>();
}

// The accessor's value in stored form. A null QString means "no value".
template<SettingType T>
QVariant toVariant(const CppType<T> &value)
{
    if constexpr (T == SettingType::Text)
        return value.isNull() ? QVariant() : QVariant(value);
    else if constexpr (T == SettingType::TextList || T == SettingType::DocumentList)
        return QVariant(value);
    else
        return QVariant::fromValue(value);
}

} // namespace qz::settings

namespace qz {

// One property's own change signal (see QuazelGBSettings::notifier).
class QuazelSettingsNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// The extra-font operations (enableFonts and the like) come from QuazelGBSettingsFonts, the document
// clean-ups (createCleanupCopyForDefaults and the like) from QuazelGBSettingsCleanup, the
// previous-version import from V3PrefsImport and V3WatermarkSets.
class QuazelGBSettings : public QObject,
                         public QuazelGBSettingsFonts,
                         public QuazelGBSettingsCleanup,
                         public V3WatermarkSets,
                         public V3PrefsImport
{
    Q_OBJECT

public:
    using SettingType = qz::settings::SettingType;

    // Where a setting is stored (bits; a setting may belong to two groups).
    enum Group : quint32 {
        GroupNone = 0,          // not stored
        GroupTop = 0x1,         // top level of the preference domain
        GroupOwnKey = 0x2,      // a key of its own ("watermarkTemplateList")
        GroupFiltering = 0x4,
        GroupThumbnails = 0x8,
        GroupResizing = 0x10,
        GroupFolders = 0x20,
        GroupSaving = 0x40,
        GroupRenaming = 0x80,
        GroupIptc = 0x100,
    };

    // Which default operation sets a setting.
    enum DefaultsBlock {
        DefaultsAsMade,     // none: the setting keeps the value of a new object (0, NO, none)
        DefaultsBasic,      // setDefaultsUp itself
        DefaultsOutput,     // reloadOutputDefaults
        DefaultsResizing,   // reloadResizingDefaults
        DefaultsRename,     // reloadRenameDefaults
        DefaultsThumb,      // reloadThumbDefaults
        DefaultsFilter,     // reloadFilterDefaults
    };

    enum class Key : int {
#define QZ_GB_KEY(name, ...) name,
        QZ_GB_SETTINGS(QZ_GB_KEY)
#undef QZ_GB_KEY
        Count
    };
    static constexpr int KeyCount = static_cast<int>(Key::Count);

    struct SettingSpec {
        QString name;
        SettingType type;
        quint32 groups;           // Group bits
        DefaultsBlock block;
        QVariant builtInDefault;  // of the setting's type; none for "no value"
        bool computedDefault;     // worked out when applied (outputFolder, renameExt)
    };

    // The step that belongs to the application alone: it adds the sample watermark files of the
    // support folders to the list. Without it (the preview plug-in) the demo scan adds nothing.
    struct WatermarkListHooks {
        std::function<void(QuazelGBSettings &)> scanAndAddDemoWatermarks;
    };

    // The process-wide object, made (with the built-in defaults applied) on first use.
    static QuazelGBSettings *sharedInstance();
    // Destroys the shared object without writing anything; the next sharedInstance() makes a new one.
    static void destroySharedInstance();
    ~QuazelGBSettings() override;

    static void setWatermarkListHooks(WatermarkListHooks hooks);
    static const WatermarkListHooks &watermarkListHooks();

    // ---- The settings: one getter and one setter each -------------------------------------------
#define QZ_GB_ACCESSORS(name, setter, type, groups, block, def)                                             \
    qz::settings::CppType<SettingType::type> name() const                                                   \
    {                                                                                                        \
        return qz::settings::fromVariant<SettingType::type>(m_values[static_cast<int>(Key::name)]);         \
    }                                                                                                        \
    void setter(const qz::settings::CppType<SettingType::type> &value)                                     \
    {                                                                                                        \
        assign(Key::name, qz::settings::toVariant<SettingType::type>(value));                               \
    }
    QZ_GB_SETTINGS(QZ_GB_ACCESSORS)
#undef QZ_GB_ACCESSORS

    // ---- Access by key name ------------------------------------------------------------------------
    static const std::array<SettingSpec, KeyCount> &settingSpecs();
    static const SettingSpec *settingSpec(const QString &key);   // null for a key that is no setting
    static QString keyName(Key key);
    static QStringList derivedKeys();
    static bool isDerivedKey(const QString &key);
    // The key and every derived key whose observers a change of it notifies, in notification order.
    static QStringList notifiedKeys(const QString &key);

    // A setting's stored value (none when it has no value), or a derived property's current value;
    // none for an unknown key.
    QVariant value(const QString &key) const;
    QVariant value(Key key) const { return m_values[static_cast<int>(key)]; }
    bool hasValue(Key key) const { return value(key).isValid(); }
    // Sets a setting by name, converting the value to the setting's type (numbers, flags and texts
    // convert among each other; an invalid QVariant means "no value" for texts and lists). Answers
    // false, with a log line, for an unknown or read-only key and for a value that does not fit.
    bool setValue(const QString &key, const QVariant &value);

    // The change signal of one property (a setting or a derived key); null for an unknown key.
    QuazelSettingsNotifier *notifier(const QString &key);

    // ---- Defaults ----------------------------------------------------------------------------------
    // "Prefix", "Counter", ".", "File Name", ".", "File Ext."
    static QStringList defaultRenamePattern();
    void setDefaultsUp();
    void reloadOutputDefaults();
    void reloadResizingDefaults();
    void reloadRenameDefaults();
    void reloadThumbDefaults();
    void reloadFilterDefaults();
    // The user's command that restores the defaults and reinstalls the sample art.
    void reloadDefaults();
    // Restores the output essentials when the loaded watermark list is missing or empty.
    void setDefaultIfNilList();
    // Makes sure the watermark list exists, then has the demo watermarks added to it.
    void doScanForDemos();

    // ---- Preference storage ------------------------------------------------------------------------
    // Re-reads the preference file, then loads the settings and the watermark list over the current
    // values.
    void loadPrefs();
    void loadPrefs(qz::PreferenceStore &defaults);
    // Writes the settings and the watermark list and synchronises the preference file. Refused
    // (false, with a log line) until the preferences were loaded in this process. The reason of a
    // failure, in plain words, goes to error.
    [[nodiscard]] bool writePrefs(QString *error = nullptr);
    [[nodiscard]] bool writePrefsAndSync();
    void writeWMKPrefs(qz::PreferenceStore &defaults);
    // The group dictionaries, ready to store.
    QVariantMap filterSettingsValuesDictionary() const;
    QVariantMap thumbnailsSettingsValuesDictionary() const;
    QVariantMap resizingSettingsValuesDictionary() const;
    QVariantMap savingSettingsValuesDictionary() const;
    QVariantMap renameSettingsValuesDictionary() const;
    QVariantMap iptcSettingsValuesDictionary() const;
    QVariantMap foldersSettingsValuesDictionary() const;
    // A copy without the entries that have no value (an invalid QVariant), except the five text keys
    // of the output name, which get the empty text. The comment names the dictionary in the log.
    static QVariantMap validatePrefsDict(const QVariantMap &dictionary, const QString &comment);
    // Repairs missing or zero settings after a load.
    void validateReadPrefs();
    // Reads and writes the groups directly in the preference domain.
    void loadPrefsQuazelPro();
    [[nodiscard]] bool writePrefsQuazelPro();
    // True once the preferences were loaded in this process.
    bool prefsLoaded() const { return m_prefsLoaded; }
    // The lock that preference loads and writes hold (re-entrant).
    QRecursiveMutex &prefsLock() { return m_prefsLock; }

    // ---- The watermark list (QuazelGBSettingsList*.cpp) ---------------------------------------------
    // The list is watermarkTemplateList; the application's controller (ApplicationObjects) presents
    // it arranged and holds the selection, which is the current watermark.

    // Takes "watermarkTemplateList" of the stored preference values as the list (a stored archive,
    // which is data, and any other value that is no array are ignored), then validateWatermarkList.
    void loadWmksList(const QVariantMap &prefs);
    // Fills a missing or empty list (setDefaultIfNilList); otherwise replaces every document by its
    // load-side clean-up copy. Entries that are no document are dropped with a log line.
    void validateWatermarkList();
    // The list as stored: save-side clean-up copies without an export preview or an HTML summary;
    // the OSX form leaves out "Shared" as well. The list handed in is not changed.
    static QVariantList makeMutableTemplateList(const QVariantList &list);
    static QVariantList makeMutableOSXTemplateList(const QVariantList &list);

    // The identifiers of the documents, remembered as "CurrentWatermark" in the preference domain
    // (written with the next synchronisation of the preferences).
    static void saveUIDofSelectedWmks(const QVariantList &documents);
    // The remembered identifiers; an older single identifier gives a one-entry list.
    static QStringList getSavedUIDofSelectedWmks();
    // The selected documents of the controller in arranged order; empty without a controller.
    static QVariantList selectedObjectsList();
    // The names of the selected watermarks joined by ", "; beeps and logs when more than one
    // photo-tags or hidden-text watermark is selected, naming the selection up to that point.
    QString selectionNames() const;
    // The watermark of a run: a copy of the one selected document, or a new document (new "ID")
    // holding the items of the selected ones in order, with their names joined. Always a copy:
    // changing it changes nothing in the list.
    static QVariantMap currentSettings();
    // The arranged index of the document with the identifier, for selecting it:
    // qz::kWatermarkNotFound for a null identifier or one that no arranged document has,
    // qz::kNoWatermarkListController without a controller.
    static qsizetype findWktIndex(const QString &identifier);
    // The same answers, with the index into the whole list (watermarkTemplateList), whatever the
    // search filter hides: the lookup for code that adds or replaces documents by identifier.
    static qsizetype findWktListIndex(const QString &identifier);

    // ---- Derived values: output formats and summaries ----------------------------------------------
    // The type identifier and file extension of a format name (a null name is JPEG without an
    // extension); the extension is lower-cased while renameLowercaseExt is on.
    static QString fileFormatUTType(const QString &formatName);
    QString fileFormatTypeExt(const QString &formatName) const;
    // The format names the table knows, in its order (each matched exactly).
    static QStringList outputFormatNames();
    QString fileFormatUTType() const { return fileFormatUTType(imageFormat()); }
    QString fileFormatTypeExt() const { return fileFormatTypeExt(imageFormat()); }
    bool isThumbQualityEnabled() const;
    bool isQualityEnabled() const;
    bool isJPEGEnabled() const;
    QString exampleFileName() const;
    bool isProcessingEnabled() const;
    // Appenders.
    void resizeDescription(QString &text) const;
    void metaDataOptionDescription(QString &text) const;
    void filterOnSizeDescription(QString &text) const;
    void filterFormatDescription(QString &text) const;
    static void removeTrailingComma(QString &text);
    QString apertureWatermarkDescription() const;
    // mode 0: the main window; otherwise an export (1 the photo library, 2 the photo editor).
    QString startProcessingMsg(qint64 mode) const;
    QString startProcessingMsg() const { return startProcessingMsg(0); }
    QString startProcessingMsgiPhoto() const { return startProcessingMsg(1); }
    QString startProcessingMsgAperture() const { return startProcessingMsg(2); }
    QString filterDescription(const QString &linePrefix) const;
    QString filterDescription() const { return filterDescription(emptyStr); }
    // Empty when the filter settings are consistent.
    QString isFilteringFormatError() const;
    bool isFilteringOK() const;
    QString outputFolderDescription() const;
    QString description() const;

signals:
    void valueChanged(const QString &key);

private:
    explicit QuazelGBSettings(QObject *parent = nullptr);

    void assign(Key key, const QVariant &value);
    void assignSilently(Key key, const QVariant &value);
    void emitChanged(Key key);
    // Loading: sets one stored value by name; false with a reason for an unknown key or a value
    // that does not fit the setting.
    bool applyStoredValue(const QString &key, const QVariant &value, QString *errorName, QString *reason);
    // Applies the members of a stored group one by one, skipping (and logging) the ones that fail.
    void applyGroup(const QString &groupKey, const QVariant &group);
    void applyDefaults(DefaultsBlock block);
    QVariant computedDefault(Key key) const;
    QVariantMap groupValues(Group group) const;
    QVariantMap groupDictionary(Group group, const QString &logLabel, const QString &comment, quint32 logBits) const;
    void readTopLevelKeys(qz::PreferenceStore &defaults);
    void writeTopLevelKeys(qz::PreferenceStore &defaults) const;
    void dropTableLayout(qz::PreferenceStore &defaults);
    void addDefaultWatermarksIfListHoldsAny();
    void runSampleUpgrade(qz::PreferenceStore &defaults);
    bool refuseWriteBeforeLoad(const char *operation) const;
    QVariant derivedValue(const QString &key) const;

    std::array<QVariant, KeyCount> m_values;
    QHash<QString, QuazelSettingsNotifier *> m_notifiers;
    QRecursiveMutex m_prefsLock;
    bool m_prefsLoaded = false;
};

// Shared by the light-table editor.
inline double DegreesToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

inline double RadiansToDegrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace qz
