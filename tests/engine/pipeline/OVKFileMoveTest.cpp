// Moving a file over another: atomic replacement, and nothing touched when there is nothing to move.

#include "engine/pipeline/OVKFileMove.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace qz;

namespace {

// m_dir gives each test a temporary folder of its own, deleted with the fixture, so names such as
// out.jpg can be used again without one test seeing another's files.
class OVKFileMoveTest : public ::testing::Test
{
protected:
    // Only joins the name to the folder. Nothing is created, so it also serves for a source that
    // must not exist.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(OVKFileMoveTest, ReplacesTheDestinationWithTheSource)
{
    ASSERT_TRUE(qz::test::writeFile(path(QStringLiteral("new.jpg")), "new"));
    ASSERT_TRUE(qz::test::writeFile(path(QStringLiteral("out.jpg")), "old"));
    EXPECT_TRUE(OVKFileMove(path(QStringLiteral("new.jpg")), path(QStringLiteral("out.jpg"))));
    EXPECT_EQ(qz::test::readFile(path(QStringLiteral("out.jpg"))), "new");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("new.jpg"))));
}

TEST_F(OVKFileMoveTest, MovesOnlyOverTheExactPath)
{
    // "x.JPG" and "x.jpg" are two files here: moving over one leaves the other.
    ASSERT_TRUE(qz::test::writeFile(path(QStringLiteral("tmp")), "new"));
    ASSERT_TRUE(qz::test::writeFile(path(QStringLiteral("x.JPG")), "output"));
    // Needs a file system that tells upper from lower case. On one that doesn't, this write would
    // replace "output", and the last check would read "new" instead of "original".
    ASSERT_TRUE(qz::test::writeFile(path(QStringLiteral("x.jpg")), "original"));
    EXPECT_TRUE(OVKFileMove(path(QStringLiteral("tmp")), path(QStringLiteral("x.JPG"))));
    EXPECT_EQ(qz::test::readFile(path(QStringLiteral("x.JPG"))), "new");
    EXPECT_EQ(qz::test::readFile(path(QStringLiteral("x.jpg"))), "original");
}

TEST_F(OVKFileMoveTest, MissingSourceLeavesTheDestinationAndAnswersNo)
{
    ASSERT_TRUE(qz::test::writeFile(path(QStringLiteral("out.jpg")), "old"));
    // Has to exist before the call, since the refusal must leave at least one line in the log.
    const qz::test::LogCapture log;
    EXPECT_FALSE(OVKFileMove(path(QStringLiteral("gone.jpg")), path(QStringLiteral("out.jpg"))));
    EXPECT_EQ(qz::test::readFile(path(QStringLiteral("out.jpg"))), "old");
    EXPECT_FALSE(log.lines().isEmpty());
    // A folder is not a file to move.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder"))));
    EXPECT_FALSE(OVKFileMove(path(QStringLiteral("folder")), path(QStringLiteral("out.jpg"))));
    EXPECT_EQ(qz::test::readFile(path(QStringLiteral("out.jpg"))), "old");
}

TEST_F(OVKFileMoveTest, FailedMoveAnswersNoAndKeepsBothFiles)
{
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(qz::test::writeFile(folder + QStringLiteral("/out.jpg"), "old"));
    ASSERT_TRUE(qz::test::writeFile(path(QStringLiteral("new.jpg")), "new"));
    // Locked only after both files are written, because out.jpg could not be created in a
    // read-only folder. The source stays in a writable folder, so the refusal comes from the
    // destination's side.
    qz::test::ReadOnlyFolder locked(folder);
    ASSERT_TRUE(locked.error().isEmpty()) << locked.error().toStdString();
    EXPECT_FALSE(OVKFileMove(path(QStringLiteral("new.jpg")), folder + QStringLiteral("/out.jpg")));
    // Deleting a file needs write permission on its folder, so the lock is lifted before the
    // temporary folder is cleaned up.
    locked.unlock();
    EXPECT_EQ(qz::test::readFile(folder + QStringLiteral("/out.jpg")), "old");
    EXPECT_EQ(qz::test::readFile(path(QStringLiteral("new.jpg"))), "new");
}

} // namespace
