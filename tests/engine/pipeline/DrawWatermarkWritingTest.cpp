// Writing outputs: duplicates asked about, replaced files kept in the run's backup folder, and
// failed writes that stop the run without damaging anything.

#include "tests/engine/pipeline/OutputWritingSupport.h"

#include "engine/pipeline/DuplicateBackups.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ReadOnlyFolder.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace qz;

namespace {

using qz::test::fileDigest;
using qz::test::PanelDouble;
using qz::test::writingPicture;

constexpr int kReplaceButton = 0;
constexpr int kStopButton = 1;
constexpr int kDontReplaceButton = 2;

class OutputWriting : public qz::test::OutputWritingTest
{
protected:
    // Every file below the folder, by digest.
    static QSet<QByteArray> digestsBelow(const QString &folder)
    {
        QSet<QByteArray> digests;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            digests.insert(fileDigest(it.next()));
        return digests;
    }
};

TEST_F(OutputWriting, ReplaceKeepsTheFirstRunsOutputInTheSecondRunsBackupFolder)
{
    const QString file = output(QStringLiteral("a.jpg"));
    auto first = runRenderer();
    EXPECT_FALSE(first->writeImage(writingPicture(1), file, nullptr, first->uniqueBGDir(), {}, {}));
    const QByteArray firstDigest = fileDigest(file);
    EXPECT_TRUE(m_user.alerts().isEmpty());

    auto second = runRenderer();
    const QString backups = second->uniqueBGDir();
    EXPECT_TRUE(backups.contains(QStringLiteral("/Quazel Pro Backups/"))) << backups.toStdString();
    EXPECT_FALSE(second->writeImage(writingPicture(2), file, nullptr, backups, {}, {}));
    ASSERT_EQ(m_user.alerts().size(), 1);
    const qz::ui::AlertRequest &alert = m_user.alerts().first();
    EXPECT_EQ(alert.message, QStringLiteral("Are you sure you want to replace a duplicate image?"));
    EXPECT_EQ(alert.buttons, QStringList({QStringLiteral("Replace"), QStringLiteral("Stop"), QStringLiteral("Don't Replace")}));
    EXPECT_EQ(alert.suppressionTitle, QStringLiteral("Apply to All Duplicates"));
    EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Item 1 of 3, named:\n\t\"a.jpg\"\nalready exists in this output location:\n\t ")
                                                 + outputFolder() + QStringLiteral(".")));

    EXPECT_EQ(fileDigest(backups + QStringLiteral("/a.jpg")), firstDigest);
    EXPECT_NE(fileDigest(file), firstDigest);
}

struct SameNameCase : qz::test::NamedCase {
    int button;
    int versionsKept;
};

class OutputWritingSameName : public OutputWriting, public ::testing::WithParamInterface<SameNameCase>
{
};

TEST_P(OutputWritingSameName, NoVersionIsLost)
{
    // Three inputs named a.jpg in three folders, written into one flat output folder.
    auto renderer = runRenderer();
    const QString backups = path(QStringLiteral("backups/run"));
    const QString file = output(QStringLiteral("a.jpg"));
    m_user.queueAnswers({GetParam().button, GetParam().button});
    QSet<QByteArray> written;
    for (int seed = 1; seed <= 3; ++seed) {
        renderer->counter = static_cast<quint64>(seed);
        EXPECT_FALSE(renderer->writeImage(writingPicture(seed), file, nullptr, backups, {}, {}));
        written.insert(fileDigest(file));
    }
    EXPECT_EQ(m_user.alerts().size(), 2);
    QSet<QByteArray> kept = digestsBelow(outputFolder());
    kept.unite(digestsBelow(path(QStringLiteral("backups"))));
    EXPECT_EQ(kept.size(), GetParam().versionsKept);
    EXPECT_EQ(kept, written);
}

INSTANTIATE_TEST_SUITE_P(Answers, OutputWritingSameName,
                         ::testing::Values(SameNameCase{{"replace"}, kReplaceButton, 3},
                                           SameNameCase{{"dontReplace"}, kDontReplaceButton, 1}),
                         ::testing::PrintToStringParamName());

TEST_F(OutputWriting, ApplyToAllAsksOnceAndIsRemembered)
{
    auto renderer = runRenderer();
    const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    for (const QString &name : names)
        ASSERT_TRUE(qz::test::writeFile(output(name), name.toUtf8()));
    m_user.queueAnswers({kDontReplaceButton});
    m_user.queueSuppression({true});
    for (const QString &name : names)
        EXPECT_FALSE(renderer->writeImage(writingPicture(1), output(name), nullptr, path(QStringLiteral("bk")), {}, {}));
    EXPECT_EQ(m_user.alerts().size(), 1);
    EXPECT_TRUE(renderer->rcDuplicateSupress);
    EXPECT_EQ(renderer->rcDuplicate, qz::pipeline::kDuplicateDontReplace);
    for (const QString &name : names)
        EXPECT_EQ(qz::test::readFile(output(name)), name.toUtf8());
    EXPECT_EQ(history().count(QStringLiteral("\tDuplicates detected applying 'Don't replace' to all.\n")), 1);
}

TEST_F(OutputWriting, StopWritesNothingAndEndsTheRun)
{
    auto renderer = runRenderer();
    ASSERT_TRUE(qz::test::writeFile(output(QStringLiteral("a.jpg")), "earlier"));
    PanelDouble panel;
    m_user.queueAnswers({kStopButton});
    renderer->counter = 2;
    EXPECT_TRUE(renderer->writeImage(writingPicture(1), output(QStringLiteral("a.jpg")), &panel, path(QStringLiteral("bk")), {}, {}));
    EXPECT_TRUE(renderer->abortNow);
    EXPECT_EQ(qz::test::readFile(output(QStringLiteral("a.jpg"))), "earlier");
    EXPECT_EQ(panel.messages, QStringList{QStringLiteral("Canceled processing at 2 of 3.")});
    EXPECT_TRUE(history().contains(QStringLiteral("\tAborted processing\n")));
}

TEST_F(OutputWriting, CancelledPanelWritesNothing)
{
    auto renderer = runRenderer();
    PanelDouble panel;
    panel.cancel = true;
    EXPECT_TRUE(renderer->writeImage(writingPicture(1), output(QStringLiteral("a.jpg")), &panel, QString(), {}, {}));
    EXPECT_FALSE(QFileInfo::exists(output(QStringLiteral("a.jpg"))));
    EXPECT_EQ(panel.messages, QStringList{QStringLiteral("Canceled processing at 1 of 3.")});
}

TEST_F(OutputWriting, AFolderThatTurnsReadOnlyStopsTheRunAndDamagesNothing)
{
    auto renderer = runRenderer();
    const QString first = output(QStringLiteral("a.jpg"));
    ASSERT_FALSE(renderer->writeImage(writingPicture(1), first, nullptr, path(QStringLiteral("bk")), {}, {}));
    const QByteArray firstDigest = fileDigest(first);

    qz::test::ReadOnlyFolder locked(outputFolder());
    ASSERT_TRUE(locked.error().isEmpty()) << locked.error().toStdString();
    // A duplicate whose backup cannot be made stays: the run goes on.
    renderer->counter = 2;
    EXPECT_FALSE(renderer->writeImage(writingPicture(2), first, nullptr, path(QStringLiteral("bk")), {}, {}));
    EXPECT_TRUE(history().contains(QStringLiteral("\tBackup failed, existing file kept:\t") + first));
    // A new output cannot be written: the run stops with the failure reported.
    PanelDouble panel;
    renderer->counter = 3;
    EXPECT_TRUE(renderer->writeImage(writingPicture(3), output(QStringLiteral("b.jpg")), &panel, path(QStringLiteral("bk")), {}, {}));
    locked.unlock();
    EXPECT_TRUE(renderer->abortNow);
    EXPECT_TRUE(history().contains(QStringLiteral("\t--> FAILED:\t") + output(QStringLiteral("b.jpg"))));
    ASSERT_EQ(panel.messages.size(), 1);
    EXPECT_TRUE(panel.messages.first().contains(QStringLiteral("FAILED")));
    EXPECT_EQ(m_user.beeps(), 1);
    EXPECT_EQ(QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.jpg")})
        << "no partial file";
    EXPECT_EQ(fileDigest(first), firstDigest);
}

TEST_F(OutputWriting, ADestinationThatCannotBeMadeStopsTheRun)
{
    auto renderer = runRenderer();
    const QString file = path(QStringLiteral("missing/folder/a.jpg"));
    EXPECT_TRUE(renderer->writeImage(writingPicture(1), file, nullptr, QString(), {}, {}));
    EXPECT_TRUE(history().contains(QStringLiteral("\t--> FAILED:\t") + file));
    EXPECT_FALSE(QFileInfo::exists(file));
    // An empty URL (a copy's sub-folder that could not be made) is a failed write too.
    auto next = runRenderer();
    EXPECT_TRUE(next->writeImage(writingPicture(1), QString(), nullptr, QString(), {}, {}));
}

TEST_F(OutputWriting, CopiesGoIntoSubFoldersBesideTheOutput)
{
    auto renderer = runRenderer();
    EXPECT_EQ(renderer->inSubFolder(QStringLiteral("Sepia"), output(QStringLiteral("a.JPG"))),
              output(QStringLiteral("Sepia/a.JPG")));
    EXPECT_TRUE(QFileInfo(output(QStringLiteral("Sepia"))).isDir());
    EXPECT_EQ(renderer->inSubFolder(QStringLiteral("BW"), output(QStringLiteral("a.JPG"))), output(QStringLiteral("BW/a.JPG")));
    EXPECT_TRUE(renderer->inSubFolder(QStringLiteral("BW"), QString()).isEmpty());
    ASSERT_TRUE(qz::test::writeFile(output(QStringLiteral("blocked")), "file"));
    EXPECT_TRUE(renderer->inSubFolder(QStringLiteral("blocked"), output(QStringLiteral("a.JPG"))).isEmpty());
}

} // namespace
