// Writing outputs: duplicates asked about, replaced files kept in the run's backup folder with
// their permissions handed on, and failed writes that stop the run without damaging anything.

#include "tests/engine/pipeline/OutputWritingSupport.h"
#include "tests/engine/pipeline/BatchRunSupport.h"

#include "engine/pipeline/DuplicateBackups.h"
#include "engine/pipeline/RunWorkers.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ReadOnlyFolder.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qz;

namespace {

using qz::test::fileDigest;
using qz::test::PanelDouble;
using qz::test::writingPicture;

// The three constants are positions in the alert's button list, which the first test below pins as
// Replace, Stop, Don't Replace. They are what queueAnswers is given, so a change in the order of
// the buttons has to be matched here, or the tests would press a different button than their names
// say.
constexpr int kReplaceButton = 0;
constexpr int kStopButton = 1;
constexpr int kDontReplaceButton = 2;

// Tests get a renderer from runRenderer(), queue the user's answers in m_user before the write
// that asks, and then look at the files, the history and the alerts. writeImage returns false when
// the run may go on, also when a duplicate was kept, and true when the run has to stop, so
// EXPECT_FALSE around it marks the good case.
class OutputWriting : public qz::test::OutputWritingTest
{
protected:
    // Every file below the folder, by digest.
    static QSet<QByteArray> digestsBelow(const QString &folder)
    {
        // A set counts distinct contents, not files: two identical files below the folder give one
        // digest. Counting versions this way works only if each picture written differs from the
        // others, which is why the tests vary the seed of writingPicture.
        QSet<QByteArray> digests;
        // Hidden files are listed as well, so a leftover with a leading dot would show up as an
        // extra digest.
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
    // Nothing stands at the path yet, so this write asks nothing and the alert list is still empty
    // afterwards.
    EXPECT_FALSE(first->writeImage(writingPicture(1), file, nullptr, first->uniqueBGDir(), {}, {}));
    // The digest has to be taken now, because the second run puts its own picture at the same
    // path.
    const QByteArray firstDigest = fileDigest(file);
    EXPECT_TRUE(m_user.alerts().isEmpty());

    auto second = runRenderer();
    // The folder name is fetched once and kept, so that the folder handed to writeImage is the
    // very one searched for the backup below.
    const QString backups = second->uniqueBGDir();
    EXPECT_TRUE(backups.contains(QStringLiteral("/Quazel Pro Backups/"))) << backups.toStdString();
    // No answer is queued for this question, so the checks below rely on the scripted user's
    // default reply leading to a replacement.
    EXPECT_FALSE(second->writeImage(writingPicture(2), file, nullptr, backups, {}, {}));
    ASSERT_EQ(m_user.alerts().size(), 1);
    const qz::ui::AlertRequest &alert = m_user.alerts().first();
    EXPECT_EQ(alert.message, QStringLiteral("Are you sure you want to replace a duplicate image?"));
    EXPECT_EQ(alert.buttons, QStringList({QStringLiteral("Replace"), QStringLiteral("Stop"), QStringLiteral("Don't Replace")}));
    EXPECT_EQ(alert.suppressionTitle, QStringLiteral("Apply to All Duplicates"));
    // The counter is not set in this test, so "Item 1 of 3" comes from the state runRenderer()
    // hands out. Only the start of the text is compared; what follows the folder and its full stop
    // is left open.
    EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Item 1 of 3, named:\n\t\"a.jpg\"\nalready exists in this output location:\n\t ")
                                                 + outputFolder() + QStringLiteral(".")));

    // The two checks belong together: the backup holds the first picture unchanged, and the output
    // no longer does. A backup taken after the write would hold the second picture and fail the
    // first check.
    EXPECT_EQ(fileDigest(backups + QStringLiteral("/a.jpg")), firstDigest);
    EXPECT_NE(fileDigest(file), firstDigest);
}

// The button is the answer given to both duplicate questions, and versionsKept is the number of
// distinct contents then found in the output and backup folders together.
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
    // Two answers serve three writes: seed 1 finds the name free, seeds 2 and 3 each find a file
    // there.
    m_user.queueAnswers({GetParam().button, GetParam().button});
    QSet<QByteArray> written;
    for (int seed = 1; seed <= 3; ++seed) {
        renderer->counter = static_cast<quint64>(seed);
        EXPECT_FALSE(renderer->writeImage(writingPicture(seed), file, nullptr, backups, {}, {}));
        // This records what stands at the output path after each write, not what was rendered.
        // With Replace that gives three different digests; with Don't Replace it is the first
        // picture's digest three times, which the set reduces to one.
        written.insert(fileDigest(file));
    }
    EXPECT_EQ(m_user.alerts().size(), 2);
    QSet<QByteArray> kept = digestsBelow(outputFolder());
    // With Replace the output holds picture 3 and the backups hold 1 and 2, so the union has three
    // digests. With Don't Replace the output holds picture 1 and the backups add nothing, so it
    // has one.
    kept.unite(digestsBelow(path(QStringLiteral("backups"))));
    EXPECT_EQ(kept.size(), GetParam().versionsKept);
    // The count alone would accept a damaged file in place of a good one; equal sets show that
    // each version seen at the output path is still there byte for byte.
    EXPECT_EQ(kept, written);
}

// Stop is not among the cases, because writeImage returns true for it while the test body expects
// false from all three writes.
INSTANTIATE_TEST_SUITE_P(Answers, OutputWritingSameName,
                         ::testing::Values(SameNameCase{{"replace"}, kReplaceButton, 3},
                                           SameNameCase{{"dontReplace"}, kDontReplaceButton, 1}),
                         ::testing::PrintToStringParamName());

TEST_F(OutputWriting, ApplyToAllAsksOnceAndIsRemembered)
{
    auto renderer = runRenderer();
    const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    // Each file holds its own name as content, so the check at the end can tell that it is
    // untouched and was not swapped with another.
    for (const QString &name : names)
        ASSERT_TRUE(qz::test::writeFile(output(name), name.toUtf8()));
    // One answer and one ticked "Apply to All Duplicates" are queued for three duplicates. A
    // second question would show as a second alert in the count below.
    m_user.queueAnswers({kDontReplaceButton});
    m_user.queueSuppression({true});
    for (const QString &name : names)
        EXPECT_FALSE(renderer->writeImage(writingPicture(1), output(name), nullptr, path(QStringLiteral("bk")), {}, {}));
    EXPECT_EQ(m_user.alerts().size(), 1);
    // The choice is remembered in the renderer itself: one member says that asking is suppressed,
    // the other holds the answer to apply. A new renderer therefore has its own memory of it.
    EXPECT_TRUE(renderer->rcDuplicateSupress);
    EXPECT_EQ(renderer->rcDuplicate, qz::pipeline::kDuplicateDontReplace);
    for (const QString &name : names)
        EXPECT_EQ(qz::test::readFile(output(name)), name.toUtf8());
    // The history names the choice once, when it is made, and not again for each file it is
    // applied to.
    EXPECT_EQ(history().count(QStringLiteral("\tDuplicates detected applying 'Don't replace' to all.\n")), 1);
}

TEST_F(OutputWriting, StopWritesNothingAndEndsTheRun)
{
    auto renderer = runRenderer();
    ASSERT_TRUE(qz::test::writeFile(output(QStringLiteral("a.jpg")), "earlier"));
    PanelDouble panel;
    m_user.queueAnswers({kStopButton});
    // The counter is the item number shown to the user; setting it to 2 is what makes the panel's
    // message read "2 of 3".
    renderer->counter = 2;
    // Stop is reported in two ways, by the return value and by abortNow, and both are checked,
    // since a caller may look at either one.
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
    // The panel is cancelled before the write starts, so the write has to notice it before it
    // creates the output. The name is free and no duplicate question comes up, which is why an
    // empty backup folder is enough here.
    panel.cancel = true;
    EXPECT_TRUE(renderer->writeImage(writingPicture(1), output(QStringLiteral("a.jpg")), &panel, QString(), {}, {}));
    EXPECT_FALSE(QFileInfo::exists(output(QStringLiteral("a.jpg"))));
    EXPECT_EQ(panel.messages, QStringList{QStringLiteral("Canceled processing at 1 of 3.")});
}

TEST_F(OutputWriting, AFolderThatTurnsReadOnlyStopsTheRunAndDamagesNothing)
{
    auto renderer = runRenderer();
    const QString first = output(QStringLiteral("a.jpg"));
    // This write has to succeed for the rest to mean anything: it supplies both the duplicate for
    // the second write and the content that must survive.
    ASSERT_FALSE(renderer->writeImage(writingPicture(1), first, nullptr, path(QStringLiteral("bk")), {}, {}));
    const QByteArray firstDigest = fileDigest(first);

    qz::test::ReadOnlyFolder locked(outputFolder());
    // If the folder could not be locked, the writes below would simply succeed, so the test stops
    // here with the helper's own message.
    ASSERT_TRUE(locked.error().isEmpty()) << locked.error().toStdString();
    // A duplicate the user cannot remove stays, named: the run goes on.
    renderer->counter = 2;
    // A duplicate that cannot be removed is no failure of the run: writeImage returns false, the
    // file stays, and the history names it as not replaced.
    EXPECT_FALSE(renderer->writeImage(writingPicture(2), first, nullptr, path(QStringLiteral("bk")), {}, {}));
    EXPECT_TRUE(history().contains(QStringLiteral("\tNot replaced:\t") + first)) << history().toStdString();
    // A new output cannot be written: the run stops with the failure reported.
    PanelDouble panel;
    renderer->counter = 3;
    // The name b.jpg is free, so there is nothing to keep in its place. The input has no output at
    // all, which is why this case stops the run while the one before did not.
    EXPECT_TRUE(renderer->writeImage(writingPicture(3), output(QStringLiteral("b.jpg")), &panel, path(QStringLiteral("bk")), {}, {}));
    locked.unlock();
    EXPECT_TRUE(renderer->abortNow);
    EXPECT_TRUE(history().contains(QStringLiteral("\t--> FAILED:\t") + output(QStringLiteral("b.jpg"))));
    ASSERT_EQ(panel.messages.size(), 1);
    EXPECT_TRUE(panel.messages.first().contains(QStringLiteral("FAILED")));
    // One beep in all, counted over the kept duplicate and the failed write.
    EXPECT_EQ(m_user.beeps(), 1);
    // Hidden files are listed too, so that a partly written file under a dotted temporary name
    // would be found as well.
    EXPECT_EQ(QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.jpg")})
        << "no partial file";
    EXPECT_EQ(fileDigest(first), firstDigest);
}

TEST_F(OutputWriting, ADestinationThatCannotBeMadeStopsTheRun)
{
    auto renderer = runRenderer();
    // Neither of the two parent folders exists, and writeImage is expected to report that, not to
    // create them.
    const QString file = path(QStringLiteral("missing/folder/a.jpg"));
    EXPECT_TRUE(renderer->writeImage(writingPicture(1), file, nullptr, QString(), {}, {}));
    EXPECT_TRUE(history().contains(QStringLiteral("\t--> FAILED:\t") + file));
    EXPECT_FALSE(QFileInfo::exists(file));
    // An empty URL (a copy's sub-folder that could not be made) is a failed write too.
    auto next = runRenderer();
    // A fresh renderer is used so that the first run's stop cannot be the reason this call returns
    // true.
    EXPECT_TRUE(next->writeImage(writingPicture(1), QString(), nullptr, QString(), {}, {}));
}

// A file at an output's name that another user owns, or that the user cannot remove from its
// folder, is neither asked about, backed up nor replaced: it stays as it was, and the input is
// named kept with the reason.
struct NotTheUsersFile : qz::test::NamedCase {
    // The kind decides how the case is set up: the first two give the file to another user and
    // differ only in the folder's mode, the third leaves the owner alone and locks the folder.
    enum Kind { OtherUsersFile, OtherUsersFileInASharedFolder, ReadOnlyFolder } kind;
    // This is only a part of the expected reason; the entry's full text must contain the file's
    // path as well.
    const char *reason;
};

TEST_F(OutputWriting, AFileTheUserMayNotRemoveIsNeitherBackedUpNorReplaced)
{
    // chown takes a numeric id, so no account with this number has to exist on the machine.
    constexpr uid_t kOtherUser = 4242;
    const NotTheUsersFile cases[] = {
        {{"another user's file in the user's folder"}, NotTheUsersFile::OtherUsersFile, "belongs to another user"},
        {{"another user's file in a shared folder with the sticky bit"}, NotTheUsersFile::OtherUsersFileInASharedFolder,
         "belongs to another user"},
        {{"the user's file in a folder that takes no changes"}, NotTheUsersFile::ReadOnlyFolder, "cannot be removed"},
    };
    const QString file = output(QStringLiteral("a.jpg"));
    const QString backups = path(QStringLiteral("bk"));
    for (const NotTheUsersFile &c : cases) {
        SCOPED_TRACE(c.name);
        const bool otherUser = c.kind != NotTheUsersFile::ReadOnlyFolder;
        // Only the cases that need chown are left out for an ordinary user. The loop goes on, so
        // the locked folder is still tested without root.
        if (otherUser && ::geteuid() != 0) {
            std::cerr << "left out: \"" << c.name << "\" (giving a file to another user needs root; CI runs as root)\n";
            continue;
        }
        ASSERT_TRUE(qz::test::writeFile(file, "the earlier file"));
        // Mode 01777 lets everybody write into the folder, but its sticky bit lets only the file's
        // owner, the folder's owner or root remove a file. 0755 is set explicitly for the other
        // cases, because the folder is shared by all three and would otherwise keep the mode of
        // the case before.
        ASSERT_EQ(::chmod(QFile::encodeName(outputFolder()).constData(),
                          c.kind == NotTheUsersFile::OtherUsersFileInASharedFolder ? 01777 : 0755), 0);
        if (otherUser) {
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kOtherUser, kOtherUser), 0);
        }
        auto renderer = runRenderer();
        // startInput and finishInput enclose the write, so that its outcome is gathered into one
        // entry of the account. The checks on entries() below are valid only after finishInput.
        renderer->account.startInput(QStringLiteral("/in/a.jpg"));
        // m_user serves all the cases, so the number of alerts is compared with the count before
        // this write and not with zero.
        const qsizetype alertsBefore = m_user.alerts().size();
        {
            // The lock is held by a pointer because only one case needs it, and it lives in this
            // inner block so that the folder takes changes again before the file is removed at the
            // end of the round.
            std::unique_ptr<qz::test::ReadOnlyFolder> locked;
            if (!otherUser) {
                locked = std::make_unique<qz::test::ReadOnlyFolder>(outputFolder());
                ASSERT_TRUE(locked->error().isEmpty()) << locked->error().toStdString();
            }
            EXPECT_FALSE(renderer->writeImage(writingPicture(1), file, nullptr, backups, {}, {}));
        }
        renderer->account.finishInput();

        EXPECT_EQ(m_user.alerts().size(), alertsBefore) << "asked about a file it may not replace";
        EXPECT_EQ(qz::test::readFile(file), "the earlier file");
        // The backup folder is shared by the cases too, so it has to stay empty through all of
        // them.
        EXPECT_TRUE(QDir(backups).isEmpty()) << "backed up";
        ASSERT_EQ(renderer->account.entries().size(), 1);
        const RunAccount::Entry &entry = renderer->account.entries().first();
        EXPECT_EQ(entry.outcome, RunAccount::Outcome::Kept);
        // The outcome is Kept, as for a duplicate left in place, but keptByChoice must be false:
        // the user was not asked, so the entry must not pass for an answer.
        EXPECT_FALSE(entry.keptByChoice);
        EXPECT_TRUE(entry.reason.contains(file) && entry.reason.contains(QString::fromUtf8(c.reason)))
            << entry.reason.toStdString();
        // The file is removed so that the next case starts with one of its own and not with the
        // one that was given to another user.
        ASSERT_TRUE(QFile::remove(file));
    }
}

// Replace hands the replaced file's permissions on to the output that takes its place, a private
// file staying private: in a whole run, for the output a worker wrote ahead and put in place at
// its turn, and for its sepia copy, written at that turn.
class ReplacingRun : public qz::test::BatchRunTest
{
protected:
    // The worker count outlives a single test, so it is put back to 0 here. TearDown also runs
    // after a failed assertion has left the test body early, which a reset at the end of the body
    // would miss.
    void TearDown() override
    {
        qz::pipeline::setRunWorkerCount(0);
        BatchRunTest::TearDown();
    }
};

TEST_F(ReplacingRun, ReplaceKeepsTheReplacedFilesPermissions)
{
    // The run reads its inputs from disk, so the picture is saved as a real JPEG here; the other
    // tests hand their pictures straight to writeImage.
    ASSERT_TRUE(writingPicture(1, 640, 480).save(input(QStringLiteral("a.jpg")), "JPEG", 90));
    set(Key::sepiaSave, true);
    // One input gives two outputs, the picture and its sepia copy. Both names are taken, so each
    // round asks twice and queues two answers.
    const QStringList replaced{output(QStringLiteral("a.jpg")), output(QStringLiteral("Sepia/a.jpg"))};
    qz::pipeline::setRunWorkerCount(2);
    // Under the common umask of 022 a new file comes out as 0644, so matching all three modes
    // takes a mode that is really carried over from the replaced file.
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        SCOPED_TRACE(mode);
        // Both files are written anew in each round, because the round before has replaced them.
        for (const QString &file : replaced) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
            ASSERT_TRUE(qz::test::writeFile(file, "the earlier file"));
            // chmod is not subject to the umask, so the file gets exactly the mode of this round,
            // group write included.
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        }
        m_user.queueAnswers({kReplaceButton, kReplaceButton});
        EXPECT_TRUE(run(records({QStringLiteral("a.jpg")}), qz::test::textWatermark()));
        // The account counts inputs, not files: two outputs were written, but the text still says
        // 1 of 1.
        EXPECT_EQ(m_renderer->account.countsText(1), QStringLiteral("1 of 1 written"));
        for (const QString &file : replaced) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_NE(qz::test::readFile(file), "the earlier file") << "not replaced";
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
            // st_mode also carries the file type. The mask keeps the permission bits with set-id
            // and sticky: 0100600 & 07777 gives 0600.
            EXPECT_EQ(st.st_mode & 07777, mode);
        }
    }
}

// A progress panel that notes when the run polls it for the user's clicks, from any thread.
class PolledPanel final : public OuputProgressPanel
{
public:
    bool canceled() const override { return false; }
    void setProgressMsg(const QString &) override {}
    // The count is atomic because the run raises it while the backup hook reads it from the
    // copying thread.
    void processPendingEvents() override { polls.fetch_add(1); }
    std::atomic<int> polls{0};
};

// A sparse file at an output's name on another file system than the backup folder: its backup
// keeps the holes (it takes the room of its data, not of its size), and the copy is made while
// the window goes on answering.
TEST_F(OutputWriting, ABackupAcrossFileSystemsKeepsItsHolesWhileTheWindowAnswers)
{
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/qz-backup-XXXXXX"));
    ASSERT_TRUE(otherFileSystem.isValid()) << "no folder on /dev/shm, the memory file system the test writes on";
    // The device numbers prove that the two folders are on different file systems. On a shared one
    // the file could be moved by a rename, and the copying under test would not happen.
    struct stat here {};
    struct stat there {};
    ASSERT_EQ(::stat(QFile::encodeName(m_dir.path()).constData(), &here), 0);
    ASSERT_EQ(::stat(QFile::encodeName(otherFileSystem.path()).constData(), &there), 0);
    ASSERT_NE(here.st_dev, there.st_dev) << "/dev/shm is on the test folder's file system";

    // 256 MiB long, with 64 KiB of data at each end.
    constexpr off_t kSize = off_t(256) << 20;
    const QString file = otherFileSystem.filePath(QStringLiteral("a.jpg"));
    const QByteArray data(65536, 'd');
    {
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, data.constData(), size_t(data.size()), 0), data.size());
        // The second write starts at 268435456 - 65536 = 268369920. The bytes between the two
        // writes are never written, so the file system leaves a hole there that reads as zeros.
        ASSERT_EQ(::pwrite(fd, data.constData(), size_t(data.size()), kSize - data.size()), data.size());
        ::close(fd);
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    PolledPanel panel;
    std::atomic<bool> copiedOnTheMainThread{false};
    std::atomic<bool> pollsWhileCopying{false};
    // The hook captures this test's local variables by reference, so it must be cleared before
    // they go out of scope. The code between setting and clearing it uses EXPECT only; an ASSERT
    // there could leave the test with the hook still set.
    qz::pipeline::setBackupCopyHook([&] {
        // Waiting on the main thread would only hold up the thread that keeps the window going, so
        // the hook notes the fact and returns at once.
        if (std::this_thread::get_id() == mainThread) {
            copiedOnTheMainThread = true;
            return;
        }
        // The copy waits for the window to have answered meanwhile (a few seconds at most).
        const int before = panel.polls.load();
        // At most 200 rounds of 10 ms, about 2 seconds. If no poll comes by then, the flag stays
        // false and the test fails instead of hanging.
        for (int waited = 0; waited < 200 && panel.polls.load() == before; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (panel.polls.load() != before)
            pollsWhileCopying = true;
    });
    auto renderer = runRenderer();
    const QString backups = path(QStringLiteral("bk"));
    m_user.queueAnswers({kReplaceButton});
    EXPECT_FALSE(renderer->writeImage(writingPicture(1), file, &panel, backups, {}, {}));
    qz::pipeline::setBackupCopyHook({});

    EXPECT_FALSE(copiedOnTheMainThread);
    EXPECT_TRUE(pollsWhileCopying) << "the window did not answer while the backup was copied";
    const QString backup = backups + QStringLiteral("/a.jpg");
    struct stat copied {};
    ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &copied), 0);
    EXPECT_EQ(copied.st_size, kSize);
    // st_blocks counts units of 512 bytes. The two pieces of data need 128 KiB, or 256 units; a
    // copy with its holes filled would need 256 MiB, or 524288. The limit of 4 MiB leaves room for
    // the file system's own rounding.
    EXPECT_LT(qint64(copied.st_blocks) * 512, qint64(4) << 20) << "the holes were filled";
    QFile read(backup);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.read(data.size()), data);
    // The middle, at 134217728, lies far inside the hole, so zeros are expected there.
    ASSERT_TRUE(read.seek(kSize / 2));
    EXPECT_EQ(read.read(4), QByteArray(4, '\0'));
    ASSERT_TRUE(read.seek(kSize - data.size()));
    EXPECT_EQ(read.read(data.size()), data);
    // The old file began with the letter d, so a different start shows that the rendered picture
    // now stands at the path.
    EXPECT_NE(qz::test::readFile(file).left(4), QByteArray("dddd")) << "the output took the file's place";
}

TEST_F(OutputWriting, CopiesGoIntoSubFoldersBesideTheOutput)
{
    auto renderer = runRenderer();
    // The file name is taken over as it is, with its upper-case extension, and the sub-folder is
    // created by the call, as the next check shows.
    EXPECT_EQ(renderer->inSubFolder(QStringLiteral("Sepia"), output(QStringLiteral("a.JPG"))),
              output(QStringLiteral("Sepia/a.JPG")));
    EXPECT_TRUE(QFileInfo(output(QStringLiteral("Sepia"))).isDir());
    EXPECT_EQ(renderer->inSubFolder(QStringLiteral("BW"), output(QStringLiteral("a.JPG"))), output(QStringLiteral("BW/a.JPG")));
    // An empty path stays empty and is not turned into a path inside the sub-folder.
    EXPECT_TRUE(renderer->inSubFolder(QStringLiteral("BW"), QString()).isEmpty());
    // A plain file under the sub-folder's name keeps the folder from being made. The empty result
    // is what writeImage then treats as a failed write.
    ASSERT_TRUE(qz::test::writeFile(output(QStringLiteral("blocked")), "file"));
    EXPECT_TRUE(renderer->inSubFolder(QStringLiteral("blocked"), output(QStringLiteral("a.JPG"))).isEmpty());
}

} // namespace
