// The run's backup folder name and the moving of replaced files into it.

#include "engine/pipeline/DuplicateBackups.h"

#include "platform/core/OutputFolder.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace qz;

namespace {

using qz::pipeline::backupFileInto;
using qz::pipeline::backupStamp;
using qz::pipeline::uniqueRunBackupFolder;

// Each check on the folder names starts from this fixed time, so the expected texts do not depend
// on when the test runs.
const QDateTime kStart(QDate(2016, 5, 12), QTime(14, 5, 33));

// The file at the path moved into the folder as a run moves it: through the output's folder.
QString backup(const QString &file, const QString &folder, QString *error)
{
    // The path is split in two because backupFileInto takes the opened folder and a bare file
    // name, not a full path.
    const QFileInfo output(file);
    OutputFolder from;
    // If the output's folder cannot be opened, the result is empty and the reason is left in
    // error, the same form in which a failed backup is reported.
    if (!from.open(output.absolutePath(), error))
        return {};
    return backupFileInto(from, output.fileName(), folder, nullptr, error);
}

TEST(DuplicateBackups, RunFolderIsNamedByTheStartAndNumberedWhileTaken)
{
    QTemporaryDir root;
    EXPECT_EQ(backupStamp(kStart), QStringLiteral("2016-05-12 14.05.33"));
    // Single digits are padded with a zero, which also makes the names sort by time.
    EXPECT_EQ(backupStamp(QDateTime(QDate(2016, 1, 2), QTime(3, 4, 5))), QStringLiteral("2016-01-02 03.04.05"));
    EXPECT_EQ(uniqueRunBackupFolder(root.path(), kStart), root.filePath(QStringLiteral("2016-05-12 14.05.33")));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("2016-05-12 14.05.33")))) << "named, not created";

    // The call above only gave a name, so the test has to create the folder itself to make that
    // name taken.
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("2016-05-12 14.05.33")));
    // The number is padded to two characters with a space: 1 follows two spaces, 10 follows one.
    // The numbered folders thus keep their order when sorted by name.
    EXPECT_EQ(uniqueRunBackupFolder(root.path(), kStart), root.filePath(QStringLiteral("2016-05-12 14.05.33  1")));
    // Folders 1 to 9 are created too, so the next free number is the first with two digits.
    for (int n = 1; n <= 9; ++n)
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("2016-05-12 14.05.33  %1").arg(n)));
    EXPECT_EQ(uniqueRunBackupFolder(root.path(), kStart), root.filePath(QStringLiteral("2016-05-12 14.05.33 10")));
    // Without a root there is no folder to name, and the result is empty instead of a relative
    // path.
    EXPECT_TRUE(uniqueRunBackupFolder(QString(), kStart).isEmpty());
}

// On the outputs' own file system, and on another one where the machine has one at hand (the
// shared-memory file system), where the file is copied and the original removed.
TEST(DuplicateBackups, EveryReplacedVersionIsKept)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/quazel-backups-XXXXXX"));
    const QString output = dir.filePath(QStringLiteral("out/a.jpg"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
    QStringList roots{dir.path()};
    // Where the second folder could not be made, the test runs with the first root alone and does
    // not fail.
    if (elsewhere.isValid())
        roots << elsewhere.path();
    for (const QString &root : roots) {
        SCOPED_TRACE(root.toStdString());
        const QString folder = root + QStringLiteral("/backups/2016-05-12 14.05.33");
        QStringList kept;
        // All three versions are written to the same path. Each backup has to free that path for
        // the next, which is checked at the end of the round.
        for (const char *version : {"first", "second", "third"}) {
            ASSERT_TRUE(qz::test::writeFile(output, version));
            // The file is made private to its owner before it is moved, so that the last check can
            // show that the move, or the copy across file systems, did not open it to others.
            ASSERT_TRUE(QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner));
            QString error;
            kept << backup(output, folder, &error);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(output));
        }
        // The first backup keeps its name, and later ones get a number before the extension,
        // starting at 2. An earlier backup is not overwritten.
        EXPECT_EQ(kept, QStringList({folder + QStringLiteral("/a.jpg"), folder + QStringLiteral("/a 2.jpg"),
                                     folder + QStringLiteral("/a 3.jpg")}));
        EXPECT_EQ(qz::test::readFile(kept.value(0)), "first");
        EXPECT_EQ(qz::test::readFile(kept.value(1)), "second");
        EXPECT_EQ(qz::test::readFile(kept.value(2)), "third");
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        EXPECT_TRUE(QFile::permissions(kept.value(2)).testFlag(QFile::ReadOwner));
        // Group and others must have neither read nor write access; any one of the four bits would
        // make the masked value nonzero.
        EXPECT_FALSE(QFile::permissions(kept.value(2)) & others) << "kept as private as it was";
    }
}

TEST(DuplicateBackups, AFileThatCannotBeMovedStaysWhereItIs)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("a.jpg"));
    ASSERT_TRUE(qz::test::writeFile(output, "only copy"));
    // The backup folder cannot be made: a file stands where its parent should be.
    ASSERT_TRUE(qz::test::writeFile(dir.filePath(QStringLiteral("blocked")), "file"));
    QString error;
    // The result is empty on failure, and the original must still hold its content: it may go only
    // once its backup exists.
    EXPECT_TRUE(backup(output, dir.filePath(QStringLiteral("blocked/run")), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(qz::test::readFile(output), "only copy");

    // A backup folder that refuses new files.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    qz::test::ReadOnlyFolder guard(locked);
    ASSERT_TRUE(guard.error().isEmpty()) << guard.error().toStdString();
    // The message of the first failure is cleared, or it would satisfy the check below even if the
    // second failure set none.
    error.clear();
    EXPECT_TRUE(backup(output, locked, &error).isEmpty());
    guard.unlock();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(qz::test::readFile(output), "only copy");
}

} // namespace
