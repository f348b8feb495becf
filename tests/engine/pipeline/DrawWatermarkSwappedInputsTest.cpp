// Inputs swapped after the scan for what is no picture file: a pipe no one writes to, a link to a
// device that never ends, a folder, a socket. A run names each of them as "not a regular file"
// and writes the others, on one worker and on several; nothing waits on the pipe or reads the
// device, so the run ends and the next run in the same program works as usual. An input rewritten
// while the run reads it is named too.

#include "BatchRunSupport.h"

#include "engine/pipeline/RunAccount.h"
#include "engine/pipeline/RunWorkers.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SolidJpeg.h"
#include "tests/support/StoppedSyscall.h"

#include <QColor>

using namespace qz;
using namespace qz::test;

namespace {

using Outcome = RunAccount::Outcome;

class SwappedInputRun : public BatchRunTest, public ::testing::WithParamInterface<int>
{
protected:
    void TearDown() override
    {
        qz::pipeline::setRunWorkerCount(0);
        BatchRunTest::TearDown();
    }
};

} // namespace

TEST_P(SwappedInputRun, InputsNoLongerRegularFilesAreNamedAndTheOthersWritten)
{
    // What the scan listed: six pictures.
    const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("pipe.jpg"), QStringLiteral("zero.jpg"),
                            QStringLiteral("folder.jpg"), QStringLiteral("socket.jpg"), QStringLiteral("b.jpg")};
    for (const QString &name : names)
        ASSERT_TRUE(writeFile(input(name), solidJpeg(320, 240, QColor(70, 130, 180))));
    const QVariantList listed = records(names);
    // Swapped since.
    NonRegularFiles swapped;
    ASSERT_TRUE(swapped.pipeAt(input(QStringLiteral("pipe.jpg"))));
    ASSERT_TRUE(swapped.deviceLinkAt(input(QStringLiteral("zero.jpg"))));
    ASSERT_TRUE(swapped.folderAt(input(QStringLiteral("folder.jpg"))));
    ASSERT_TRUE(swapped.socketAt(input(QStringLiteral("socket.jpg"))));
    qz::pipeline::setRunWorkerCount(GetParam());

    static_cast<void>(run(listed, textWatermark()));   // some inputs gave no output: not a whole run

    EXPECT_FALSE(swapped.pipeWasWaitedOn()) << "the run opened the pipe and waited for a writer";
    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    const RunAccount &account = m_renderer->account;
    EXPECT_EQ(account.countsText(names.size()), QStringLiteral("2 of 6 written, 4 failed"));
    QStringList refused;
    for (const RunAccount::Entry &entry : account.problems()) {
        EXPECT_EQ(entry.outcome, Outcome::Failed) << entry.path.toStdString();
        EXPECT_EQ(entry.reason, QStringLiteral("cannot be read: %1 cannot be opened: not a regular file").arg(entry.path));
        refused << QFileInfo(entry.path).fileName();
    }
    EXPECT_EQ(refused, (QStringList{QStringLiteral("pipe.jpg"), QStringLiteral("zero.jpg"), QStringLiteral("folder.jpg"),
                                    QStringLiteral("socket.jpg")}));
    const QString log = history();
    EXPECT_TRUE(log.contains(QStringLiteral("\t\tFailed:\t%1\tcannot be read: %1 cannot be opened: not a regular file")
                                 .arg(input(QStringLiteral("pipe.jpg")))))
        << log.toStdString();

    // The next run, into a folder of its own, reads and writes as any run does.
    set(Key::outputFolder, m_dir.filePath(QStringLiteral("again")));
    EXPECT_TRUE(run(records({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}), textWatermark()));
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("again"))).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    EXPECT_EQ(m_renderer->account.countsText(2), QStringLiteral("2 of 2 written"));
}

INSTANTIATE_TEST_SUITE_P(Workers, SwappedInputRun, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int> &info) { return QStringLiteral("w%1").arg(info.param).toStdString(); });

namespace {

using ChangingInputRun = BatchRunTest;

} // namespace

// An input rewritten just as the run reads it (another photo saved over it) is named in the run's
// account as changed while it was read, and nothing is decoded from what was read of it; the other
// input is written. The run is a program of its own, stopped at the read of that input.
TEST_F(ChangingInputRun, AnInputRewrittenWhileItIsReadIsNamed)
{
    ASSERT_TRUE(writeFile(input(QStringLiteral("a.jpg")), solidJpeg(320, 240, QColor(70, 130, 180))));
    const QString changing = input(QStringLiteral("b.jpg"));
    ASSERT_TRUE(writeFile(changing, solidJpeg(320, 240, QColor(200, 60, 40))));

    const StoppedRun run = runStoppedAt(
        StopAt::Read, changing, QStringLiteral(QZ_BATCH_RUN_CHILD),
        {QStringLiteral("1"), outputFolder(), input(QStringLiteral("a.jpg")), changing},
        {[&] { EXPECT_TRUE(writeFile(changing, solidJpeg(1600, 1200, QColor(40, 160, 60)))); }});

    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    ASSERT_TRUE(run.stopped) << "the run never read " << changing.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.answer),
              QStringLiteral("counts\t1 of 2 written, 1 failed\nFailed\t%1\tcannot be read: %1 cannot be opened: "
                             "changed while it was read\n")
                  .arg(changing));
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("a.jpg")});
}
