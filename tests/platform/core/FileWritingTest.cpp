// The one writer of a file at a path: what the written file holds and which permissions it gets,
// a new file, a replaced one and a private one; appending to a file that must be there; and what
// stands at the name when it is not a plain file, which is left as it was and named.

#include "platform/core/FileWriting.h"

#include "tests/support/NamedCase.h"
#include "tests/support/PlantedAtName.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>
#include <optional>

#include <sys/stat.h>

using namespace qz;
using namespace qz::test;

namespace {

// lstat looks at the name itself, so a link is not followed. The mask drops the file type and
// keeps the permission bits; a failed look gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

mode_t usualMode()
{
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // answer is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Hidden and system entries are listed too, so that a leftover temporary file with a dot name or a
// broken link shows up.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct PermissionCase : NamedCase {
    std::optional<mode_t> before;      // the plain file there beforehand; none: nothing there
    std::optional<mode_t> asked;       // permissions asked for; none: the usual ones
    std::optional<mode_t> expected;    // none: the usual ones of a new file
};

// The 0666 row tells kept permissions from fresh ones: under a mask of 022 a new file would get
// 0644. In the last row the permissions asked for win over those of the file replaced.
const PermissionCase kPermissions[] = {
    {{"a new file gets the usual permissions"}, std::nullopt, std::nullopt, std::nullopt},
    {{"a replaced file keeps its own"}, 0640, std::nullopt, 0640},
    {{"a replaced file others may write keeps its own"}, 0666, std::nullopt, 0666},
    {{"a new private file is private"}, std::nullopt, 0600, 0600},
    {{"a private file replacing one everyone may read is private"}, 0644, 0600, 0600},
};

class FileWritingPermissions : public ::testing::TestWithParam<PermissionCase>
{
};

} // namespace

TEST_P(FileWritingPermissions, TheFileHoldsTheBytesWithThePermissionsItShould)
{
    const PermissionCase &c = GetParam();
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("notes.txt"));
    if (c.before) {
        // Longer than the new text, so writing over it without cutting it off would leave a tail
        // behind.
        ASSERT_TRUE(writeFile(path, "the earlier notes, longer than the new ones"));
        // chmod is not subject to the process mask, so the file has exactly the mode of the row.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.before), 0);
    }
    QString reason;

    // Without asked permissions the overload that takes none is called, since choosing the mode is
    // then the writer's task.
    const bool written = c.asked ? files::writeFile(path, "new notes", *c.asked, &reason)
                                 : files::writeFile(path, "new notes", &reason);

    ASSERT_TRUE(written) << reason.toStdString();
    EXPECT_EQ(readFile(path), QByteArray("new notes"));
    EXPECT_EQ(modeOf(path), c.expected.value_or(usualMode()));
    EXPECT_EQ(entriesOf(work.path()), QStringList{QStringLiteral("notes.txt")}) << "something was left beside it";
}

// No name function is given, so GoogleTest numbers these cases from 0 in table order.
INSTANTIATE_TEST_SUITE_P(Table, FileWritingPermissions, ::testing::ValuesIn(kPermissions));

namespace {

// The three ways of writing, against what may stand at the name.
enum class Way { Write, WritePrivate, Append };

struct WayCase : NamedCase {
    Way way;
};

const WayCase kWays[] = {{{"written"}, Way::Write}, {{"written privately"}, Way::WritePrivate}, {{"appended"}, Way::Append}};

// Gives the three ways one signature, so that a single test body can run them all against the same
// obstacles.
bool writeThe(Way way, const QString &path, const QByteArray &bytes, QString *reason)
{
    switch (way) {
    case Way::Write:
        return files::writeFile(path, bytes, reason);
    case Way::WritePrivate:
        return files::writeFile(path, bytes, 0600, reason);
    case Way::Append:
        return files::appendToFile(path, bytes, reason);
    }
    // No value of Way gets here; the line gives the function a result on every path.
    return false;
}

class FileWritingAtTheName : public ::testing::TestWithParam<std::tuple<WayCase, AtTheName>>
{
};

} // namespace

TEST_P(FileWritingAtTheName, NothingIsWrittenThroughWhatStandsThereAndTheReasonNamesIt)
{
    const Way way = std::get<0>(GetParam()).way;
    const AtTheName &thing = std::get<1>(GetParam());
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("shared/notes.txt"));
    // The folder is there beforehand, so a refusal concerns what stands at the name and not a
    // missing folder.
    ASSERT_TRUE(QDir().mkpath(work.filePath(QStringLiteral("shared"))));
    PlantedAtName planted(thing, path, work.filePath(QStringLiteral("private")));
    // Some things can be planted only with enough rights. Such a case ends here without failing
    // and says on standard error that it was left out.
    if (!planted.plantable()) {
        std::cerr << "left out: \"" << thing.name << "\" (giving a link to another user needs root; CI runs as root)\n";
        return;
    }
    ASSERT_TRUE(planted.plant());
    QString reason;

    EXPECT_FALSE(writeThe(way, path, "bytes that must go nowhere", &reason));

    // A refusal alone is not enough: the planted thing must also be unchanged after the attempt.
    EXPECT_TRUE(planted.leftAsItWas());
    // Only the start is compared, the quoted path and the reason of the case, so further detail
    // may follow.
    EXPECT_TRUE(reason.startsWith(QStringLiteral("'%1' %2").arg(path, QString::fromUtf8(thing.reason))))
        << reason.toStdString();
}

// Combine pairs each way of writing with each thing at the name, so a new row in either table is
// tested against the whole other one.
INSTANTIATE_TEST_SUITE_P(Table, FileWritingAtTheName,
                         ::testing::Combine(::testing::ValuesIn(kWays), ::testing::ValuesIn(kThingsAtTheName)),
                         [](const auto &info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so the readable text is converted first.
                             return asTestName(std::string(std::get<0>(info.param).name) + " at "
                                               + std::get<1>(info.param).name);
                         });

TEST(FileWriting, AppendingAddsToTheFileThereAndNeverMakesOne)
{
    QTemporaryDir work;
    const QString log = work.filePath(QStringLiteral("history.log"));
    ASSERT_TRUE(writeFile(log, "first\n"));
    QString reason;

    ASSERT_TRUE(files::appendToFile(log, "second\n", &reason)) << reason.toStdString();
    EXPECT_EQ(readFile(log), QByteArray("first\nsecond\n"));

    // Appending to a missing file must fail with the system's own message and leave nothing at the
    // path, unlike writeFile, which makes a new file.
    const QString missing = work.filePath(QStringLiteral("missing.log"));
    EXPECT_FALSE(files::appendToFile(missing, "third\n", &reason));
    EXPECT_EQ(reason, QStringLiteral("No such file or directory"));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(FileWriting, APathThatNamesNoFileOrNoFolderIsRefusedWithTheReason)
{
    QTemporaryDir work;
    struct Case : NamedCase {
        QString path;
        QString reason;
    };
    // An empty path and one ending in a slash both lack a last part to write to. For
    // "no/such/notes.txt" the reason names "no", the first folder that cannot be opened, not
    // "no/such". In the last case a plain file stands where a folder is needed.
    const Case cases[] = {
        {{"nothing"}, QString(), QStringLiteral("'' names no file")},
        {{"a folder's path"}, work.path() + QLatin1Char('/'), QStringLiteral("'%1/' names no file").arg(work.path())},
        {{"a missing folder"}, work.filePath(QStringLiteral("no/such/notes.txt")),
         QStringLiteral("the folder '%1' cannot be opened: No such file or directory").arg(work.filePath(QStringLiteral("no")))},
        {{"a file where the folder goes"}, work.filePath(QStringLiteral("file/notes.txt")),
         QStringLiteral("the folder '%1' cannot be opened: Not a directory").arg(work.filePath(QStringLiteral("file")))},
    };
    // The rows hold only paths, so this file can be made after them, but it must exist before the
    // loop for the "Not a directory" case.
    ASSERT_TRUE(writeFile(work.filePath(QStringLiteral("file")), "a file"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_FALSE(files::writeFile(c.path, "bytes", &reason));
        EXPECT_EQ(reason, c.reason);
    }
    // Only the file made by the test remains: no missing folder was created and no temporary file
    // was left.
    EXPECT_EQ(entriesOf(work.path()), QStringList{QStringLiteral("file")});
}
