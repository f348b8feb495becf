// A start of processing from a script where something the run could not pass stands where one of
// its folders goes: a file in the place of the structure's folder, for every structure whose folder
// a picture's own data names too (its camera's make and model, its lens, its faces). The start is
// refused at once with the true reason and a non-zero exit; nothing is written and no one is asked.
// (A folder the user may not enter or write in is refused by the same check, tried as a user
// other than root in tests/engine/pipeline: root may enter any folder.)

#include "tests/app/scripting/ScriptingSupport.h"

#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/NamedCase.h"

#include <QApplication>
#include <QDate>
#include <QDir>

using namespace qz;
using namespace qz::test;

namespace {

struct InTheWay : NamedCase {
    quint64 structure;
    // The name of the folder the one picture's output goes into; empty: today's date.
    const char *folder;
};

const InTheWay kInTheWay[] = {
    {{"landscape or portrait"}, 1, "Landscape"},
    {{"camera model"}, 4, "Test Model"},
    {{"camera make"}, 5, "Test Make"},
    {{"lens"}, 6, "Test Lens"},
    {{"today's date"}, 7, ""},
    {{"watermark name"}, 9, "Red"},
    {{"faces"}, 11, "No Face"},
    {{"face count"}, 12, "No Face"},
    {{"face count, eyes and smile"}, 14, "No Face"},
    {{"faces, eyes and smile"}, 15, "No Face"},
};

class ScriptedStartFolders : public ScriptingFixture, public ::testing::WithParamInterface<InTheWay>
{
};

} // namespace

TEST_P(ScriptedStartFolders, RefuseAFileWhereTheRunsFolderGoes)
{
    const InTheWay &c = GetParam();
    selectWatermark(redTextWatermark());
    settings()->setOutputStructure(c.structure);
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("one.jpg")}));
    ASSERT_TRUE(exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-Make=Test Make"),
                          QStringLiteral("-Model=Test Model"), QStringLiteral("-XMP-aux:Lens=Test Lens"),
                          in + QStringLiteral("/one.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 1);
    const QDir out(settings()->outputFolder());
    const QString folder = *c.folder ? QString::fromUtf8(c.folder) : QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(writeFile(out.filePath(folder), "in the way"));

    const ProcessResult start = client({QStringLiteral("start"), QStringLiteral("Processing")});

    EXPECT_NE(start.exitCode, 0) << "started: " << start.out.constData();
    const QString said = QString::fromUtf8(start.err);
    EXPECT_TRUE(said.contains(out.filePath(folder))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("a file of that name is in the way"))) << qPrintable(said);
    EXPECT_FALSE(controller->isProcessing());
    EXPECT_EQ(out.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{folder});
    EXPECT_TRUE(user.alerts().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptedStartFolders, ::testing::ValuesIn(kInTheWay));
