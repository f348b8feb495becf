// The scripting properties over D-Bus: Set and Get through gdbus for the values each row accepts,
// the errors for values of the wrong kind, read-only and unknown properties, and what reaches the
// preference file; the watermark selection by name and the input path. The values a row refuses
// are in ScriptingRefusalTest.cpp.

#include "tests/app/scripting/ScriptingSupport.h"

#include "app/shell/MainWindow.h"
#include "app/library/WatermarkTableModel.h"
#include "app/library/WatermarkArrangedProxy.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/NamedCase.h"

#include <QAction>
#include <QDir>
#include <QJsonObject>
#include <QMenu>

using namespace qz;

using namespace qz::test;

namespace {

// One table row. The D-Bus key and the setting behind it are kept apart because their names can
// differ, as "quality" and "imageQuality" do. In each row that sets something, the baseline
// differs from the expected reading, so a Set that is accepted but stores nothing still fails.
struct PropertyCase : NamedCase {
    const char *key;
    const char *setting;     // the setting behind it, given the baseline first
    // A QVariant, so that one field can carry the double, integer, boolean and text settings of
    // the table.
    QVariant baseline;
    // The angle brackets make a variant, which is what a property Set takes. A prefix fixes the
    // number's type: "<byte 1>" is a byte, while plain "<100>" is a 32-bit integer and "<99.9>" a
    // double. Must not be null, since the test looks at the first character.
    const char *set;         // GVariant text for Set ("" to only read)
    // The reply is a tuple of one variant, hence the outer parentheses and the comma. gdbus writes
    // a type such as int64 or uint32 in front of the number, so this text pins the property's type
    // as well as its value.
    const char *reads;       // what gdbus prints for Get afterwards
};

const PropertyCase kPropertyCases[] = {
    {{"quality 100 is stored"}, "quality", "imageQuality", 50.0, "<100>", "(<100>,)"},
    {{"quality 1 is stored"}, "quality", "imageQuality", 50.0, "<byte 1>", "(<1>,)"},
    {{"stored quality 72.5 reads 72"}, "quality", "imageQuality", 72.5, "", "(<72>,)"},
    {{"quality 99.9 stores its integer"}, "quality", "imageQuality", 50.0, "<99.9>", "(<99>,)"},
    {{"resample DPI 144 is stored"}, "resamplingDPI", "resampleDPI", 72, "<144>", "(<144>,)"},
    {{"output structure 12 is stored"}, "outputStructure", "outputStructure", 2, "<uint64 12>", "(<uint64 12>,)"},
    {{"reset input 3 is stored"}, "resetInput", "resetInput", 1, "<3>", "(<3>,)"},
    {{"resizing method 5 is stored"}, "resizeType", "resizeType", 0, "<5>", "(<5>,)"},
    {{"filter comments true reads 1"}, "filterComments", "filterComments", false, "<true>", "(<1>,)"},
    {{"truth from a fraction"}, "filterComments", "filterComments", false, "<0.5>", "(<1>,)"},
    {{"truth from zero"}, "watermarking", "watermarkImages", true, "<int64 0>", "(<0>,)"},
    {{"thumbnail width 120.9 stores 120"}, "thumbnailWidth", "thumbnailsWidth", 256, "<120.9>", "(<int64 120>,)"},
    {{"thumbnail height 100000 is stored"}, "thumbnailHeight", "thumbnailsHeight", 256, "<100000>", "(<int64 100000>,)"},
    {{"resize width truncates"}, "resizeWidth", "resizingWidth", 1024, "<2000.7>", "(<uint32 2000>,)"},
    {{"output path is copied"}, "outputpath", "outputFolder", QStringLiteral("/old"), "<'/photos/out put'>",
     "(<'/photos/out put'>,)"},
    {{"output format is copied"}, "outputFileType", "imageFormat", QStringLiteral("JPEG"), "<'PNG'>", "(<'PNG'>,)"},
    {{"thumbnail extension is copied"}, "thumbnailsExtension", "thumbnailsExtension", QStringLiteral("thumb"),
     "<'sm'>", "(<'sm'>,)"},
};

// The row comes in through WithParamInterface because ScriptingFixture is already a test fixture;
// TestWithParam would add a second ::testing::Test base.
class ScriptingProperties : public ScriptingFixture, public ::testing::WithParamInterface<PropertyCase>
{
};

} // namespace

TEST_P(ScriptingProperties, SetAndGetKeepTheGuards)
{
    const PropertyCase &c = GetParam();
    // The baseline goes straight into the settings, not over the bus, so a fault in Set cannot
    // spoil the starting point.
    ASSERT_TRUE(settings()->setValue(QString::fromLatin1(c.setting), c.baseline));
    // The read-only row stops here: 72.5 stays stored as it is, and the test sees only how Get
    // turns it into 72.
    if (*c.set != '\0') {
        const ProcessResult set = gdbusSet(QString::fromLatin1(c.key), QString::fromUtf8(c.set));
        ASSERT_EQ(set.exitCode, 0) << set.err.constData();
    }
    const ProcessResult get = gdbusGet(QString::fromLatin1(c.key));
    ASSERT_EQ(get.exitCode, 0) << get.err.constData();
    // Trimming removes just the line end gdbus prints. The rest must match exactly, so "(<120>,)"
    // would not pass for "(<int64 120>,)".
    EXPECT_EQ(get.out.trimmed(), QByteArray(c.reads));
}

// No name generator is given, so GoogleTest numbers the tests by row. A row inserted in the middle
// shifts the numbers of those after it; append new rows if test numbers are used in filters.
INSTANTIATE_TEST_SUITE_P(Table, ScriptingProperties, ::testing::ValuesIn(kPropertyCases));

// For tests that take no table row, so it leaves out the parameter interface.
class ScriptingBus : public ScriptingFixture
{
};

TEST_F(ScriptingBus, WrongKindsReadOnlyAndUnknownPropertiesAreErrors)
{
    struct Refusal {
        const char *key;
        const char *value;
        const char *error;
    };
    // Three wrong kinds (text for a number, a number for text, an array for a number), two
    // read-only properties and two unknown ones. "Quality" is among the unknown because property
    // names are matched with their case.
    for (const Refusal &r : {Refusal{"quality", "<'high'>", "org.freedesktop.DBus.Error.InvalidArgs"},
                             Refusal{"outputpath", "<5>", "org.freedesktop.DBus.Error.InvalidArgs"},
                             Refusal{"resizeWidth", "<[1, 2]>", "org.freedesktop.DBus.Error.InvalidArgs"},
                             Refusal{"inputCount", "<3>", "org.freedesktop.DBus.Error.PropertyReadOnly"},
                             Refusal{"watermarkNameList", "<['a']>", "org.freedesktop.DBus.Error.PropertyReadOnly"},
                             Refusal{"noSuchKey", "<1>", "org.freedesktop.DBus.Error.UnknownProperty"},
                             Refusal{"Quality", "<1>", "org.freedesktop.DBus.Error.UnknownProperty"}}) {
        const ProcessResult set = gdbusSet(QString::fromLatin1(r.key), QString::fromLatin1(r.value));
        // EXPECT rather than ASSERT, with the key in the message, so one failing row does not hide
        // the others.
        EXPECT_NE(set.exitCode, 0) << r.key;
        // Looks for the D-Bus error name only, so the wording of the message may change freely.
        EXPECT_TRUE(set.err.contains(r.error)) << r.key << ": " << set.err.constData();
    }
    // The test never sets a quality of its own; 85 is the value in place at the start, and the
    // refused Sets must leave it there.
    EXPECT_FLOAT_EQ(settings()->imageQuality(), 85.0f);
}

TEST_F(ScriptingBus, ResetInputChecksTheResetMenusItem)
{
    ASSERT_EQ(gdbusSet(QStringLiteral("resetInput"), QStringLiteral("<3>")).exitCode, 0);
    QStringList checked;
    // Gathers every checked item instead of looking up item 3, so an earlier choice left checked
    // beside the new one fails too.
    for (QAction *item : controller->inputResetMenu()->actions()) {
        if (item->isChecked())
            checked.append(item->data().toString());
    }
    EXPECT_EQ(checked, QStringList{QStringLiteral("3")});
}

TEST_F(ScriptingBus, StoredValuesReachThePreferenceFile)
{
    ASSERT_EQ(gdbusSet(QStringLiteral("quality"), QStringLiteral("<100>")).exitCode, 0);
    ASSERT_EQ(gdbusSet(QStringLiteral("outputStructure"), QStringLiteral("<12>")).exitCode, 0);
    ASSERT_EQ(gdbusSet(QStringLiteral("thumbnailWidth"), QStringLiteral("<120.9>")).exitCode, 0);
    ASSERT_EQ(gdbusSet(QStringLiteral("filterComments"), QStringLiteral("<true>")).exitCode, 0);
    // The values are read back from the file, not from the running settings, so they must be
    // written out first.
    ASSERT_TRUE(settings()->writePrefsAndSync());

    // Wherever a group keeps them: every value of that name in the file.
    const ProcessResult found = storedPreferenceValues({QStringLiteral("imageQuality"), QStringLiteral("outputStructure"),
                                                        QStringLiteral("thumbnailsWidth"),
                                                        QStringLiteral("filterComments")});
    ASSERT_EQ(found.exitCode, 0) << found.err.constData();
    // Here the stored types show: quality is kept as a real (100.0), the width 120.9 as the
    // integer 120, and the truth value as a boolean. The expected lines are in name order, not in
    // the order asked for.
    EXPECT_EQ(QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("filterComments True"), QStringLiteral("imageQuality 100.0"),
                           QStringLiteral("outputStructure 12"), QStringLiteral("thumbnailsWidth 120")}));
}

// Texts a script sets may hold control characters XML cannot hold; the preference file written
// after them still parses (libxml2's xmllint and Python's plistlib judge it), and what it can hold
// of each text stays.
TEST_F(ScriptingBus, ControlCharactersInScriptedTextsLeaveThePreferenceFileValid)
{
    ASSERT_EQ(gdbusSet(QStringLiteral("filterFileNameText"), QStringLiteral("<'a\\u0001b\\u001b[31mc\\u000bd'>")).exitCode,
              0);
    // Tab and newline are control characters that XML does allow, so this text must come back
    // unchanged.
    ASSERT_EQ(gdbusSet(QStringLiteral("filterKeywordsValuesText"), QStringLiteral("<'tab\\tand\\nline'>")).exitCode, 0);
    ASSERT_EQ(gdbusSet(QStringLiteral("outputpath"), QStringLiteral("<'/photos/bell\\u0007out'>")).exitCode, 0);
    ASSERT_TRUE(settings()->writePrefsAndSync());

    ASSERT_TRUE(requireTool(QStringLiteral("xmllint"), QStringLiteral("libxml2-utils")));
    // With --noout xmllint prints no document, and its exit code tells whether the file parsed.
    const ProcessResult lint = runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), prefsPath()});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.constData();

    const ProcessResult found = storedPreferenceValues(
        {QStringLiteral("filterFileNameText"), QStringLiteral("filterKeywordsValues"), QStringLiteral("outputFolder")});
    ASSERT_EQ(found.exitCode, 0) << found.err.constData();
    // Each forbidden character becomes one U+FFFD, so the first text holds three. The \\t and \\n
    // are the printed escapes of a real tab and newline.
    EXPECT_EQ(QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("filterFileNameText 'a\ufffdb\ufffd[31mc\ufffdd'"),
                           QStringLiteral("filterKeywordsValues 'tab\\tand\\nline'"),
                           QStringLiteral("outputFolder '/photos/bell\ufffdout'")}));
}

namespace {

// Builds a minimal watermark document with one item. The identifier is separate from the name so
// that two watermarks of the same name can be told apart; the type must be numeric text, since
// toInt gives 0 for anything else.
QVariantMap namedWatermark(const QString &name, const QString &identifier, const QString &type)
{
    // The type column sorts by the first item's kind; the test sorts by it, not by name.
    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), type.toInt()},
                           {QStringLiteral("string_UTF8TEXT"), name}};
    return {{QStringLiteral("Name"), name},
            {QStringLiteral("ID"), identifier},
            {QStringLiteral("WatermarkItems"), QVariantList{item}}};
}

} // namespace

TEST_F(ScriptingBus, WatermarkNameSelectsTheFirstStoredWatermarkOfThatName)
{
    qz::shell::ImageWatermarkAppScripting &properties = scripting->properties();
    // Starts from an empty list, so the names and positions checked below come only from the four
    // documents added here.
    settings()->setWatermarkTemplateList({});
    for (const QVariantMap &document :
         {namedWatermark(QStringLiteral("Alpha"), QStringLiteral("A"), QStringLiteral("1")),
          namedWatermark(QStringLiteral("Twin"), QStringLiteral("T1"), QStringLiteral("3")),
          namedWatermark(QStringLiteral("Gamma"), QStringLiteral("G"), QStringLiteral("3")),
          namedWatermark(QStringLiteral("Twin"), QStringLiteral("T2"), QStringLiteral("1"))})
        list->addObject(document);
    list->arrangedProxy()->sort(qz::shell::WatermarkTableModel::ColumnModified, Qt::DescendingOrder);
    // The twins differ in kind, 3 for T1 and 1 for T2, so the table's order can differ from the
    // stored one, in which T1 comes first.
    list->arrangedProxy()->sort(qz::shell::WatermarkTableModel::ColumnType, Qt::AscendingOrder);
    // Reads the selection afresh at each call and returns all selected IDs, so comparing with a
    // list of one also shows that nothing else is selected.
    const auto selectedIds = [this] {
        QStringList ids;
        for (const QVariant &document : list->selectedObjects())
            ids.append(document.toMap().value(QStringLiteral("ID")).toString());
        return ids;
    };

    ASSERT_EQ(gdbusSet(QStringLiteral("watermarkName"), QStringLiteral("<'Gamma'>")).exitCode, 0);
    EXPECT_EQ(selectedIds(), QStringList{QStringLiteral("G")});
    EXPECT_EQ(properties.value(QStringLiteral("watermarkUID")), QVariant(QStringLiteral("G")));
    EXPECT_EQ(properties.value(QStringLiteral("watermarkName")), QVariant(QStringLiteral("Gamma")));

    // Two of that name: the first in stored order, wherever the table shows it.
    ASSERT_EQ(gdbusSet(QStringLiteral("watermarkName"), QStringLiteral("<'Twin'>")).exitCode, 0);
    EXPECT_EQ(selectedIds(), QStringList{QStringLiteral("T1")});

    // No watermark of that name: an error, and the selection stays.
    EXPECT_NE(gdbusSet(QStringLiteral("watermarkName"), QStringLiteral("<'Delta'>")).exitCode, 0);
    EXPECT_EQ(selectedIds(), QStringList{QStringLiteral("T1")});

    // The names come in stored order with the duplicate kept, whatever the table's sorting.
    EXPECT_EQ(properties.value(QStringLiteral("watermarkNameList")),
              QVariant(QStringList{QStringLiteral("Alpha"), QStringLiteral("Twin"), QStringLiteral("Gamma"),
                                   QStringLiteral("Twin")}));
}

TEST_F(ScriptingBus, InputPathReplacesTheInputAndRescans)
{
    const QString first = dir(QStringLiteral("first"));
    const QString folder = dir(QStringLiteral("three"));
    ASSERT_TRUE(copiesOfOnePicture(first, {QStringLiteral("old.jpg")}));
    ASSERT_TRUE(copiesOfOnePicture(folder, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}));
    controller->openFiles({first});
    // The first scan must be over before counting; its single record is what the scripted path has
    // to replace.
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 1);

    // The path is sent with a trailing slash, and the Get below must return it without one.
    ASSERT_EQ(gdbusSet(QStringLiteral("inputpath"), QStringLiteral("<'%1/'>").arg(folder)).exitCode, 0);
    // Both conditions are needed: the count could reach three while the scan still runs, and "not
    // scanning" alone could hold before the rescan starts.
    ASSERT_TRUE(waitUntil([this] { return controller->tableRecords().size() == 3 && !controller->isScanning(); }));
    EXPECT_EQ(gdbusGet(QStringLiteral("inputpath")).out.trimmed(), QStringLiteral("(<'%1'>,)").arg(folder).toUtf8());
    EXPECT_EQ(gdbusGet(QStringLiteral("inputCount")).out.trimmed(), QByteArray("(<int64 3>,)"));
    QStringList paths = scripting->properties().value(QStringLiteral("inputPaths"))->toStringList();
    // Sorted because the order in which the scan finds the files is not what this test checks.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{folder + QStringLiteral("/a.jpg"), folder + QStringLiteral("/b.jpg"),
                                  folder + QStringLiteral("/c.jpg")}));

    // A path that is not absolute names nothing: an error, and the input stays.
    EXPECT_NE(gdbusSet(QStringLiteral("inputpath"), QStringLiteral("<'three'>")).exitCode, 0);
    // Compares the stored input folder, which must still be the one set before the refused path.
    EXPECT_EQ(settings()->inputFolderList(), QStringList{folder});
}

TEST_F(ScriptingBus, ImageIndexMovesTheCurrentImageOnlyWhenItChanges)
{
    const QString folder = dir(QStringLiteral("three"));
    ASSERT_TRUE(copiesOfOnePicture(folder, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}));
    controller->openFiles({folder});
    ASSERT_TRUE(waitForScanEnd());
    // The index counts from zero, so 2 is the last of the three pictures, c.jpg.
    ASSERT_EQ(gdbusSet(QStringLiteral("imageIndex"), QStringLiteral("<2>")).exitCode, 0);
    EXPECT_EQ(controller->imageIndex(), 2);
    EXPECT_TRUE(controller->currentImagePath().endsWith(QStringLiteral("/c.jpg")));
    // Past the list: an error, and the current image stays.
    EXPECT_NE(gdbusSet(QStringLiteral("imageIndex"), QStringLiteral("<int64 99>")).exitCode, 0);
    EXPECT_EQ(controller->imageIndex(), 2);
    // The same index again changes nothing and is no error.
    EXPECT_EQ(gdbusSet(QStringLiteral("imageIndex"), QStringLiteral("<2>")).exitCode, 0);
}
