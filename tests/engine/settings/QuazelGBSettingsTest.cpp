// The settings object: one shared instance, the built-in defaults and the operations that restore
// them, access by key name, the diagnostic bits and the change notifications of derived values.

#include "engine/settings/PrefsKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>

#include <functional>
#include <numbers>

using namespace qz;

using qz::test::SettingsFixture;
using qz::test::strings;

namespace {


} // namespace

// Adds nothing to its base: settings() and relaunch(), which the tests below call, come from
// SettingsFixture, and the class exists to give them a suite of their own.
class SettingsObject : public SettingsFixture
{
};

// PNG is set because it differs from the default: had the second lookup applied the defaults
// again, it would return jpegStr instead.
TEST_F(SettingsObject, SharedInstanceIsOneObjectWithDefaultsAppliedOnce)
{
    QuazelGBSettings *first = QuazelGBSettings::sharedInstance();
    first->setImageFormat(pngStr);
    EXPECT_EQ(QuazelGBSettings::sharedInstance(), first);
    EXPECT_EQ(QuazelGBSettings::sharedInstance()->imageFormat(), pngStr);   // defaults not applied again

    // The PNG format must not outlive the object. A lookup after the destruction has to start from
    // the defaults again, so a bare setter call is not enough to carry a value into the next
    // object.
    QuazelGBSettings::destroySharedInstance();
    EXPECT_EQ(QuazelGBSettings::sharedInstance()->imageFormat(), jpegStr);
}

TEST_F(SettingsObject, BuiltInDefaults)
{
    QuazelGBSettings *s = settings();
    // The expected values carry explicit number types. For example, 0.2f widened to double is
    // about 0.200000003, which is not the same number as the double literal 0.2.
    const struct {
        const char *key;
        QVariant expected;   // invalid: no value
    } cases[] = {
        {"renameExt", QStringLiteral("jpg")},
        {"renamePattern", QuazelGBSettings::defaultRenamePattern()},
        {"renameSuffix", QStringLiteral(".wkm")},
        // The Desktop folder, or the pictures folder where there is none.
        {"outputFolder", QFileInfo(qz::paths::desktopDir()).isDir() ? qz::paths::desktopDir() : qz::paths::picturesDir()},
        {"inputDropped", true},
        {"autoOpenProgress", true},
        {"sharpenPixels", qint64(2)},
        {"sharpenIntensity", 0.2f},
        {"imageQuality", 85.0f},
        {"thumbnailsQuality", 65.0f},
        {"units", 1024.0f},
        {"filterFileSmall", quint64(30720)},
        {"filterFileLarge", quint64(2048)},
        {"resizingWidth", quint32(1024)},
        {"resampleDPI", qint16(72)},
        {"resetInput", qint16(1)},
        {"filterKeywordsValues", QStringLiteral("People, Portrait")},
        {"filterFormatJPEG", true},
        {"resamplePictures", false},
        {"filterFormatPNG", false},
        {"filterFormatGIF", false},
        {"debugLevel", qint32(0)},
        {"watchFolder", QVariant()},
        {"inputFolderList", QVariant()},
        {"mIPTCABuniqueId", QVariant()},
        {"watermarkTemplateList", QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QVariant actual = s->value(QString::fromLatin1(c.key));
        // Validity is compared separately so that a setting without a value is told apart from one
        // holding an empty or zero value, whatever the variant comparison makes of the two.
        EXPECT_EQ(actual.isValid(), c.expected.isValid());
        EXPECT_EQ(actual, c.expected) << actual.toString().toStdString();
    }
    // The date format is checked in the preference store itself, not through value(). A missing
    // entry would convert to 0, so reading 1 also shows that the default was really written there.
    EXPECT_EQ(qz::PreferenceStore::application().value(kPrefsWatermarkDateFormat).toInt(), 1);
}

// Each setting is first moved away from its default, so that a restored value and one left alone
// give different results afterwards. A new setting added here needs a non-default value too, or
// its check proves nothing.
TEST_F(SettingsObject, ReloadDefaultsRestoresItsBlocksOnly)
{
    QuazelGBSettings *s = settings();
    qz::PreferenceStore &store = qz::PreferenceStore::application();
    // The text is a mere placeholder, since the end of the test looks only at whether the three
    // table keys still exist.
    store.setValue(kPrefsTableColumns, QStringLiteral("layout"));
    store.setValue(kPrefsTableSortOrdering, QStringLiteral("layout"));
    store.setValue(kPrefsTableSupports, QStringLiteral("layout"));

    s->setFilterFormatPNG(true);
    s->setFilterFormatPSD(true);
    s->setSharpenPixels(9);
    s->setImageFormat(tiffStr);
    s->setThumbnailsWidth(10);
    s->setWatchFolder(QStringLiteral("/watched"));
    s->setEditorColorIndex(3);
    s->setInputFolderList({QStringLiteral("/input")});
    // The spy is attached after the list was set, so it counts only what reloadDefaults() emits.
    QSignalSpy inputChanges(s->notifier(QStringLiteral("inputFolderList")), &QuazelSettingsNotifier::changed);

    s->reloadDefaults();

    EXPECT_TRUE(s->filterFormatPNG());   // touched by no default operation
    // PSD falls back to false while PNG, set the same way, keeps its true. The filter flags are
    // therefore not reset as one group.
    EXPECT_FALSE(s->filterFormatPSD());
    EXPECT_EQ(s->sharpenPixels(), 2);
    EXPECT_EQ(s->imageFormat(), jpegStr);
    EXPECT_EQ(s->renameExt(), QStringLiteral("jpg"));
    EXPECT_EQ(s->thumbnailsWidth(), 256);
    EXPECT_EQ(s->watchFolder(), QStringLiteral("/watched"));
    EXPECT_EQ(s->editorColorIndex(), 3u);
    // The list ends up present but empty, unlike in a fresh object, where the same key has no
    // value at all. Code that tests hasValue() sees a difference between the two states.
    EXPECT_TRUE(s->hasValue(QuazelGBSettings::Key::inputFolderList));
    EXPECT_TRUE(s->inputFolderList().isEmpty());
    EXPECT_EQ(inputChanges.count(), 0);   // replaced without a notification

    // Besides the values, the reload touches the store directly: it leaves the version marker in
    // place and drops the three saved table entries.
    EXPECT_TRUE(store.contains(kPrefsMarkerV200));
    EXPECT_FALSE(store.contains(kPrefsTableColumns));
    EXPECT_FALSE(store.contains(kPrefsTableSortOrdering));
    EXPECT_FALSE(store.contains(kPrefsTableSupports));
}

// The default watermarks are appended only when the list was empty before the scan and the scan
// put something in it. With 2 demos and an empty list the result is Demo1, Demo2 and the three
// defaults; with "Mine" already there and 1 demo it is just Mine, Demo1.
TEST_F(SettingsObject, ReloadDefaultsAddsDefaultWatermarksOnlyToAListTheDemosFilled)
{
    const QStringList defaults = strings({"© + Camera Model", "© (centered)", "Photo Info"});
    const struct {
        const char *name;
        QVariant listBefore;
        int demosFound;
        QStringList expected;
    } cases[] = {
        {"no list, no demos", QVariant(), 0, QStringList()},
        {"empty list, demos found", QVariantList(), 2, strings({"Demo1", "Demo2"}) + defaults},
        {"list with a watermark, demos found", QVariantList{qz::test::namedDocument(QStringLiteral("Mine"))}, 1, strings({"Mine", "Demo1"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int scans = 0;
        QuazelGBSettings::WatermarkListHooks hooks;
        // The lambda refers to scans and to the current case, so it may only run during this pass
        // of the loop; the next pass installs its own.
        hooks.scanAndAddDemoWatermarks = [&](QuazelGBSettings &s) {
            ++scans;
            QVariantList list = s.watermarkTemplateList();
            for (int i = 1; i <= c.demosFound; ++i)
                list.append(qz::test::namedDocument(QStringLiteral("Demo%1").arg(i)));
            // The list is written back even when no demo was added. In the first case this turns a
            // missing list into an empty one, which the hasValue() check below relies on.
            s.setWatermarkTemplateList(list);
        };
        // The hook is in place before relaunch(), so a scan started while the new object is set up
        // would be counted as well.
        QuazelGBSettings::setWatermarkListHooks(hooks);
        QuazelGBSettings *s = relaunch();
        // Nothing refers to this object by name; it only has to exist while the settings are
        // reloaded, and it goes away at the end of the pass.
        const qz::test::PlainWatermarkListController controller;
        // The starting list is set after the relaunch, on the object that is then reloaded. An
        // invalid variant stands for having no list.
        s->setValue(QStringLiteral("watermarkTemplateList"), c.listBefore);

        s->reloadDefaults();

        // The demos come first: the scan runs before the default watermarks are added.
        EXPECT_EQ(qz::test::documentNames(s->watermarkTemplateList()), c.expected);
        EXPECT_TRUE(s->hasValue(QuazelGBSettings::Key::watermarkTemplateList));   // the demo scan makes the list
        // The counter covers the whole pass, so this also shows that neither the relaunch nor
        // setting the list ran a scan of its own.
        EXPECT_EQ(scans, 1);
    }
}

// The watermark list is never set here, so setDefaultIfNilList() meets a missing list. Each setter
// before the call stores the opposite of, or something other than, the value expected after it.
TEST_F(SettingsObject, EmptyListAfterLoadingRestoresOutputEssentials)
{
    QuazelGBSettings *s = settings();
    s->setWatermarkImages(false);
    s->setResizingPictures(true);
    s->setResizeType(3);
    s->setImageFormat(pngStr);
    s->setFilterFormatRAW(false);
    s->setMIPTCembeded(true);

    s->setDefaultIfNilList();

    EXPECT_TRUE(s->watermarkImages());
    EXPECT_FALSE(s->resizingPictures());
    EXPECT_EQ(s->resizeType(), 0);
    EXPECT_EQ(s->imageFormat(), jpegStr);
    EXPECT_TRUE(s->filterFormatRAW());
    EXPECT_FALSE(s->mIPTCembeded());
    EXPECT_TRUE(s->watermarkTemplateList().isEmpty());   // no demos here: no default watermarks
}

TEST_F(SettingsObject, DebugLevelDrivesTheProcessWideBits)
{
    QuazelGBSettings *s = settings();
    // 0x18 is 8 + 16, so two bits are set at once, and the DebugImportPrefs check needs at least
    // one of them.
    s->setDebugLevel(0x18);
    EXPECT_EQ(qz::debugLevel(), 0x18u);
    EXPECT_TRUE(qz::debugOn(qz::DebugImportPrefs));
    ASSERT_TRUE(s->setValue(QStringLiteral("debugLevel"), QStringLiteral("64")));
    // A new level replaces the old one and is not merged into it: "64" gives 0x40 alone, where
    // combining it with the earlier 0x18 would give 0x58.
    EXPECT_EQ(qz::debugLevel(), 0x40u);

    // The third route to the bits is loading: 512 in the stored preferences has to arrive as
    // 0x200. The preferences are written before the relaunch so that loadPrefs() finds them.
    qz::test::writePrefsWithPython(R"({"debugLevel": 512, "v2.00": false, "v1.17": false, "1st Time": false,
                                       "v1.29": false})");
    relaunch()->loadPrefs();
    EXPECT_EQ(qz::debugLevel(), 0x200u);
}

TEST_F(SettingsObject, AccessByKeyNameConvertsOrRefuses)
{
    QuazelGBSettings *s = settings();
    qz::test::SettingsLog log;
    // A fraction is cut off, not rounded: 640.7 is stored as 640. An invalid variant is accepted
    // and clears the setting, while a refused input leaves the earlier value, so "wide" still
    // shows the default width of 1024.
    const struct {
        const char *key;
        QVariant input;
        bool accepted;
        QVariant stored;
    } cases[] = {
        {"resizingWidth", QStringLiteral("800"), true, quint32(800)},
        {"resizingWidth", 640.7, true, quint32(640)},
        {"filterFormatPNG", qint64(1), true, true},
        {"filterFormatPNG", QStringLiteral("NO"), true, false},
        {"filterFormatPNG", QStringLiteral("YES"), true, true},
        {"imageQuality", QStringLiteral("70.5"), true, 70.5f},
        {"inputFolderList", QVariantList{QStringLiteral("/a"), QStringLiteral("/b")}, true,
         QStringList{QStringLiteral("/a"), QStringLiteral("/b")}},
        {"watchFolder", QVariant(), true, QVariant()},
        {"renamePrefix", qint64(5), false, emptyStr},
        {"resizingWidth", QVariantList{}, false, quint32(1024)},
        {"resizingWidth", QStringLiteral("wide"), false, quint32(1024)},
        {"isProcessingEnabled", true, false, QVariant()},
        {"noSuchSetting", 1, false, QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        // Several cases share a key, so each starts from the built-in default; otherwise a refused
        // input would be compared with what the case before it stored. Keys without a spec have no
        // default to go back to, and their stored column is not compared.
        if (QuazelGBSettings::settingSpec(key))
            s->setValue(key, QuazelGBSettings::settingSpec(key)->builtInDefault);
        // Cleared after the reset above, so that only lines written by the call under test count.
        log.clear();
        EXPECT_EQ(s->setValue(key, c.input), c.accepted);
        EXPECT_EQ(log.lines().isEmpty(), c.accepted);   // every refusal leaves a line
        if (QuazelGBSettings::settingSpec(key)) {
            EXPECT_EQ(s->value(key), c.stored);
            EXPECT_EQ(s->value(key).isValid(), c.stored.isValid());
        }
    }
    // Derived values can be read by name too. The cases above leave the image format at its JPEG
    // default, which is why isJPEGEnabled is true here.
    EXPECT_EQ(s->value(QStringLiteral("isJPEGEnabled")), QVariant(true));
    EXPECT_EQ(s->value(QStringLiteral("startProcessingMsg")), QVariant(s->startProcessingMsg()));
    EXPECT_FALSE(s->value(QStringLiteral("noSuchSetting")).isValid());
}

TEST_F(SettingsObject, ChangesNotifyTheDerivedValuesThatDependOnThem)
{
    QuazelGBSettings *s = settings();
    // The two lists need not be complete: a key that is announced but appears in neither passes
    // unnoticed. The changes add up on one settings object, so each case must set a value that
    // differs from what the cases before it left.
    const struct {
        const char *name;
        std::function<void(QuazelGBSettings &)> change;
        QStringList notified;
        QStringList notNotified;
    } cases[] = {
        {"filter size", [](QuazelGBSettings &x) { x.setFilterFileSmall(100); },
         strings({"filterFileSmall", "isFilteringFormatError", "isFilteringOK", "filterDescription", "isProcessingEnabled",
          "startProcessingMsg", "startProcessingMsgiPhoto"}),
         strings({"exampleFileName", "isQualityEnabled", "units"})},
        {"unit", [](QuazelGBSettings &x) { x.setUnits(1000.0f); },
         strings({"units"}),
         strings({"filterDescription", "isProcessingEnabled", "isFilteringFormatError"})},
        {"saving embed", [](QuazelGBSettings &x) { x.setSavingEmbed(false); },
         strings({"savingEmbed", "removeGEOTag", "startProcessingMsg", "apertureWatermarkDescription"}),
         strings({"isProcessingEnabled", "filterDescription"})},
        {"format", [](QuazelGBSettings &x) { x.setImageFormat(pngStr); },
         strings({"imageFormat", "isQualityEnabled", "isJPEGEnabled", "exampleFileName", "startProcessingMsg"}),
         strings({"isThumbQualityEnabled", "filterDescription", "isProcessingEnabled"})},
        {"output folder", [](QuazelGBSettings &x) { x.setOutputFolder(QStringLiteral("/elsewhere")); },
         strings({"outputFolder", "isProcessingEnabled", "startProcessingMsg", "startProcessingMsgiPhoto"}),
         strings({"exampleFileName", "filterDescription"})},
        {"watermark list", [](QuazelGBSettings &x) { x.setWatermarkTemplateList({qz::test::namedDocument(QStringLiteral("A"))}); },
         strings({"watermarkTemplateList", "selectionNames"}),
         strings({"isProcessingEnabled"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The spies are made anew for each case, before the change, so their counts start at zero.
        QSignalSpy all(s, &QuazelGBSettings::valueChanged);
        QSignalSpy filterDescription(s->notifier(QStringLiteral("filterDescription")), &QuazelSettingsNotifier::changed);
        QSignalSpy processing(s->notifier(QStringLiteral("isProcessingEnabled")), &QuazelSettingsNotifier::changed);
        c.change(*s);

        QStringList keys;
        for (const QList<QVariant> &signal : std::as_const(all))
            keys.append(signal.at(0).toString());
        // The set drops repeats, so the sizes agree only if no key was announced twice in one
        // change: A, B, A would give 2 against 3.
        EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size()) << keys.join(u' ').toStdString();
        for (const QString &key : c.notified)
            EXPECT_TRUE(keys.contains(key)) << key.toStdString();
        for (const QString &key : c.notNotified)
            EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        // The notifier of a single key must agree with the general signal: one emission if the key
        // was announced there, otherwise none.
        EXPECT_EQ(filterDescription.count(), keys.contains(QStringLiteral("filterDescription")) ? 1 : 0);
        EXPECT_EQ(processing.count(), keys.contains(QStringLiteral("isProcessingEnabled")) ? 1 : 0);

        // Setting an equal value must stay silent. The watermark case passes a newly built list,
        // so equality has to go by contents.
        all.clear();
        c.change(*s);   // the same value again
        EXPECT_EQ(all.count(), 0);
    }
}

TEST(SettingsAngles, DegreesAndRadians)
{
    EXPECT_DOUBLE_EQ(DegreesToRadians(180.0), std::numbers::pi);
    EXPECT_DOUBLE_EQ(RadiansToDegrees(std::numbers::pi), 180.0);
    // A negative, fractional angle must survive the round trip. EXPECT_DOUBLE_EQ allows a few
    // units in the last place, which covers the rounding from multiplying and dividing by pi.
    EXPECT_DOUBLE_EQ(RadiansToDegrees(DegreesToRadians(-37.5)), -37.5);
}
