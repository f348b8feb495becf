// Preference storage: the first start, the round trip of every stored setting, the repairs of bad
// stored values, unknown keys, the watermark list, and when the file may be written. Python's
// plistlib reads and writes the file as an outside judge.

#include "engine/settings/PrefsKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace qz;

using qz::test::readPrefsWithPython;
using qz::test::SettingsFixture;
using qz::test::SettingsLog;
using qz::test::strings;
using qz::test::writePrefsWithPython;

namespace {


// Markers of a domain that has been through every upgrade, as JSON members.
const char *const kUpgraded = R"("v2.00": false, "v1.17": false, "1st Time": false, "v1.29": false)";

// A domain that has been through every upgrade, with the given members. Unless it is told to leave
// the list out, it holds a watermark list: an empty list makes loading restore the output essentials.
QByteArray upgradedDomain(const char *members, bool withList = true)
{
    // The markers open the object, so each later part brings its own leading comma. With members
    // `"sepiaSave": true` the result is the four markers, then the stored list, then sepiaSave. A
    // caller that passes its own watermarkTemplateList must set withList to false, or the key
    // would stand twice in the object.
    QByteArray json = "{";
    json += kUpgraded;
    if (withList)
        json += R"(, "watermarkTemplateList": [{"Name": "Stored", "ID": "S"}])";
    // Empty members add nothing, not even the comma, because a comma before the closing brace is
    // not valid JSON.
    if (*members)
        json += QByteArray(", ") + members;
    return json + "}";
}

// A value of the setting's type that differs from the current one.
QVariant differentValue(const QuazelGBSettings::SettingSpec &spec, const QVariant &current)
{
    using Type = QuazelGBSettings::SettingType;
    // There is no default branch, so a compiler that checks enum switches can point here when a
    // setting type is added.
    switch (spec.type) {
    case Type::Flag:
        return !current.toBool();
    case Type::Int16:
    case Type::Int32:
    case Type::Int64:
    case Type::UInt32:
    case Type::UInt64:
        // The shared offset gives a qlonglong for every integer type, and setValue() has to bring
        // it to the setting's own width. From 72 it gives 79. A 16-bit setting whose current value
        // lies within 7 of 32767 would leave its range here.
        return current.toLongLong() + 7;
    case Type::Float:
        return current.toFloat() + 1.5f;
    case Type::Text:
        return QString(QStringLiteral("text of ") + spec.name);
    case Type::TextList:
        // The list ends with "File Ext." because loading adds that tag to a rename pattern that
        // lacks it. Without it renamePattern would come back longer than it was written, and the
        // round trip would fail.
        return QStringList{QStringLiteral("list of ") + spec.name, QStringLiteral("File Ext.")};
    case Type::DocumentList:
        // Two documents rather than one let the round trip check the order and the count as well
        // as the content.
        return QVariantList{qz::test::namedDocument(QStringLiteral("A")), qz::test::namedDocument(QStringLiteral("B"))};
    }
    // Reached only if spec.type holds none of the listed types. The invalid variant then stands
    // for no value.
    return QVariant();
}

} // namespace

class SettingsPrefs : public SettingsFixture
{
};

TEST_F(SettingsPrefs, FirstStartWritesTheMarkersAndBuiltInDefaults)
{
    // Nothing in this test calls writePrefs(), so the file checked next has to come from the load
    // itself.
    settings()->loadPrefs();
    ASSERT_TRUE(QFileInfo::exists(qz::test::prefsPath()));

    const QJsonObject domain = readPrefsWithPython().object();
    // A marker is stored as false, and its presence is what counts. An absent key would give an
    // undefined JSON value, which differs from false, so this one comparison checks both presence
    // and value.
    for (const QString &marker : {kPrefsMarkerV200, kPrefsMarkerV117, kPrefsMarkerFirstTime, kPrefsMarkerV129})
        EXPECT_EQ(domain.value(marker), QJsonValue(false)) << marker.toStdString();
    // The built-in defaults, not the fallbacks of absent keys (5 and 0.5).
    EXPECT_EQ(domain.value(QStringLiteral("sharpenPixels")), QJsonValue(2));
    // This is an exact comparison of doubles. A 32-bit 0.2f widened to double is about 0.200000003
    // and would fail, so the file has to hold the decimal 0.2.
    EXPECT_EQ(domain.value(QStringLiteral("sharpenIntensity")).toDouble(), 0.2);
    EXPECT_EQ(domain.value(QStringLiteral("autoOpenProgress")), QJsonValue(true));
    EXPECT_EQ(domain.value(QStringLiteral("renameCounterStart")), QJsonValue(1));
    EXPECT_EQ(domain.value(QStringLiteral("WatermarkDateFormat")), QJsonValue(1));
    const QJsonObject renaming = domain.value(kPrefsFolderRenaming).toObject();
    EXPECT_EQ(renaming.value(QStringLiteral("renameExt")), QJsonValue(QStringLiteral("jpg")));
    // The six entries are Prefix, Counter, a dot, File Name, a dot and File Ext., counting each
    // dot as an entry of its own.
    EXPECT_EQ(renaming.value(QStringLiteral("renamePattern")).toArray().size(), 6);
    EXPECT_EQ(domain.value(kPrefsFolderSaving).toObject().value(QStringLiteral("imageFormat")),
              QJsonValue(QStringLiteral("JPEG")));
    EXPECT_EQ(domain.value(kPrefsFolderThumbnails).toObject().value(QStringLiteral("thumbnailsWidth")), QJsonValue(256));
    // The file size limits are counted in this unit: the summaries print 1024 as KB, 1048576 as MB
    // and 1 as bytes.
    EXPECT_EQ(domain.value(kPrefsFolderFiltering).toObject().value(QStringLiteral("units")), QJsonValue(1024));
    EXPECT_TRUE(domain.value(kPrefsFolderIptc).isObject());
    EXPECT_TRUE(domain.value(kPrefsFolderFolders).toObject().contains(QStringLiteral("outputFolder")));
    // An empty list is a value and is written as an empty array. A list without value would leave
    // the key out altogether.
    EXPECT_EQ(domain.value(kPrefsWatermarkTemplateList), QJsonValue(QJsonArray()));

    // Flags are stored as booleans and numbers as numbers, whatever the group.
    const qz::test::ProcessResult kinds = qz::test::runPython(
        QStringLiteral("import plistlib, sys\n"
                       "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
                       "print(type(d['showHandles']).__name__, type(d['debugLevel']).__name__,\n"
                       "      type(d['sharpenIntensity']).__name__, type(d['saving']['watermarkImages']).__name__,\n"
                       "      type(d['resizing']['resizingWidth']).__name__)\n"),
        {qz::test::prefsPath()});
    // The kinds are asked of Python because JSON has a single number type and would blur integers
    // and reals. plistlib returns bool, int and float for the three plist kinds. trimmed() removes
    // the line end that print adds.
    EXPECT_EQ(kinds.out.trimmed(), QByteArray("bool int float bool int"));
}

TEST_F(SettingsPrefs, EveryStoredSettingSurvivesAWriteAndALoad)
{
    QuazelGBSettings *s = settings();
    // The load has to come first, because writePrefs() refuses to write until the preferences were
    // loaded.
    s->loadPrefs();
    QVariantMap written;
    for (const QuazelGBSettings::SettingSpec &spec : QuazelGBSettings::settingSpecs()) {
        // A setting that belongs to no group is not stored, so it has nothing to bring back after
        // a relaunch.
        if (spec.groups == QuazelGBSettings::GroupNone)
            continue;
        ASSERT_TRUE(s->setValue(spec.name, differentValue(spec, s->value(spec.name)))) << spec.name.toStdString();
        // The value is recorded as the setting returns it, not as it was passed in, so a
        // conversion inside setValue() cannot show up as a difference after the reload.
        written.insert(spec.name, s->value(spec.name));
    }
    ASSERT_TRUE(s->writePrefs());

    // The values compared below must come from the file, so they are read through a relaunched
    // instance and not through the one that wrote them.
    QuazelGBSettings *reloaded = relaunch();
    reloaded->loadPrefs();
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (it.key() == kPrefsWatermarkTemplateList)
            continue;   // its documents pass the clean-ups on the way: compared by name and identifier
        EXPECT_EQ(reloaded->value(it.key()), it.value()) << it.key().toStdString();
    }
    const QVariantList list = reloaded->watermarkTemplateList();
    EXPECT_EQ(qz::test::documentNames(list), qz::test::documentNames(written.value(kPrefsWatermarkTemplateList).toList()));
    // The size is asserted, not just expected, because at(1) on a shorter list is outside its
    // range and would stop the test program.
    ASSERT_EQ(list.size(), 2);
    // The stored identifier has to come back unchanged. A load that gave documents new identifiers
    // would still pass the comparison by name.
    EXPECT_EQ(list.at(1).toMap().value(QStringLiteral("ID")), QVariant(QStringLiteral("B-ID")));
}

TEST_F(SettingsPrefs, BadStoredValuesAreRepaired)
{
    // Each row puts its stored members into an upgraded domain and reads one key back. Zero sizes,
    // qualities and resolutions return to their defaults, for example width 0 to 256 and quality 0
    // to 65. Empty texts differ by key: an empty extension or format name is kept, while an empty
    // pattern is replaced. The pattern ["File Name"] is not replaced but completed to "File Name",
    // ".", "File Ext.".
    const struct {
        const char *name;
        const char *stored;   // JSON members
        const char *key;
        QVariant expected;
        const char *logLine;   // or null
    } cases[] = {
        {"zero thumbnail width", R"("thumbnails": {"thumbnailsWidth": 0, "thumbnailsQuality": 0})", "thumbnailsWidth",
         qint64(256), nullptr},
        {"zero thumbnail height", R"("thumbnails": {"thumbnailsHeight": 0})", "thumbnailsHeight", qint64(256), nullptr},
        {"zero resizing width", R"("resizing": {"resizingWidth": 0})", "resizingWidth", quint32(1024), nullptr},
        {"zero resizing height", R"("resizing": {"resizingHeight": 0})", "resizingHeight", quint32(768), nullptr},
        {"zero thumbnail quality", R"("thumbnails": {"thumbnailsQuality": 0.0})", "thumbnailsQuality", 65.0f, nullptr},
        {"zero image quality", R"("saving": {"imageQuality": 0})", "imageQuality", 85.0f, nullptr},
        {"zero resolution", R"("resizing": {"resampleDPI": 0, "resizingWidth": 0})", "resampleDPI", qint16(72), nullptr},
        {"pattern of the wrong type", R"("renaming": {"renamePattern": "Prefix"})", "renamePattern",
         QuazelGBSettings::defaultRenamePattern(), "validating failed - setting defaults. (QString)"},
        {"pattern stored as the empty text", R"("renaming": {"renamePattern": ""})", "renamePattern",
         QuazelGBSettings::defaultRenamePattern(), "validating failed - setting defaults."},
        {"pattern without the extension", R"("renaming": {"renamePattern": ["File Name"]})", "renamePattern",
         strings({"File Name", ".", "File Ext."}), "adding missing File Ext tag."},
        {"empty extension kept", R"("renaming": {"renameExt": ""})", "renameExt", emptyStr, nullptr},
        {"empty format name kept", R"("saving": {"imageFormat": ""})", "imageFormat", emptyStr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is replaced before the relaunch, so each case loads only its own members and
        // nothing from the case before.
        writePrefsWithPython(upgradedDomain(c.stored));
        // The log is created inside the loop and ahead of the load, so a line from an earlier case
        // cannot satisfy the check of this one.
        SettingsLog log;
        QuazelGBSettings *s = relaunch();
        s->loadPrefs();
        EXPECT_EQ(s->value(QString::fromLatin1(c.key)), c.expected);
        // A null logLine means that the log is not checked. It does not claim that the load was
        // silent.
        if (c.logLine) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logLine))) << log.lines().join(u'\n').toStdString();
        }
    }
}

TEST_F(SettingsPrefs, AnUnknownOrUnfitStoredKeyIsSkippedAndEveryOtherValueLoads)
{
    // Two kinds of bad entry are mixed with good ones: retiredThumbnailKey has no matching
    // property, and resizingHeight holds an array where a number belongs. Each sits in a group
    // with valid neighbours, so giving up on a whole group at the first failure would be noticed.
    writePrefsWithPython(upgradedDomain(R"(
        "filtering": {"filterFileNameText": "IMG", "filterFormatPNG": true},
        "thumbnails": {"thumbnailsWidth": 300, "retiredThumbnailKey": 1, "thumbnailsFormat": "PNG"},
        "resizing": {"resizingWidth": 640, "resizingHeight": [1, 2]},
        "folders": {"watchFolder": "/watched"},
        "saving": {"imageFormat": "TIFF"},
        "renaming": {"renamePrefix": "pre"},
        "iptc": {"iptcDataSet": {"old": 1}, "mIPTCItemsListSet": 3})"));
    SettingsLog log;
    QuazelGBSettings *s = settings();
    s->loadPrefs();

    EXPECT_EQ(s->filterFileNameText(), QStringLiteral("IMG"));
    EXPECT_TRUE(s->filterFormatPNG());
    // In key order retiredThumbnailKey comes before both thumbnail keys expected here, so a load
    // in that order has to carry on after the failure to reach 300 and PNG.
    EXPECT_EQ(s->thumbnailsWidth(), 300);
    EXPECT_EQ(s->thumbnailsFormat(), pngStr);
    EXPECT_EQ(s->resizingWidth(), 640u);
    EXPECT_EQ(s->resizingHeight(), 768u);   // unfit value skipped, default kept
    EXPECT_EQ(s->watchFolder(), QStringLiteral("/watched"));
    EXPECT_EQ(s->imageFormat(), tiffStr);
    EXPECT_EQ(s->renameExt(), QStringLiteral("jpg"));   // loading starts from "jpg"; no stored extension
    EXPECT_EQ(s->renamePrefix(), QStringLiteral("pre"));
    EXPECT_EQ(s->mIPTCItemsListSet(), 3u);
    EXPECT_TRUE(log.contains(QStringLiteral("Exception: Name: UnknownKey, Reason: the settings have no property for the key retiredThumbnailKey")));
    EXPECT_TRUE(log.contains(QStringLiteral("resizingHeight")));
    // iptcDataSet is passed over without a log line, unlike the unknown thumbnail key. It is still
    // dropped by the next write, as the check on the iptc group below shows.
    EXPECT_FALSE(log.contains(kPrefsIptcDataSet));

    // The next write keeps every loaded value and drops what could not be applied.
    ASSERT_TRUE(s->writePrefs());
    // The file is read again from disk, so these checks cover what was written and not what the
    // instance holds in memory.
    const QJsonObject domain = readPrefsWithPython().object();
    EXPECT_EQ(domain.value(kPrefsFolderThumbnails).toObject().value(QStringLiteral("thumbnailsWidth")), QJsonValue(300));
    EXPECT_FALSE(domain.value(kPrefsFolderThumbnails).toObject().contains(QStringLiteral("retiredThumbnailKey")));
    EXPECT_FALSE(domain.value(kPrefsFolderIptc).toObject().contains(kPrefsIptcDataSet));
    EXPECT_EQ(domain.value(kPrefsFolderRenaming).toObject().value(QStringLiteral("renamePrefix")), QJsonValue(QStringLiteral("pre")));
}

// Reals stored for whole-number settings: NaN and wholes beyond the setting's range are refused with a
// log line each and the defaults stay; a real in range is cut to its whole part.
TEST_F(SettingsPrefs, StoredRealsOutsideAnIntegerSettingsRangeKeepTheDefaults)
{
    // NaN is not standard JSON, but Python's json module accepts it. 1e30 is far beyond the
    // largest 64-bit integer, about 1.8e19, and converting such a real to an integer is undefined
    // in C++, so the range has to be checked before the cast. The -1.0 is a whole number but lies
    // below the range of an unsigned setting.
    writePrefsWithPython(upgradedDomain(R"("sharpenPixels": NaN,
        "resizing": {"resizingWidth": 1e30, "resizingHeight": 300.7},
        "thumbnails": {"thumbnailsWidth": -1e30},
        "folders": {"editorColorIndex": -1.0})"));
    SettingsLog log;
    QuazelGBSettings *s = settings();
    s->loadPrefs();

    EXPECT_EQ(s->sharpenPixels(), 5);   // the value an absent top-level sharpenPixels reads back
    EXPECT_EQ(s->resizingWidth(), 1024u);
    EXPECT_EQ(s->thumbnailsWidth(), 256);
    // The -1.0 must be refused and not wrapped round, which would give 4294967295 in 32 bits.
    EXPECT_EQ(s->editorColorIndex(), 0u);
    EXPECT_EQ(s->resizingHeight(), 300u);
    // Each refused key needs its own line, such as "sharpenPixels: the number". One common message
    // for the whole load would not pass.
    for (const char *key : {"sharpenPixels", "resizingWidth", "thumbnailsWidth", "editorColorIndex"})
        EXPECT_TRUE(log.contains(QStringLiteral("%1: the number").arg(QLatin1String(key)))) << key;
    // Cutting 300.7 to 300 counts as a normal load and leaves no trace in the log.
    EXPECT_FALSE(log.contains(QStringLiteral("resizingHeight")));
}

// A damaged preference file: the settings start from their defaults, the log says so, and the
// damaged content stays on disk (beside the new file once one is written).
TEST_F(SettingsPrefs, AnUnreadableFileLoadsTheDefaultsAndSaysWhy)
{
    // The text breaks off inside the integer element. The 333 differs from the default 1024, so a
    // reader that used the part before the break would be caught by the width check.
    const QByteArray damaged("<plist><dict><key>resizingWidth</key><integer>333");
    ASSERT_TRUE(qz::test::writeFile(qz::test::prefsPath(), damaged));
    SettingsLog log;
    QuazelGBSettings *s = settings();
    s->loadPrefs();

    EXPECT_EQ(s->resizingWidth(), 1024u);
    EXPECT_TRUE(log.contains(QStringLiteral("loadPrefs: the stored preferences are unreadable; defaults are used")))
        << log.lines().join(u'\n').toStdString();
    const QString path = qz::test::prefsPath();
    // Both places are accepted: the damaged bytes may still be in the preference file, or beside
    // it under the .unreadable suffix if a new file was written. Either way they must be identical
    // to what was there.
    EXPECT_TRUE(qz::test::readFile(path) == damaged || qz::test::readFile(path + QStringLiteral(".unreadable")) == damaged);
}

TEST_F(SettingsPrefs, AbsentTopLevelNumbersReadBackTheirFallbacks)
{
    // The markers keep this from being a first start, so the built-in defaults are not written.
    // The one stored flag shows that present top-level keys still load.
    writePrefsWithPython(upgradedDomain(R"("sepiaSave": true)"));
    QuazelGBSettings *s = settings();
    // Set to true ahead of the load so that the false checked below can only come from the load.
    // An absent flag overwrites what is in memory.
    s->setAutoOpenProgress(true);
    s->loadPrefs();
    // A first start gives 2 here. In an upgraded domain the absent key reads as 5, so the fallback
    // replaces the built-in value.
    EXPECT_EQ(s->sharpenPixels(), 5);
    EXPECT_FLOAT_EQ(s->sharpenIntensity(), 0.5f);
    EXPECT_EQ(s->renameCounterStart(), 1);
    EXPECT_FALSE(s->autoOpenProgress());
    EXPECT_TRUE(s->sepiaSave());
}

TEST_F(SettingsPrefs, NothingIsWrittenBeforeLoadingOrOnDestruction)
{
    writePrefsWithPython(upgradedDomain(R"("sharpenPixels": 7)"));
    const QByteArray before = qz::test::readFile(qz::test::prefsPath());

    SettingsLog log;
    QuazelGBSettings *s = settings();
    // This change is made without a load and must never reach the file, which holds 7.
    s->setSharpenPixels(1);
    // An instance that was not loaded holds defaults, and writing them would replace the user's
    // stored values. Both write methods therefore return false.
    EXPECT_FALSE(s->writePrefs());
    EXPECT_FALSE(s->writePrefsQuazelPro());
    EXPECT_TRUE(log.contains(QStringLiteral("writePrefs: the preferences were not loaded in this process; nothing written")));
    // Destroying the instance must not save either, so the bytes are compared afterwards. The
    // pointer s is no longer valid from here until relaunch() gives a new one.
    QuazelGBSettings::destroySharedInstance();
    EXPECT_EQ(qz::test::readFile(qz::test::prefsPath()), before);

    s = relaunch();
    s->loadPrefs();
    EXPECT_EQ(s->sharpenPixels(), 7);
    // The same call that was refused above succeeds once a load has taken place, and the stored
    // list of one entry is carried through.
    ASSERT_TRUE(s->writePrefs());
    const QJsonObject domain = readPrefsWithPython().object();
    EXPECT_EQ(domain.value(QStringLiteral("sharpenPixels")), QJsonValue(7));
    EXPECT_EQ(domain.value(kPrefsWatermarkTemplateList).toArray().size(), 1);
}

TEST_F(SettingsPrefs, ValuesWithoutValueAreLeftOutExceptTheNameTexts)
{
    QuazelGBSettings *s = settings();
    s->loadPrefs();
    // An invalid variant is accepted and leaves the setting without a value, which is not the same
    // as an empty list or text.
    ASSERT_TRUE(s->setValue(QStringLiteral("watermarkTemplateList"), QVariant()));
    ASSERT_TRUE(s->setValue(QStringLiteral("renameExt"), QVariant()));
    ASSERT_TRUE(s->setValue(QStringLiteral("renamePattern"), QVariant()));
    // QString() is a null string, which stands for no value here. The suffix is one of the name
    // texts and is written as an empty text, while the watch folder and the address book
    // identifier are left out.
    s->setRenameSuffix(QString());
    s->setWatchFolder(QString());
    s->setMIPTCABuniqueId(QString());
    ASSERT_TRUE(s->writePrefs());

    const QJsonObject domain = readPrefsWithPython().object();
    EXPECT_FALSE(domain.contains(kPrefsWatermarkTemplateList));
    const QJsonObject renaming = domain.value(kPrefsFolderRenaming).toObject();
    EXPECT_EQ(renaming.value(QStringLiteral("renameExt")), QJsonValue(QString()));
    EXPECT_EQ(renaming.value(QStringLiteral("renameSuffix")), QJsonValue(QString()));
    EXPECT_EQ(renaming.value(QStringLiteral("renamePattern")), QJsonValue(QString()));   // a text, not a list
    EXPECT_FALSE(domain.value(kPrefsFolderFolders).toObject().contains(QStringLiteral("watchFolder")));
    EXPECT_FALSE(domain.value(kPrefsFolderIptc).toObject().contains(QStringLiteral("mIPTCABuniqueId")));

    // The pattern stored as a text comes back as the default pattern.
    QuazelGBSettings *reloaded = relaunch();
    // The file now holds an empty text under renamePattern, which loading treats as a failed
    // validation and replaces with the default list.
    reloaded->loadPrefs();
    EXPECT_EQ(reloaded->renamePattern(), QuazelGBSettings::defaultRenamePattern());
}

TEST_F(SettingsPrefs, TheSampleUpgradeAddsToTheStoredListAndKeepsIt)
{
    // The v1.29 marker is absent, so that upgrade is still due when the file is loaded. The format
    // appears twice, as a top-level "x" and as "PNG" in the saving group, and neither survives
    // this load.
    writePrefsWithPython(R"({"v2.00": false, "v1.17": false, "1st Time": false, "imageFormat": "x",
                             "saving": {"imageFormat": "PNG"},
                             "watermarkTemplateList": [{"Name": "Mine", "ID": "M"}]})");
    QuazelGBSettings::WatermarkListHooks hooks;
    hooks.scanAndAddDemoWatermarks = [](QuazelGBSettings &s) {
        s.setWatermarkTemplateList(s.watermarkTemplateList() << qz::test::namedDocument(QStringLiteral("Demo")));
    };
    // The hooks must be in place before loadPrefs(), because the load is what calls them.
    QuazelGBSettings::setWatermarkListHooks(hooks);
    QuazelGBSettings *s = settings();
    // Nothing refers to this object by name, but it has to exist while loadPrefs() runs, so it
    // must not be moved below the load.
    const qz::test::PlainWatermarkListController controller;
    s->loadPrefs();

    // The order matters: the stored entry stays first, the hook's entry follows, and three samples
    // that came from neither the file nor the hook are added at the end.
    EXPECT_EQ(qz::test::documentNames(s->watermarkTemplateList()),
              strings({"Mine", "Demo", "© + Camera Model", "© (centered)", "Photo Info"}));
    EXPECT_EQ(s->imageFormat(), jpegStr);
    const QJsonObject domain = readPrefsWithPython().object();
    // No write is called in this test, so the marker and the longer list in the file show that the
    // load saved the upgrade itself.
    EXPECT_TRUE(domain.contains(kPrefsMarkerV129));
    // One stored entry, one from the hook and three samples make five.
    EXPECT_EQ(domain.value(kPrefsWatermarkTemplateList).toArray().size(), 5);
    EXPECT_EQ(domain.value(kPrefsFolderSaving).toObject().value(QStringLiteral("imageFormat")),
              QJsonValue(QStringLiteral("JPEG")));
}

TEST_F(SettingsPrefs, TheStoredListIsLoadedAndAnEmptyOneIsFilled)
{
    const struct {
        const char *name;
        const char *stored;
        QStringList expected;
    } cases[] = {
        {"stored list", R"("watermarkTemplateList": [{"Name": "A"}, {"Name": "B"}])", strings({"A", "B"})},
        {"empty list", R"("watermarkTemplateList": [])", strings({"Demo"})},
        {"no list", "", strings({"Demo"})},
    };
    // The hook appends Demo in every case, yet the stored list must come back as A and B alone.
    // The hook may therefore run only when the list is empty or absent.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QuazelGBSettings::WatermarkListHooks hooks;
        hooks.scanAndAddDemoWatermarks = [](QuazelGBSettings &s) {
            s.setWatermarkTemplateList(s.watermarkTemplateList() << qz::test::namedDocument(QStringLiteral("Demo")));
        };
        QuazelGBSettings::setWatermarkListHooks(hooks);
        // The default list is left out because the case supplies its own. With empty members the
        // domain consists of the four markers only.
        writePrefsWithPython(upgradedDomain(c.stored, false));
        QuazelGBSettings *s = relaunch();
        // RAW is on by default and the stored domain says nothing about it. Turning it off before
        // the load makes it a probe: it is on again afterwards only if the load restored the
        // essentials.
        s->setFilterFormatRAW(false);
        s->loadPrefs();
        EXPECT_EQ(qz::test::documentNames(s->watermarkTemplateList()), c.expected);
        // The first expected name tells whether the list started out empty. For A and B the flag
        // must stay false, and for Demo it must be true again.
        EXPECT_EQ(s->filterFormatRAW(), c.expected.first() == QLatin1String("Demo"));   // essentials restored
    }
}

TEST_F(SettingsPrefs, ALoadSeesAFileReplacedFromOutside)
{
    QuazelGBSettings *s = settings();
    s->loadPrefs();
    // The file is replaced by another process after the first load. Values kept from that load
    // would still give the default 2 for sharpenPixels.
    writePrefsWithPython(upgradedDomain(R"("sharpenPixels": 9, "resizing": {"resizingWidth": 333})"));
    s->loadPrefs();
    EXPECT_EQ(s->sharpenPixels(), 9);
    EXPECT_EQ(s->resizingWidth(), 333u);
}

TEST_F(SettingsPrefs, DirectDomainOperationsReadAndWriteTheGroupsOnly)
{
    // The list is given here and the default one is left out, so the file holds one top-level
    // number that is read, one that is not, a group and a list.
    writePrefsWithPython(upgradedDomain(R"("debugLevel": 8, "sharpenPixels": 4,
        "thumbnails": {"thumbnailsHeight": 99, "thumbnailsWidth": 0},
        "watermarkTemplateList": [{"Name": "A"}])", false));
    QuazelGBSettings *s = settings();
    s->loadPrefsQuazelPro();
    EXPECT_EQ(s->debugLevel(), 8);
    EXPECT_EQ(s->thumbnailsHeight(), 99);
    EXPECT_EQ(s->thumbnailsWidth(), 256);   // repaired
    EXPECT_EQ(s->sharpenPixels(), 2);       // top-level keys other than debugLevel are not read
    EXPECT_EQ(qz::test::documentNames(s->watermarkTemplateList()), strings({"A"}));

    s->setSharpenPixels(6);
    s->setThumbnailsHeight(120);
    s->setWatermarkTemplateList({});
    // Loading through loadPrefsQuazelPro() is enough to permit this write, although loadPrefs()
    // was never called.
    ASSERT_TRUE(s->writePrefsQuazelPro());
    const QJsonObject domain = readPrefsWithPython().object();
    EXPECT_EQ(domain.value(kPrefsFolderThumbnails).toObject().value(QStringLiteral("thumbnailsHeight")), QJsonValue(120));
    // The file keeps its own 4 although memory holds 6, because this write touches the groups
    // only.
    EXPECT_EQ(domain.value(QStringLiteral("sharpenPixels")), QJsonValue(4));
    // The list was emptied in memory, but the entry in the file stays, so this write cannot clear
    // the stored list.
    EXPECT_EQ(domain.value(kPrefsWatermarkTemplateList).toArray().size(), 1);
}

TEST(SettingsPrefsDict, ValidationDropsEntriesWithoutValueButKeepsTheNameTexts)
{
    // Five of the seven entries have to remain. Three name texts without value become empty texts,
    // watchFolder and IPTCTitle go, and the last two pass unchanged. False counts as a value, so a
    // check for truth instead of validity would wrongly drop IPTCEnabled.
    const QVariantMap input{
        {QStringLiteral("renameExt"), QVariant()},        {QStringLiteral("renamePattern"), QVariant()},
        {QStringLiteral("thumbnailsExtension"), QVariant()}, {QStringLiteral("watchFolder"), QVariant()},
        {QStringLiteral("IPTCTitle"), QVariant()},        {QStringLiteral("IPTCvalue"), QStringLiteral("x")},
        {QStringLiteral("IPTCEnabled"), false},
    };
    const QVariantMap expected{
        {QStringLiteral("renameExt"), emptyStr},          {QStringLiteral("renamePattern"), emptyStr},
        {QStringLiteral("thumbnailsExtension"), emptyStr}, {QStringLiteral("IPTCvalue"), QStringLiteral("x")},
        {QStringLiteral("IPTCEnabled"), false},
    };
    EXPECT_EQ(QuazelGBSettings::validatePrefsDict(input, QString()), expected);
}
