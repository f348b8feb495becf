/*
 * Checks where the history log lives and when entries reach it. The file's existence is the
 * switch: addToLog appends to a log that is already there and does not create one. The tests share
 * one real path under the state folder, so the fixture clears it around each of them.
 */
#include "engine/pipeline/wkmLogging.h"

#include "platform/core/Paths.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qz;

namespace {

class wkmLoggingTest : public ::testing::Test
{
protected:
    // A log left by an interrupted run would count as logging switched on, so it goes first. The
    // folder is made so that a missing file, not a missing folder, is what keeps entries out.
    void SetUp() override
    {
        QFile::remove(wkmLogging::logFileName());
        QDir().mkpath(QFileInfo(wkmLogging::logFileName()).path());
    }
    void TearDown() override { QFile::remove(wkmLogging::logFileName()); }
};

TEST_F(wkmLoggingTest, LogFileLivesInTheMappedLogsFolder)
{
    EXPECT_EQ(wkmLogging::logFileName(), qz::paths::stateHome() + QStringLiteral("/Quazel History.log"));
}

TEST_F(wkmLoggingTest, EntriesWithLoggingOffLeaveNoFile)
{
    const QString path = wkmLogging::logFileName();
    wkmLogging::addToLog(QStringLiteral("\tProcessing: /photos/a.jpg\n"), path);
    wkmLogging::addToLog(QStringLiteral("second\n"), path);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(wkmLoggingTest, EntriesAreAppendedAsUtf8WhileTheFileExists)
{
    const QString path = wkmLogging::logFileName();
    ASSERT_TRUE(qz::test::writeFile(path, QByteArray("2026-12-13 10:00:00 +0000\n")));
    wkmLogging::addToLog(QStringLiteral("\tProcessing: /photos/Zürich café.jpg\n"), path);
    wkmLogging::addToLog(QStringLiteral("no line break"), path);
    // A null string adds nothing, not even a line break; entries bring their own, so the next one
    // continues the same line.
    wkmLogging::addToLog(QString(), path);
    wkmLogging::addToLog(QStringLiteral(" continued\n"), path);
    EXPECT_EQ(qz::test::readFile(path),
              QStringLiteral("2026-12-13 10:00:00 +0000\n\tProcessing: /photos/Zürich café.jpg\nno line break continued\n")
                  .toUtf8());
}

TEST_F(wkmLoggingTest, AFolderInPlaceOfTheFileIsNotWritten)
{
    const QString path = qz::test::homePath() + QStringLiteral("/a-folder.log");
    QDir().mkpath(path);
    wkmLogging::addToLog(QStringLiteral("entry\n"), path);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
