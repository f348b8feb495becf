// The previous-version import: the old preference file read and mapped onto the settings, the sets
// added to the watermark list by identifier, the report, and the old IPTC values.

#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/Paths.h"
#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/engine/settings/V3TestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qz;

using qz::test::PlainWatermarkListController;
using qz::test::strings;

namespace {

// The setting's own name for the file starts from the home folder shorthand. Expanding it here
// makes the tests write and delete the same file that the import looks for.
QString prefsFile()
{
    return qz::paths::expandTilde(QuazelGBSettings::version3FileName());
}

QString setsFolder()
{
    return qz::paths::expandTilde(QuazelGBSettings::version3SetsFolder());
}

class V3PrefsImportTest : public qz::test::SettingsFixture
{
protected:
    // The base fixture runs first, then leftovers of an earlier run are removed, because each test
    // decides for itself whether an old preference file or a set folder exists. The parent folder
    // is created up front so that tests which write the file directly find a place for it.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        QDir().mkpath(QFileInfo(prefsFile()).path());
        QFile::remove(prefsFile());
        EXPECT_TRUE(qz::test::removeTestFolder(setsFolder()));
    }
    void TearDown() override
    {
        QFile::remove(prefsFile());
        EXPECT_TRUE(qz::test::removeTestFolder(setsFolder()));
        SettingsFixture::TearDown();
    }

    void writePrefs(const QByteArray &json, bool upperCaseClose = false)
    {
        qz::test::v3::writeOldPrefs(prefsFile(), json, upperCaseClose);
    }

    // The setting's value compared in the setting's own type.
    void expectSetting(const char *key, const QVariant &expected)
    {
        const QVariant actual = settings()->value(QString::fromLatin1(key));
        QVariant converted = expected;
        // convert() changes the copy in place to the type the setting answers with, so the tables
        // can use plain integers: 1024 for "units" is compared as the floating-point number the
        // setting holds. A failed conversion ends this helper only, and the caller's loop goes on
        // with the next key.
        ASSERT_TRUE(converted.convert(actual.metaType())) << key;
        EXPECT_EQ(actual, converted) << key << ": " << qPrintable(actual.toString()) << " != " << qPrintable(expected.toString());
    }

    static QStringList names(const QVariantList &list) { return qz::test::documentNames(list); }
};

// The old values are chosen to show conversions as well as copies. The resolution 300.7 is cut to
// 300, not rounded to 301; the number 1 for FilterSizeSmallerThan switches a boolean on; the
// format codes 3 and 4 become "PNG" and "TIFF"; and disableIPTCcoping is inverted into
// savingEmbed. The file is written in its upper-case closing variant, so the rewriting step is
// covered too.
TEST_F(V3PrefsImportTest, OldPreferencesBecomeSettings)
{
    writePrefs(R"({
        "FilterUse": true, "FilterNameContains": true, "FilterNameContainsString": "IMG",
        "FilterSizeLargerThan": true, "FilterSizeSmallerThan": 1, "FilterSizeLargerThanSize": 5000,
        "FilterPICTs": true, "FilterTIFFs": false, "FilterJPEGs": false, "FilterPNGs": true, "FilterGIFs": true,
        "FilterPSDs": true, "FilterCommentUse": true, "FilterKeyWordUse": true, "FilterComment": "draft",
        "FilterKeyWord": "cats",
        "ResizeUse": true, "ResampleUse": true, "ResampleResolution": 300.7, "ResizeWidth": 800, "ResizeHeight": 600,
        "ThumbnailUse": true, "ThumbnailOwnOutputFolderUse": true, "OutpUtfolderThumbnail": {"$alias": "Users/a/Thumbs"},
        "ThumbnailFileFormat": 3, "ThumbnailExtension": "sm", "ThumbnailJPEGQuality": 70, "ThumbnailWidth": 128,
        "ThumbnailHeight": 96,
        "WatermarkUse": false, "disableIPTCcoping": true, "CreateMacOSIcon": true, "AutoProcess": true,
        "OutputJPEGQuality": 90, "OutputFilePrefix": "web-", "OutPutFileFormat": 4,
        "InputItems": [{"$alias": "Users/a/In"}], "OutputFolderMain": {"$alias": "Users/a/My%20Pics"},
        "WatchInputFolder": true, "LastRun": {"$date": "2009-05-01T10:00:00"}
    })", true);
    qz::test::LogCapture log;
    // The result counts watermark sets, not settings. SetUp() removed the sets folder, so it is 0
    // although the preferences were applied.
    EXPECT_EQ(settings()->applyV3Prefs(), 0);

    const std::pair<const char *, QVariant> expected[] = {
        {"filterFilesOn", true},
        {"filterFileName", true},
        {"filterFileNameText", QStringLiteral("IMG")},
        {"units", 1024},
        {"filterFileSizeLarge", true},
        {"filterFileSizeSmaller", true},
        // The old key is the lower limit's switch; the limit keeps its default.
        {"filterFileSmall", 30720},
        {"filterFileLarge", 5000},
        {"filterFormatPICT", true},
        {"filterFormatTIFF", false},
        {"filterFormatJPEG", false},
        {"filterFormatPNG", true},
        {"filterFormatGIF", true},
        {"filterFormatPSD", true},
        {"filterComments", true},
        {"filterKeywords", true},
        {"filterCommentsValues", QStringLiteral("draft")},
        {"filterKeywordsValues", QStringLiteral("cats")},
        {"resizingPictures", true},
        {"resamplePictures", true},
        {"resampleDPI", 300},
        {"resizingWidth", 800},
        {"resizingHeight", 600},
        {"thumbnails", true},
        {"thumbnailsSeparateFolder", true},
        {"thumbnailsFolder", QStringLiteral("/Users/a/Thumbs")},
        {"thumbnailsFormat", QStringLiteral("PNG")},
        {"thumbnailsExtension", QStringLiteral("sm")},
        {"thumbnailsQuality", 70},
        {"thumbnailsWidth", 128},
        {"thumbnailsHeight", 96},
        {"watermarkImages", false},
        // Copying was disabled in the old version: the metadata is not embedded.
        {"savingEmbed", false},
        {"createMacOSIcon", true},
        {"autoProcess", true},
        {"imageQuality", 90},
        {"renamePrefix", QStringLiteral("web-")},
        {"imageFormat", QStringLiteral("TIFF")},
        // Percent escapes removed, made absolute.
        {"outputFolder", QStringLiteral("/Users/a/My Pics")},
        {"watchFolderEnabled", true},
    };
    for (const auto &[key, value] : expected)
        expectSetting(key, value);
    // The input folders are only read, never put into the input list.
    EXPECT_TRUE(settings()->inputFolderList().isEmpty());
    // The log line belongs to the fallback path, so its absence shows that the old file was really
    // read and the matching values above are no coincidence of defaults.
    EXPECT_FALSE(log.contains(QStringLiteral("Defaults will be used")));
}

// Both format keys go through the same code table: 1 PICT, 2 PSD, 3 PNG, 5 BMP, with 4 as TIFF in
// the test above. Codes outside the table, zero, negative numbers and an absent key all give JPEG.
// The copying switch is negative, so true in the old file means savingEmbed is false, and without
// the key it is true.
TEST_F(V3PrefsImportTest, CopyingSwitchAndFormatCodes)
{
    struct Case {
        const char *name;
        const char *json;
        bool savingEmbed;
        const char *format;
    };
    const Case cases[] = {
        {"copying on, PNG", R"({"disableIPTCcoping": false, "ThumbnailFileFormat": 3, "OutPutFileFormat": 3})", true, "PNG"},
        {"PICT", R"({"ThumbnailFileFormat": 1, "OutPutFileFormat": 1})", true, "PICT"},
        {"PSD", R"({"ThumbnailFileFormat": 2, "OutPutFileFormat": 2})", true, "PSD"},
        {"BMP", R"({"ThumbnailFileFormat": 5, "OutPutFileFormat": 5})", true, "BMP"},
        {"copying off, unknown code", R"({"disableIPTCcoping": true, "ThumbnailFileFormat": 7, "OutPutFileFormat": 7})", false, "JPEG"},
        {"zero", R"({"ThumbnailFileFormat": 0, "OutPutFileFormat": 0})", true, "JPEG"},
        {"negative", R"({"ThumbnailFileFormat": -3, "OutPutFileFormat": -3})", true, "JPEG"},
        {"absent", R"({"FilterUse": false})", true, "JPEG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        // The starting formats show that the import overwrites them. In the PNG row the image
        // format already has the expected value, so there the thumbnail format carries the proof:
        // it starts as TIFF, which no row expects.
        settings()->setImageFormat(QStringLiteral("PNG"));
        settings()->setThumbnailsFormat(QStringLiteral("TIFF"));
        writePrefs(c.json);
        settings()->applyV3Prefs();
        EXPECT_EQ(settings()->savingEmbed(), c.savingEmbed);
        EXPECT_EQ(settings()->imageFormat(), QString::fromLatin1(c.format));
        EXPECT_EQ(settings()->thumbnailsFormat(), QString::fromLatin1(c.format));
    }
}

// A missing old file is no reason to leave the settings alone: the import still resets them to
// fixed fallbacks. The setters first move values away from those fallbacks, for example units to
// 1000 and the height to 500, so that 1024 afterwards can only come from the import. savingEmbed
// is moved as well, but as the counterexample that has to survive.
TEST_F(V3PrefsImportTest, WithoutAnyOldFileTheFallbacksApply)
{
    QuazelGBSettings *s = settings();
    s->setUnits(1000.0f);
    s->setResizingHeight(500);
    s->setResampleDPI(150);
    s->setThumbnailsQuality(10.0f);
    s->setThumbnailsWidth(64);
    s->setImageQuality(20.0f);
    s->setImageFormat(QStringLiteral("PNG"));
    s->setRenamePrefix(QStringLiteral("old-"));
    s->setFilterCommentsValues(QStringLiteral("old"));
    s->setSavingEmbed(false);
    s->setFilterFileSmall(99);

    qz::test::LogCapture log;
    EXPECT_EQ(s->applyV3Prefs(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Defaults will be used.\n\tNo version 3 preference file at ")));
    const std::pair<const char *, QVariant> expected[] = {
        {"units", 1024},
        {"resampleDPI", 72},
        {"resizingWidth", 1024},
        {"resizingHeight", 1024},
        {"imageFormat", QStringLiteral("JPEG")},
        {"thumbnailsFormat", QStringLiteral("JPEG")},
        {"thumbnailsQuality", 60},
        {"thumbnailsWidth", 256},
        {"thumbnailsHeight", 256},
        {"imageQuality", 100},
        {"renamePrefix", QString()},
        {"filterCommentsValues", QString()},
        {"thumbnailsExtension", QString()},
        // The filter group was reset to its defaults.
        {"filterFileSmall", 30720},
        // Not a setting of the four groups, and not in the old file: kept.
        {"savingEmbed", false},
    };
    for (const auto &[key, value] : expected)
        expectSetting(key, value);
    // The import must not create the old file as a side effect, or the next check for a previous
    // version would find one.
    EXPECT_FALSE(QuazelGBSettings::v3PrefsExists());
}

// Each broken file has to fail in convertV3Prefs() with its own log text, and applyV3Prefs() must
// then behave as if there were no file. Checking both levels separates the reason for the refusal
// from its effect on the settings.
TEST_F(V3PrefsImportTest, UnreadableFilesCountAsMissing)
{
    struct Case {
        const char *name;
        QByteArray content;
        const char *logged;
    };
    // This is the proper old declaration and root, so the rows built on it fail because of what
    // follows and not because of an unknown header.
    const QByteArray declaration = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmldict PUBLIC \"-//Tildesoft//DTD XMLDICT 1.1//EN\" "
        "\"http://www.tildesoft.com/DTDs/XMLDICT-1.1.dtd\">\r<xmldict version=\"1.1\">");
    // The first row has two bytes that can't occur in UTF-8; the hex escape ends at the "<", which
    // is no hex digit. The second never closes its root. The third is a well-formed property list
    // whose top level has no keys to map, so parsing alone isn't enough to accept a file.
    const Case cases[] = {
        {"not UTF-8", declaration + "<key>FilterUse</key><string>\xff\xfe</string></xmldict>", "convertV3Prefs: bad v3 xml not readble at "},
        {"not a property list", declaration + "<key>FilterUse</key><true/>", "convertV3Prefs: err "},
        {"an array, not a dictionary", QByteArrayLiteral("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"),
         "convertV3Prefs: err not a dictionary"},
        {"empty", QByteArray(), "convertV3Prefs: err "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qz::test::writeFile(prefsFile(), c.content));
        qz::test::LogCapture log;
        EXPECT_FALSE(QuazelGBSettings::convertV3Prefs().has_value());
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << qPrintable(log.lines().join(u'|'));
        // The width is set to 10 first, so the 1024 below proves that the fallback was applied and
        // wasn't just the value left from the row before.
        settings()->setResizingWidth(10);
        settings()->applyV3Prefs();
        EXPECT_EQ(settings()->resizingWidth(), 1024u);
    }
}

// The rewrite is a pure text function, so it runs without the fixture and on fragments that are no
// complete documents. It must also report how often each replacement took place, which lets a
// wrong total show up even where the text looks right.
TEST(V3PrefsRewrite, TurnsTheOldFormatIntoAPropertyList)
{
    struct Case {
        const char *name;
        const char *text;
        const char *rewritten;
        // Slot 0 counts closing root tags, slots 1 and 2 the date tags, slot 3 the declaration
        // together with its root. Two date elements thus give {0, 2, 2, 0}.
        std::array<qsizetype, 4> counts;
    };
    // The declaration and the root are matched as one unit: in the last row the same root follows
    // another declaration, so nothing is replaced and every count stays 0. The closing root tag
    // expands to two tags because the property list wraps the dictionary in an outer element.
    const Case cases[] = {
        {"closing tag in any case", "<key>a</key><true/></XMLDICT>", "<key>a</key><true/></dict>\r</plist>\r", {1, 0, 0, 0}},
        {"dates become texts", "<date>2009</date><DATE>x</Date>", "<string>2009</string><string>x</string>", {0, 2, 2, 0}},
        {"declaration and root",
         "<!DOCTYPE xmldict PUBLIC \"-//Tildesoft//DTD XMLDICT 1.1//EN\" \"http://www.tildesoft.com/DTDs/XMLDICT-1.1.dtd\">"
         "\r<xmldict version=\"1.1\">",
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
         "\r<plist version=\"1.0\">\r<dict>",
         {0, 0, 0, 1}},
        {"another dictionary format is left alone", "<!DOCTYPE other><xmldict version=\"1.1\">",
         "<!DOCTYPE other><xmldict version=\"1.1\">", {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        std::array<qsizetype, 4> counts{};
        EXPECT_EQ(QuazelGBSettings::rewriteV3PrefsText(QString::fromUtf8(c.text), &counts), QString::fromUtf8(c.rewritten)) << c.name;
        EXPECT_EQ(counts, c.counts) << c.name;
    }
}

// The result packs two counts: documents added in the low 16 bits, documents replaced above them.
// The first run gives 5. The second finds four identifiers again and appends the set that has
// none, which makes (4 << 16) | 1 = 262145.
TEST_F(V3PrefsImportTest, SetsAreAddedThenReplacedByIdentifier)
{
    // The controller has to exist before the import, which can't reach the watermark list without
    // one; the test below shows what happens then.
    PlainWatermarkListController controller;
    settings()->setWatermarkTemplateList({qz::test::namedDocument(QStringLiteral("Mine"))});
    qz::test::v3::writeSetFolder(setsFolder());

    const qint64 first = settings()->applyV3Prefs();
    EXPECT_EQ(first & 0xFFFF, 5);
    EXPECT_EQ(first >> 16, 0);
    const QStringList afterFirst = names(settings()->watermarkTemplateList());
    // The new documents follow the existing one in the order of their file names: header-only,
    // long, picture, plain, sunset. The empty name belongs to the header-only set, which has no
    // Name record.
    EXPECT_EQ(afterFirst, strings({"Mine", "", "Long", "Logo", "Plain", "Sunset ©"}));

    // The library's search field hides some documents; replacing still finds each one in the list.
    controller.setSearchText(QStringLiteral("Sunset"));
    const qint64 second = settings()->applyV3Prefs();
    EXPECT_EQ(second & 0xFFFF, 1) << "the set without an identifier is appended again";
    EXPECT_EQ(second >> 16, 4);
    const QVariantList list = settings()->watermarkTemplateList();
    EXPECT_EQ(names(list), afterFirst + QStringList{QString()});
    EXPECT_EQ(list.at(0).toMap().value(QStringLiteral("ID")).toString(), QStringLiteral("Mine-ID"));
    // Position 5 still holds the same identifier, so a replaced document keeps its place in the
    // list and doesn't move to the end.
    EXPECT_EQ(list.at(5).toMap().value(QStringLiteral("ID")).toString(), QStringLiteral("SUNSET-ID"));
}

// Here both sets and an old preference file exist, but no list controller does. The failure is
// caught and logged inside applyV3Prefs(), which answers 0, and the width stays at 1024 instead of
// the 800 in the file, so nothing of the old preferences gets through either.
TEST_F(V3PrefsImportTest, WithoutListControllerTheImportStopsAndIsLogged)
{
    qz::test::v3::writeSetFolder(setsFolder());
    writePrefs(R"({"ResizeWidth": 800})");
    qz::test::LogCapture log;
    EXPECT_EQ(settings()->applyV3Prefs(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("applyV3Prefs - qzlkSetList Exception: Name: ")));
    EXPECT_TRUE(settings()->watermarkTemplateList().isEmpty());
    EXPECT_EQ(settings()->resizingWidth(), 1024u);
}

TEST_F(V3PrefsImportTest, ReportNamesTheImportedWatermarks)
{
    PlainWatermarkListController controller;
    qz::test::v3::writeSetFolder(setsFolder());
    qz::test::ScriptedInteraction user;
    settings()->applyV3Prefs(nullptr);
    // The check is fatal because first() on an empty list would be invalid.
    ASSERT_EQ(user.alerts().size(), 1);
    const qz::ui::AlertRequest &alert = user.alerts().first();
    EXPECT_EQ(alert.message, QStringLiteral("Quazel V3 preferences & watermarks"));
    EXPECT_EQ(alert.buttons, strings({"Continue"}));
    EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Setting & 5 watermarks were imported:\n"))) << qPrintable(alert.informativeText);
    // Five sets are counted but only four names are looked for, since the header-only set has no
    // name to show.
    for (const char *name : {"Long", "Logo", "Plain", "Sunset ©"})
        EXPECT_TRUE(alert.informativeText.contains(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(alert.informativeText.contains(QStringLiteral("especially ones that use Emboss and the Outline effect.")));
}

// Each entry is a number, a bar and the text, split at the first bar only, so "116|A|B" keeps
// "A|B". The count acts as the last index and is included: with 3, entries 0 to 3 are read and
// entry 4 is not. The number 7 has no key in the result and is dropped, and a key ending in "01"
// is not taken for index 1.
TEST_F(V3PrefsImportTest, IPTCValuesByImageIOKey)
{
    writePrefs(R"({"IPTCValueCount": 3, "IPTCEmbed": true,
                   "IPTCValue0": "5|Title", "IPTCValue1": "116|A|B", "IPTCValue2": "7|X", "IPTCValue3": "120|Caption",
                   "IPTCValue4": "25|past the count", "IPTCValue01": "90|not an index"})");
    EXPECT_TRUE(QuazelGBSettings::v3PrefsExists());
    // Switched off first, so that the true below can only come from IPTCEmbed in the old file.
    settings()->setMIPTCembeded(false);
    const QVariantMap values = settings()->parseIPTCValues();
    EXPECT_EQ(values, (QVariantMap{{QStringLiteral("ObjectName"), QStringLiteral("Title")},
                                   {QStringLiteral("CopyrightNotice"), QStringLiteral("A|B")},
                                   {QStringLiteral("Caption/Abstract"), QStringLiteral("Caption")}}));
    EXPECT_TRUE(settings()->mIPTCembeded());

    // Without a count only index 0 is read, which fits the inclusive upper bound with a count of
    // zero.
    writePrefs(R"({"IPTCValue0": "5|Only when counted"})");
    EXPECT_EQ(settings()->parseIPTCValues(), (QVariantMap{{QStringLiteral("ObjectName"), QStringLiteral("Only when counted")}}));
    EXPECT_TRUE(settings()->mIPTCembeded()) << "kept without IPTCEmbed";
}

} // namespace
