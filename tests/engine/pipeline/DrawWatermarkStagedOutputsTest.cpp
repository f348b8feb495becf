// Outputs written ahead of their turn leave nothing behind and take nothing from another program:
// a run killed midway leaves only whole outputs, a later run removes what an interrupted one left,
// a disk that fills takes the first outputs in input order and the run names the system's reason,
// and a file another program swaps for a link is never placed.

#include "BatchRunSupport.h"

#include "engine/pipeline/RunWorkers.h"
#include "platform/core/OutputFolder.h"
#include "platform/core/StagedOutput.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <iostream>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qz;
using namespace qz::test;

namespace {

QString operator""_s(const char *text, size_t length)
{
    return QString::fromUtf8(text, qsizetype(length));
}

// Every entry of a folder, hidden ones and links included.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::map<QString, QByteArray> filesIn(const QString &folder)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files[name] = readFile(QDir(folder).filePath(name));
    return files;
}

// Whether every thread of this process but the calling one sleeps (none runs nor waits for the
// disk), seen a few times in a row: the workers of a run have ended what they were doing.
bool otherThreadsAsleep()
{
    const QString self = QString::number(::gettid());
    for (int seen = 0; seen < 3; ++seen) {
        if (seen > 0)
            QThread::msleep(5);
        for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (task == self)
                continue;
            // "tid (name) state ...": the state follows the name's closing parenthesis.
            const QByteArray stat = readFile(QStringLiteral("/proc/self/task/%1/stat").arg(task));
            const qsizetype end = stat.lastIndexOf(')');
            const char state = end >= 0 && end + 2 < stat.size() ? stat.at(end + 2) : 'S';
            if (state == 'R' || state == 'D')
                return false;
        }
    }
    return true;
}

constexpr int kInputs = 40;

class StagedOutputs : public BatchRunTest
{
protected:
    void SetUp() override
    {
        BatchRunTest::SetUp();
        // Three pictures, each the input of several records under names of their own.
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(convert({"-seed"_s, QString::number(i), "-size"_s, "640x480"_s, "plasma:fractal"_s,
                                 "-quality"_s, "92"_s, input(QStringLiteral("picture%1.jpg").arg(i))}));
        }
        for (int i = 1; i <= kInputs; ++i)
            ASSERT_TRUE(QFile::copy(input(QStringLiteral("picture%1.jpg").arg((i - 1) % 3 + 1)), input(name(i))));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
    }
    void TearDown() override
    {
        qz::pipeline::setRunWorkerCount(0);
        StagedOutput::setTestFileSystem({});
        BatchRunTest::TearDown();
    }

    static QString name(int i) { return QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')); }
    QStringList names(int count) const
    {
        QStringList list;
        for (int i = 1; i <= count; ++i)
            list << name(i);
        return list;
    }
    QStringList inputPaths() const
    {
        QStringList paths;
        for (const QString &n : names(kInputs))
            paths << input(n);
        return paths;
    }
    // The child program's arguments for a run of every input into the folder.
    QStringList childArguments(const QString &folder, int workers = 4) const
    {
        return QStringList{QString::number(workers), folder} + inputPaths();
    }

    // The outputs of a whole run of every input in a process of its own: what every output left
    // by an interrupted or starved run is held to.
    std::map<QString, QByteArray> wholeRunOutputs()
    {
        const QString folder = m_dir.filePath(QStringLiteral("whole"));
        EXPECT_TRUE(QDir().mkpath(folder));
        const ProcessResult result = runProgram(QStringLiteral(QZ_BATCH_RUN_CHILD), childArguments(folder));
        EXPECT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();
        return filesIn(folder);
    }
};

TEST_F(StagedOutputs, AKilledRunLeavesOnlyWholeOutputsAndNothingHidden)
{
    const std::map<QString, QByteArray> whole = wholeRunOutputs();
    ASSERT_EQ(whole.size(), size_t(kInputs));

    // kill -9 once this many outputs are in place: early, midway and late in the run.
    for (const int placed : {3, 15, 30}) {
        SCOPED_TRACE(placed);
        ASSERT_TRUE(removeTestFolder(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(QZ_BATCH_RUN_CHILD), childArguments(outputFolder()));
        ASSERT_TRUE(child.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (QDir(outputFolder()).entryList(QDir::Files).size() < placed && waited.elapsed() < 60000
               && !child.waitForFinished(1)) {
        }
        child.kill();
        child.waitForFinished();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the run ended before it was killed";

        const QStringList left = entriesOf(outputFolder());
        EXPECT_GE(left.size(), placed);
        EXPECT_LT(left.size(), kInputs) << "killed before the end";
        for (const QString &entry : left) {
            const auto found = whole.find(entry);
            if (found == whole.end())
                ADD_FAILURE() << entry.toStdString() << " is no output";
            else
                EXPECT_TRUE(readFile(output(entry)) == found->second) << entry.toStdString() << " is not whole";
        }
    }
}

struct Leftover : NamedCase {
    const char *entry;   // the name; for WrittenAhead the name the writer chose
    enum Kind { File, HeldOpen, Link, OtherUsers, WrittenAhead } kind;
    bool removed;
};

TEST_F(StagedOutputs, ALaterRunRemovesWhatAnInterruptedRunLeft)
{
    const bool root = ::geteuid() == 0;
    std::vector<Leftover> leftovers = {
        {{"written ahead by a run that was killed"}, ".qz-staged-0123456789abcdef.part", Leftover::File, true},
        {{"written ahead by a run still going"}, ".qz-staged-fedcba9876543210.part", Leftover::HeldOpen, false},
        {{"a link under such a name"}, ".qz-staged-00112233445566ff.part", Leftover::Link, false},
        {{"a name of another pattern"}, ".qz-staged-0123456789abcdef.part.jpg", Leftover::File, false},
        {{"a visible name"}, "qz-staged-0123456789abcdef.part", Leftover::File, false},
        {{"written ahead by another run of this program, which holds it"}, "", Leftover::WrittenAhead, false},
    };
    if (root)
        leftovers.push_back({{"left by a run of another user"}, ".qz-staged-aaaabbbbccccdddd.part", Leftover::OtherUsers, false});
    else
        std::cerr << "left out: a file of another user (giving a file to another user needs root; CI runs as root)\n";
    const QString privateFile = m_dir.filePath(QStringLiteral("private.txt"));
    ASSERT_TRUE(writeFile(privateFile, "the user's private notes"));
    std::vector<int> held;
    // The other run writes under hidden names, as on a file system without unnamed files.
    OutputFolder otherRunsFolder;
    ASSERT_TRUE(otherRunsFolder.open(outputFolder()));
    StagedOutput aheadOfItsTurn;
    QByteArray aheadName;
    for (Leftover &l : leftovers) {
        if (l.kind == Leftover::WrittenAhead) {
            const QStringList before = entriesOf(outputFolder());
            StagedOutput::setTestFileSystem({.namedFilesOnly = true});
            ASSERT_TRUE(aheadOfItsTurn.stage(otherRunsFolder, QByteArray(300000, 'w')));
            StagedOutput::setTestFileSystem({});
            QStringList waiting = entriesOf(outputFolder());
            for (const QString &entry : before)
                waiting.removeOne(entry);
            ASSERT_EQ(waiting.size(), 1);
            aheadName = waiting.first().toUtf8();
            l.entry = aheadName.constData();
            continue;
        }
        const QString path = output(QString::fromUtf8(l.entry));
        if (l.kind == Leftover::Link) {
            ASSERT_TRUE(QFile::link(privateFile, path));
            continue;
        }
        ASSERT_TRUE(writeFile(path, QByteArray(300000, 'x')));
        if (l.kind == Leftover::OtherUsers) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0);
        }
        if (l.kind == Leftover::HeldOpen) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            held.push_back(fd);
        }
    }

    EXPECT_TRUE(run(records(names(3)), textWatermark()));
    for (const int fd : held)
        ::close(fd);

    for (const Leftover &l : leftovers) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(QFileInfo(output(QString::fromUtf8(l.entry))).isSymLink() || QFileInfo::exists(output(QString::fromUtf8(l.entry))),
                  !l.removed);
    }
    // The other run still puts its file in place whole.
    QString error;
    EXPECT_TRUE(aheadOfItsTurn.place(otherRunsFolder, QStringLiteral("other-run.jpg"), &error)) << error.toStdString();
    EXPECT_EQ(readFile(output(QStringLiteral("other-run.jpg"))), QByteArray(300000, 'w'));
    EXPECT_EQ(readFile(privateFile), QByteArray("the user's private notes"));
    for (const QString &n : names(3))
        EXPECT_TRUE(QFileInfo(output(n)).isFile()) << n.toStdString();
}

// A file system of a few megabytes, mounted for the child run alone in a mount namespace of its
// own (no root needed where user namespaces are allowed), whose outputs are copied out before it
// goes.
TEST_F(StagedOutputs, ASmallFileSystemTakesTheFirstOutputsInOrderAndTheRunSaysWhy)
{
    ASSERT_TRUE(requireTool(QStringLiteral("unshare"), QStringLiteral("util-linux")));
    ASSERT_TRUE(requireTool(QStringLiteral("mount"), QStringLiteral("mount")));
    const std::map<QString, QByteArray> whole = wholeRunOutputs();
    ASSERT_EQ(whole.size(), size_t(kInputs));
    // Room for the first five outputs and half the sixth, in the file system's pages.
    const auto pages = [](qint64 bytes) { return (bytes + 4095) / 4096 * 4096; };
    qint64 room = pages(whole.at(name(6)).size()) / 2;
    for (int i = 1; i <= 5; ++i)
        room += pages(whole.at(name(i)).size());
    room = pages(room);

    const QString copied = m_dir.filePath(QStringLiteral("copied"));
    ASSERT_TRUE(QDir().mkpath(copied));
    const QString script = QStringLiteral(
        "size=$1; folder=$2; copy=$3; shift 3\n"
        "mount -t tmpfs -o \"size=$size\" quazel-test \"$folder\" || exit 3\n"
        "echo mounted\n"
        "\"$@\"; status=$?\n"
        "cp -a \"$folder/.\" \"$copy/\" || exit 4\n"
        "exit $status\n");
    const ProcessResult result = runProgram(
        QStringLiteral("unshare"),
        QStringList{"-Urm"_s, "sh"_s, "-c"_s, script, "sh"_s, QString::number(room), outputFolder(), copied,
                    QStringLiteral(QZ_BATCH_RUN_CHILD)}
            + childArguments(outputFolder()));
    ASSERT_TRUE(result.out.startsWith("mounted\n"))
        << "no small file system could be mounted in a user namespace of its own: " << result.err.constData();
    EXPECT_EQ(result.exitCode, 1) << result.err.constData();

    const QString account = QString::fromUtf8(result.out);
    EXPECT_TRUE(account.contains(QStringLiteral("counts\t5 of 40 written, 1 failed, 34 not processed\n")))
        << account.toStdString();
    EXPECT_TRUE(account.contains(QStringLiteral("Failed\t%1\t").arg(input(name(6)))) && account.contains(QStringLiteral("No space left on device")))
        << account.toStdString();
    EXPECT_EQ(entriesOf(copied).join(QLatin1Char(' ')).toStdString(), names(5).join(QLatin1Char(' ')).toStdString());
    for (const QString &n : names(5))
        EXPECT_TRUE(readFile(QDir(copied).filePath(n)) == whole.at(n)) << n.toStdString();
}

// The same with the disk's answer given by the writer itself: room for the first outputs of a
// run and half of the next, on one worker and on eight, which write ahead out of order. A disk
// that fills only at an output's turn, while the outputs after it wait written ahead, has them
// give their room to that turn, which is tried again (the sepia copy of an output is written at
// its turn, so the turn itself needs room).
struct FullDisk : NamedCase {
    int workers;
    int fit;   // outputs that fit
    bool fillsAtTheTurn = false;   // of output `fit`, with sepia copies; the outputs after it may fit
};

TEST_F(StagedOutputs, AFullDiskTakesTheFirstOutputsInOrderOnEveryWorkerCount)
{
    constexpr int kRun = 16;
    qz::pipeline::setRunWorkerCount(1);
    ASSERT_TRUE(run(records(names(kRun)), textWatermark()));
    const std::map<QString, QByteArray> whole = filesIn(outputFolder());
    ASSERT_EQ(whole.size(), size_t(kRun));

    const FullDisk cases[] = {
        {{"one worker, room for none"}, 1, 0},
        {{"one worker, room for five"}, 1, 5},
        {{"eight workers, room for none"}, 8, 0},
        {{"eight workers, room for two"}, 8, 2},
        {{"eight workers, room for eleven"}, 8, 11},
        {{"eight workers, the disk fills at the fourth output's turn"}, 8, 4, true},
    };
    for (const FullDisk &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(removeTestFolder(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        qint64 room = whole.at(name(c.fit + 1)).size() / 2;
        for (int i = 1; i <= c.fit; ++i)
            room += whole.at(name(i)).size();
        ScriptedProgressPanel panel;
        bool filled = false;
        if (c.fillsAtTheTurn) {
            // Room for everything until the turn; the files written ahead wait under hidden names
            // there, so the disk fills once every one of them is whole and the workers are done.
            StagedOutput::setTestFileSystem({.namedFilesOnly = true, .room = qint64(1) << 32});
            qint64 ahead = 0;
            for (int i = c.fit; i <= std::min(kRun, c.fit + c.workers); ++i)
                ahead += whole.at(name(i)).size();
            const QString turn = QStringLiteral("Processed item %1 of %2").arg(c.fit).arg(kRun);
            panel.onMessage = [&, turn, ahead](const QString &message) {
                if (message != turn)
                    return;
                const auto writtenAhead = [&] {
                    qint64 bytes = 0;
                    for (const QString &entry : entriesOf(outputFolder())) {
                        if (entry.startsWith(QStringLiteral(".qz-staged-")))
                            bytes += QFileInfo(output(entry)).size();
                    }
                    return bytes;
                };
                QElapsedTimer waited;
                waited.start();
                while ((writtenAhead() != ahead || !otherThreadsAsleep()) && waited.elapsed() < 120000)
                    QThread::msleep(5);
                filled = writtenAhead() == ahead;
                StagedOutput::setTestFileSystem({.namedFilesOnly = true, .room = 0});
            };
        } else {
            StagedOutput::setTestFileSystem({.room = room});
        }
        set(Key::sepiaSave, c.fillsAtTheTurn);
        qz::pipeline::setRunWorkerCount(c.workers);
        EXPECT_FALSE(run(records(names(kRun)), textWatermark()));
        StagedOutput::setTestFileSystem({});
        set(Key::sepiaSave, false);

        const RunAccount &account = m_renderer->account;
        ASSERT_FALSE(account.problems().isEmpty());
        EXPECT_TRUE(account.problems().first().reason.endsWith(QStringLiteral(" could not be written: No space left on device")))
            << account.problems().first().reason.toStdString();
        if (c.fillsAtTheTurn) {
            ASSERT_TRUE(filled) << "the outputs after the turn were not all written ahead";
            // The turn's output and its copy are written: the failure comes later.
            const int failed = int(names(kRun).indexOf(QFileInfo(account.problems().first().path).fileName())) + 1;
            EXPECT_GT(failed, c.fit) << account.problems().first().path.toStdString();
            // The failed output's own file may stand when its copy found no room.
            QStringList expected = names(QFileInfo::exists(output(name(failed))) ? failed : failed - 1);
            expected.append(QStringLiteral("Sepia"));
            QStringList left = entriesOf(outputFolder());
            std::sort(expected.begin(), expected.end());
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
            for (const QString &n : names(failed - 1)) {
                EXPECT_TRUE(readFile(output(n)) == whole.at(n)) << n.toStdString();
                EXPECT_TRUE(QFileInfo(output(QStringLiteral("Sepia/") + n)).size() > 0) << n.toStdString();
            }
            continue;
        }
        EXPECT_EQ(entriesOf(outputFolder()).join(QLatin1Char(' ')).toStdString(), names(c.fit).join(QLatin1Char(' ')).toStdString());
        for (const QString &n : names(c.fit))
            EXPECT_TRUE(readFile(output(n)) == whole.at(n)) << n.toStdString();
        EXPECT_EQ(account.countsText(kRun).toStdString(),
                  QStringLiteral("%1 of %2 written, 1 failed, %3 not processed").arg(c.fit).arg(kRun).arg(kRun - c.fit - 1).toStdString());
        EXPECT_EQ(account.problems().first().path.toStdString(), input(name(c.fit + 1)).toStdString());
    }
}

TEST_F(StagedOutputs, AFileSwappedForALinkIsNeverPlaced)
{
    const QString privateFile = m_dir.filePath(QStringLiteral("private.txt"));
    ASSERT_TRUE(writeFile(privateFile, "the user's private notes"));
    // On a file system without unnamed files the outputs wait under hidden names. Another user's
    // program, in a folder everyone may write to, swaps every file it finds waiting there for a
    // link to the user's private file, each time an output's turn comes.
    StagedOutput::setTestFileSystem({.namedFilesOnly = true});
    int swapped = 0;
    ScriptedProgressPanel panel;
    panel.onMessage = [&](const QString &message) {
        if (!message.startsWith(QStringLiteral("Processed item")))
            return;
        for (const QString &entry : entriesOf(outputFolder())) {
            if (!entry.startsWith(QStringLiteral(".qz-staged-")) || QFileInfo(output(entry)).isSymLink())
                continue;
            const QString link = m_dir.filePath(QStringLiteral("swap"));
            if (QFile::link(privateFile, link) && QFile::remove(output(entry)) && QFile::rename(link, output(entry)))
                ++swapped;
        }
    };
    qz::pipeline::setRunWorkerCount(8);
    const bool finished = run(records(names(12)), textWatermark());

    EXPECT_GT(swapped, 0) << "nothing was there to swap";
    EXPECT_FALSE(finished);
    for (const QString &entry : entriesOf(outputFolder())) {
        if (entry.startsWith(QLatin1Char('.')))
            continue;
        const QFileInfo placed(output(entry));
        EXPECT_FALSE(placed.isSymLink()) << entry.toStdString();
        EXPECT_TRUE(readFile(output(entry)) != QByteArray("the user's private notes")) << entry.toStdString();
    }
    EXPECT_EQ(readFile(privateFile), QByteArray("the user's private notes"));
    ASSERT_FALSE(m_renderer->account.problems().isEmpty());
    EXPECT_TRUE(m_renderer->account.problems().first().reason.contains(QStringLiteral("changed by another program")))
        << m_renderer->account.problems().first().reason.toStdString();
}

// Another user plants links in a shared folder (everyone may write, sticky bit set) where the run's
// files and folders go: to a file of the user's private folder that is not there yet, to a private
// file, and to the private folder itself, also as the output folder the user chose. Nothing is
// written through any of them, nothing is asked about them, and the input whose output, copy or
// thumbnail went there is named failed with the reason. A link of the user's own in a folder no
// other user may change is the user's choice and is followed; the same link in a folder another
// user owns is refused, since that user may put another in its place, unless it is the output
// folder the user chose: that one is followed wherever it lies (a link another user put in its
// place would not be).
struct Planted : NamedCase {
    const char *link;     // in the output folder
    const char *target;   // in the private folder ("" for the folder itself); followed links lead
                          // to the user's other folder instead
    enum Extra { None, Thumbnails, Structure, Sepia, Chosen } extra;   // Chosen: the link is the run's output folder
    enum Owner { OtherUser, TheUser } linkOwner = OtherUser;
    Owner folderOwner = TheUser;   // of the output folder
    mode_t folderMode = 01777;
    bool followed = false;
};

TEST_F(StagedOutputs, LinksAnotherUserPlantsLeadNowhere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting links as another user needs root, to give them to that user (CI runs as root)";
    constexpr uid_t kOtherUser = 4242;
    constexpr int kContinue = 1;
    const QString thumbnail = "p01_thumb."_s + m_settings.thumbnailsFormatTypeExt();
    const QByteArray thumbnailName = thumbnail.toUtf8();
    const Planted cases[] = {
        {{"a link where the output goes, to a file not there yet"}, "p01.jpg", "planted.jpg", Planted::None},
        {{"a link where the output goes, to a private file"}, "p01.jpg", "notes.txt", Planted::None},
        {{"a link where the thumbnail goes, to a file not there yet"}, thumbnailName.constData(), "planted.jpg", Planted::Thumbnails},
        {{"a link where the thumbnail goes, to a private file"}, thumbnailName.constData(), "notes.txt", Planted::Thumbnails},
        {{"a structure folder that is a link to the private folder"}, "Landscape", "", Planted::Structure},
        {{"the sepia folder is a link to the private folder"}, "Sepia", "", Planted::Sepia},
        {{"the output folder chosen is a link to the private folder"}, "chosen", "", Planted::Chosen},
        {{"a structure folder in a sticky folder of another user, linked by the user"}, "Landscape", "",
         Planted::Structure, Planted::TheUser, Planted::OtherUser},
        {{"a structure folder in a folder of another user whatever its mode, linked by the user"}, "Landscape", "",
         Planted::Structure, Planted::TheUser, Planted::OtherUser, 0755},
        {{"a structure folder the user linked to another disk, in the user's own folder"}, "Landscape", "",
         Planted::Structure, Planted::TheUser, Planted::TheUser, 0755, true},
        {{"the output folder chosen is the user's own link in a shared folder"}, "chosen", "", Planted::Chosen,
         Planted::TheUser, Planted::TheUser, 01777, true},
        {{"the output folder chosen is the user's own link in a sticky folder of another user"}, "chosen", "",
         Planted::Chosen, Planted::TheUser, Planted::OtherUser, 01777, true},
    };
    const QString privateFolder = m_dir.filePath("private"_s);
    const QString otherDisk = m_dir.filePath("other disk"_s);
    const QString notes = QDir(privateFolder).filePath("notes.txt"_s);
    const QString question = "Other users can change files in this folder"_s;
    for (const Planted &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(removeTestFolder(outputFolder()));
        ASSERT_TRUE(removeTestFolder(privateFolder));
        ASSERT_TRUE(removeTestFolder(otherDisk));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(privateFolder));
        ASSERT_TRUE(QDir().mkpath(otherDisk));
        ASSERT_EQ(::chmod(QFile::encodeName(privateFolder).constData(), 0700), 0);
        ASSERT_TRUE(writeFile(notes, "the user's private notes"));
        const QByteArray shared = QFile::encodeName(outputFolder());
        const uid_t folderOwner = c.folderOwner == Planted::OtherUser ? kOtherUser : ::geteuid();
        ASSERT_EQ(::chown(shared.constData(), folderOwner, folderOwner), 0);
        ASSERT_EQ(::chmod(shared.constData(), c.folderMode), 0);
        const QByteArray link = QFile::encodeName(output(QString::fromUtf8(c.link)));
        const QString target = c.followed ? otherDisk
            : *c.target                   ? QDir(privateFolder).filePath(QString::fromUtf8(c.target))
                                          : privateFolder;
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), link.constData()), 0);
        const uid_t linkOwner = c.linkOwner == Planted::OtherUser ? kOtherUser : ::geteuid();
        ASSERT_EQ(::lchown(link.constData(), linkOwner, linkOwner), 0);

        set(Key::thumbnails, c.extra == Planted::Thumbnails);
        set(Key::thumbnailsSeparateFolder, false);
        set(Key::thumbnailsExtension, "_thumb"_s);
        set(Key::outputStructure, c.extra == Planted::Structure ? 1 : 0);
        set(Key::sepiaSave, c.extra == Planted::Sepia);
        set(Key::outputFolder, c.extra == Planted::Chosen ? QString::fromUtf8(link) : outputFolder());
        // The output folder of another user is asked about first; the user goes on. A chosen link
        // the run follows leads out of that folder, into one no other user may change.
        const bool asks = c.folderOwner == Planted::OtherUser && !(c.extra == Planted::Chosen && c.followed);
        if (asks)
            m_user.queueAnswers({kContinue});
        const qsizetype alertsBefore = m_user.alerts().size();
        const bool finished = run(records({name(1)}), textWatermark());
        set(Key::outputFolder, outputFolder());

        EXPECT_EQ(QDir(privateFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"notes.txt"_s});
        EXPECT_EQ(readFile(notes), QByteArray("the user's private notes"));
        EXPECT_TRUE(QFileInfo(QString::fromUtf8(link)).isSymLink()) << "the link is left as it was";
        int asked = 0;
        for (const ui::AlertRequest &alert : m_user.alerts().mid(alertsBefore)) {
            EXPECT_NE(alert.message, "Are you sure you want to replace a duplicate image?"_s);
            EXPECT_NE(alert.message, "File already exists!"_s);
            asked += alert.message == question ? 1 : 0;
        }
        EXPECT_EQ(asked, asks ? 1 : 0);
        const QList<RunAccount::Entry> problems = m_renderer->account.problems();
        if (c.followed) {
            EXPECT_TRUE(finished);
            EXPECT_TRUE(problems.isEmpty()) << problems.value(0).reason.toStdString();
            EXPECT_TRUE(QFileInfo(QDir(otherDisk).filePath(name(1))).isFile()) << "written where the user's link leads";
            continue;
        }
        EXPECT_TRUE(QDir(otherDisk).isEmpty());
        EXPECT_EQ(problems.size(), 1);
        if (!problems.isEmpty()) {
            EXPECT_EQ(problems.first().path.toStdString(), input(name(1)).toStdString());
            // A copy or thumbnail that went nowhere leaves its written output counted as written.
            const bool part = c.extra == Planted::Thumbnails || c.extra == Planted::Sepia;
            EXPECT_EQ(problems.first().outcome, part ? RunAccount::Outcome::PartFailed : RunAccount::Outcome::Failed);
            EXPECT_TRUE(problems.first().reason.contains("link"_s)) << problems.first().reason.toStdString();
        }
    }
}

} // namespace
