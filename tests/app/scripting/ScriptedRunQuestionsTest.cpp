// A run that a script started meets a question only it could have answered, found after the start:
// an output of the same name, a structure folder that other users can change or a file where that
// folder goes. No one is asked and nothing waits: the run takes the question's Stop (or Abort)
// answer, writes nothing more, and the status the script reads says why, as the log does.

#include "tests/app/scripting/ScriptingSupport.h"

#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedProgressPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

using namespace qz;
using namespace qz::test;

namespace {

struct LateQuestion : NamedCase {
    quint64 structure;
    // What is put in the output folder before the start, and at the run's first poll (after the
    // start was accepted, before the first output is written).
    std::function<bool(const QDir &out)> before;
    std::function<bool(const QDir &out)> duringTheRun;
    const char *question;   // the alert's message
    const char *answer;     // its stop answer
};

bool sharedFolders(const QDir &out)
{
    for (const QString &name : {QStringLiteral("Landscape"), QStringLiteral("Portrait")}) {
        if (!out.mkpath(name) || ::chmod(QFile::encodeName(out.filePath(name)).constData(), 0777) != 0)
            return false;
    }
    return true;
}

bool filesInTheWay(const QDir &out)
{
    return writeFile(out.filePath(QStringLiteral("Landscape")), "in the way")
        && writeFile(out.filePath(QStringLiteral("Portrait")), "in the way");
}

bool earlierOutput(const QDir &out)
{
    return writeFile(out.filePath(QStringLiteral("one.jpg")), "an earlier output");
}

bool nothing(const QDir &)
{
    return true;
}

const LateQuestion kLateQuestions[] = {
    {{"an output of the same name is there already"}, 0, earlierOutput, nothing,
     "Are you sure you want to replace a duplicate image?", "Stop"},
    {{"structure folders other users can change appear after the start"}, 1, nothing, sharedFolders,
     "Other users can change files in this folder", "Stop"},
    {{"files take the structure folders' places after the start"}, 1, nothing, filesInTheWay,
     "Unabled to Create output folder!", "Abort"},
};

// Every file below the folder with its bytes, one line each.
QStringList filesBelow(const QString &folder)
{
    QStringList lines;
    const QDir top(folder);
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.isDir()) {
            for (const QString &below : filesBelow(entry.filePath()))
                lines << entry.fileName() + QLatin1Char('/') + below;
        } else {
            lines << entry.fileName() + QStringLiteral(": ") + QString::fromUtf8(readFile(entry.filePath()));
        }
    }
    return lines;
}

} // namespace

class ScriptedRunQuestions : public ScriptingFixture, public ::testing::WithParamInterface<LateQuestion>
{
};

TEST_P(ScriptedRunQuestions, StopTheRunWithTheReasonAndAskNoOne)
{
    const LateQuestion &c = GetParam();
    selectWatermark(redTextWatermark());
    settings()->setOutputStructure(c.structure);
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("one.jpg"), QStringLiteral("two.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 2);
    const QDir out(settings()->outputFolder());
    ASSERT_TRUE(c.before(out));

    ScriptedProgressPanel panel;
    bool planted = false;
    QStringList expected;
    panel.onPoll = [&] {
        if (std::exchange(planted, true))
            return;
        EXPECT_TRUE(c.duringTheRun(out));
        expected = filesBelow(out.path());
    };
    LogCapture log;
    const ProcessResult start = client({QStringLiteral("start"), QStringLiteral("Processing")});
    ASSERT_EQ(start.exitCode, 0) << "the start could not know: " << start.err.constData();
    ASSERT_TRUE(waitUntil([&] { return planted && !controller->isProcessing(); }, 60000)) << "the run never ended";

    QStringList asked;
    for (const ui::AlertRequest &alert : user.alerts())
        asked << alert.message;
    EXPECT_EQ(asked, QStringList()) << "a question of a scripted run reached the user";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Stop: nothing replaced, and the run goes no further (a second output would be written after
    // "Don't Replace").
    EXPECT_EQ(filesBelow(out.path()), expected);

    const ProcessResult status = client({QStringLiteral("get"), QStringLiteral("Current Status")});
    ASSERT_EQ(status.exitCode, 0) << status.err.constData();
    const QString said = QString::fromUtf8(status.out);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Stopped"))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.question))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("answered \"%1\"").arg(QString::fromUtf8(c.answer)))) << qPrintable(said);
    EXPECT_TRUE(log.contains(QString::fromUtf8(c.question))) << qPrintable(log.lines().join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptedRunQuestions, ::testing::ValuesIn(kLateQuestions));
