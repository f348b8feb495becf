/*
 * Checks how stored watermark paths become real ones on this system, and the file helpers around
 * them: the backup folder, the search for files by extension and the basic record about a file.
 * Path conversion is tested with a table of stored and expected forms, while the other tests
 * create real files under the home folder and look at what is found. Because they share that
 * folder, a test that blocks a path has to clear it again.
 */
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

using namespace qz;

namespace {
QString home() { return QDir::homePath(); }
}

TEST(ResourcePaths, SupportAndBackupFolders)
{
    // The support folder is given in its stored ~/Library form, while the backup path below is a
    // real one under .local/share; both mean the same place.
    EXPECT_EQ(wmkResourcePaths::proVersionFolder(), QStringLiteral("~/Library/Application Support/Corvanta/Quazel Pro"));
    // Set up before the first call, so the count of zero at the end covers creating the folder as
    // well as finding it again.
    qz::test::ScriptedInteraction user;
    const QString backups = wmkResourcePaths::pathToBackUpFiles();
    EXPECT_EQ(backups, home() + QStringLiteral("/.local/share/Corvanta/Quazel Pro/Quazel Pro Backups"));
    EXPECT_TRUE(QFileInfo(backups).isDir());
    EXPECT_EQ(wmkResourcePaths::pathToBackUpFiles(), backups);   // existing folder: no alert
    EXPECT_EQ(user.beeps(), 0);
}

TEST(ResourcePaths, BackupFolderFailureBeepsAndAnswersNone)
{
    qz::test::ScriptedInteraction user;
    // A file where the support folder should be makes the folder impossible.
    EXPECT_TRUE(qz::test::removeTestFolder(home() + QStringLiteral("/.local/share/Corvanta")));
    ASSERT_TRUE(qz::test::writeFile(home() + QStringLiteral("/.local/share/Corvanta"), "file"));
    // Failure is reported as a null string together with exactly one beep, so a caller has to test
    // the path before using it.
    EXPECT_TRUE(wmkResourcePaths::pathToBackUpFiles().isNull());
    EXPECT_EQ(user.beeps(), 1);
    // While this file stands in the way, no later call under the same home could create the backup
    // folder.
    QFile::remove(home() + QStringLiteral("/.local/share/Corvanta"));
}

// Windows variables match in any case, and known folders such as My Pictures go to their local
// counterpart, while Music simply stays below home. A leading backslash has the path converted and
// tidied: \dir\.\sub\..\f.png becomes /dir/sub/../f.png and then /dir/f.png. A path with a drive
// letter keeps its backslashes and only gains a slash in front, as a relative path does.
TEST(ResourcePaths, FixPathTable)
{
    struct Case {
        QString stored;
        QString expected;
    };
    const QString pictures = qz::paths::picturesDir();
    const QString data = qz::paths::dataHome();
    const QString resources = qz::paths::resourcesDir();
    const QList<Case> cases{
        {QStringLiteral("%USERPROFILE%\\My Pictures\\logo.png"), pictures + QStringLiteral("/logo.png")},
        {QStringLiteral("%userprofile%\\Music\\a.png"), home() + QStringLiteral("/Music/a.png")},
        {QStringLiteral("%userprofile%\\Desktop\\d.png"), qz::paths::desktopDir() + QStringLiteral("/d.png")},
        {QStringLiteral("%userprofile%\\My Documents\\x\\e.png"), qz::paths::documentsDir() + QStringLiteral("/x/e.png")},
        {QStringLiteral("%APPDATA%\\Logos\\x.png"), data + QStringLiteral("/Logos/x.png")},
        {QStringLiteral("\\\\server\\share\\a.png"), QStringLiteral("/server/share/a.png")},
        {QStringLiteral("\\dir\\.\\sub\\..\\f.png"), QStringLiteral("/dir/f.png")},
        {QStringLiteral("/Applications/Quazel Pro.app/Contents/Resources/Border.png"), resources + QStringLiteral("/Border.png")},
        {QStringLiteral("/opt/other/share/quazel-pro/resources/b.png"), resources + QStringLiteral("/b.png")},
        {QStringLiteral("images/logo.png"), QStringLiteral("/images/logo.png")},
        {QStringLiteral("~/Pictures/x.png"), pictures + QStringLiteral("/x.png")},
        {QStringLiteral("~/Library/Application Support/Corvanta/Quazel Pro/i.png"), data + QStringLiteral("/Corvanta/Quazel Pro/i.png")},
        {QStringLiteral("/abs/path.png"), QStringLiteral("/abs/path.png")},
        {QStringLiteral("C:\\logos\\a.png"), QStringLiteral("/C:\\logos\\a.png")},
    };
    // With an empty resource folder the expected values would shrink to "/Border.png" and
    // "/b.png", and those rows would no longer show the redirection.
    ASSERT_FALSE(resources.isEmpty());
    for (const Case &c : cases)
        EXPECT_EQ(wmkResourcePaths::myFixPathToFullOSPath(c.stored), c.expected) << c.stored.toStdString();
}

// One slash for each backslash, so a double one stays double; merging them, as for \\server,
// belongs to the full path conversion.
TEST(ResourcePaths, BackSlashes)
{
    EXPECT_EQ(wmkResourcePaths::myBackSlashToSlash(QStringLiteral("a\\b\\\\c")), QStringLiteral("a/b//c"));
}

TEST(ResourcePaths, ListsWatermarkFilesAtAnyDepth)
{
    const QString root = home() + QStringLiteral("/list");
    for (const char *name : {"a.qzk4", "sub/b.qzk4", "c.QZK4", "d.txt", "folder.qzk4/inner.txt"})
        ASSERT_TRUE(qz::test::writeFile(root + QLatin1Char('/') + QLatin1String(name), "x"));
    // The extension is matched with its case, so c.QZK4 is left out. A folder bearing the
    // extension is listed like a file, and its contents are searched too.
    QStringList found = wmkResourcePaths::getListOfWatermarkFromDirector(root);
    // Directory order is not fixed, so the result is sorted before it is compared.
    found.sort();
    EXPECT_EQ(found, (QStringList{root + QStringLiteral("/a.qzk4"), root + QStringLiteral("/folder.qzk4"),
                                  root + QStringLiteral("/sub/b.qzk4")}));
    // The two are d.txt and folder.qzk4/inner.txt.
    EXPECT_EQ(wmkResourcePaths::getListOfFilesFromDirector(root, QStringLiteral("txt")).size(), 2);
    EXPECT_TRUE(wmkResourcePaths::getListOfWatermarkFromDirector(home() + QStringLiteral("/missing")).isEmpty());
}

// Values are text. Month and minute are padded to two digits, day and hour are not: 5 March 2016,
// 9:07 gives "03", "5", "9" and "07".
TEST(ResourcePaths, BasicMetadataRecord)
{
    const QDateTime created(QDate(2016, 3, 5), QTime(9, 7), QTimeZone::systemTimeZone());
    const QVariantMap record = wmkResourcePaths::basicMetaDataRecord(QStringLiteral("/x/pic.jpg"), 1234, created);
    EXPECT_EQ(record.value(QStringLiteral("name")).toString(), QStringLiteral("pic.jpg"));
    EXPECT_EQ(record.value(QStringLiteral("size")).toString(), QStringLiteral("1234"));
    EXPECT_EQ(record.value(QStringLiteral("Year")).toString(), QStringLiteral("2016"));
    EXPECT_EQ(record.value(QStringLiteral("Month")).toString(), QStringLiteral("03"));
    EXPECT_EQ(record.value(QStringLiteral("Day")).toString(), QStringLiteral("5"));
    EXPECT_EQ(record.value(QStringLiteral("Hour")).toString(), QStringLiteral("9"));
    EXPECT_EQ(record.value(QStringLiteral("Min")).toString(), QStringLiteral("07"));
    EXPECT_EQ(record.value(QStringLiteral("creationDate")), record.value(QStringLiteral("createDate")));

    const QVariantMap undated = wmkResourcePaths::basicMetaDataRecord(QStringLiteral("/x/pic.jpg"), 1, QDateTime());
    EXPECT_FALSE(undated.contains(QStringLiteral("creationDate")));
    // A missing key and an empty value both read back as an empty string.
    EXPECT_EQ(undated.value(QStringLiteral("Year")).toString(), QString());

    EXPECT_FALSE(wmkResourcePaths::getBasicMetaDataForFile(home() + QStringLiteral("/none")).has_value());
    ASSERT_TRUE(qz::test::writeFile(home() + QStringLiteral("/real.bin"), "12345"));
    const auto real = wmkResourcePaths::getBasicMetaDataForFile(home() + QStringLiteral("/real.bin"));
    // Needed before real-> is used, since an empty optional must not be dereferenced.
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ(real->value(QStringLiteral("size")).toString(), QStringLiteral("5"));
}
