// The installers of the art archives, run over small archives made here with Python's zipfile.

#include "engine/settings/PSTemplates.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using namespace qz;

using qz::test::SettingsLog;

namespace {

// One row of the table the tests loop over. The tests give the ends of unpacked special roles: the
// last member is planted beforehand as a file the user changed, and the first is deleted to see it
// restored. Each row therefore needs at least two different members there.
struct Installer {
    const char *name;
    std::function<void(const QString &)> run;
    QString archive;              // base name among the resources
    std::function<QString()> target;
    QStringList unpacked;         // members that must arrive
    QStringList skipped;          // members of other kinds
    QString missingLog;
    QString folderErrorPrefix;
};

// Builds the rows anew on each call, with target left as a function so that the folder is worked
// out when a test asks for it. The sample images unpack into the parent of the support folder
// because their members already start with "Quazel Pro/"; the borders unpack into the support
// folder itself.
QList<Installer> installers()
{
    const auto support = [] { return wmkResourcePaths::proVersionFolderExpanded(); };
    return {
        {"borders", [](const QString &r) { PSTemplates::extraBorders(r); }, QStringLiteral("Quazel Borders"), support,
         qz::test::strings({"Quazel Borders/Set 1/border1.xml", "Quazel Borders/Set 1/corner.bsvg",
                            "Quazel Borders/Set 1/bar.svg", "Quazel Borders/frame.png", "Quazel Borders/frame.jpg"}),
         qz::test::strings({"Quazel Borders/Set 1/notes.pdf", "Quazel Borders/readme.txt"}),
         QStringLiteral("Quazel Borders missing"), QStringLiteral("Quazel Borders error: ")},
        {"vector clip art", [](const QString &r) { PSTemplates::extraBSVGGraphics(r); },
         QStringLiteral("Quazel Vectors Clipart"), [] { return qz::paths::picturesDir(); },
         qz::test::strings({"Quazel Vectors Clipart/Animals/cat.bsvg", "Quazel Vectors Clipart/dog.svg"}),
         qz::test::strings({"Quazel Vectors Clipart/preview.png"}),
         QStringLiteral("Quazel Vectors Clipart.zip missing"), QStringLiteral("Quazel Vectors Clipart error: ")},
        {"sample images", [](const QString &r) { PSTemplates::extraSampleGraphics(r); }, QStringLiteral("SampleImages"),
         [] { return QFileInfo(wmkResourcePaths::proVersionFolderExpanded()).absolutePath(); },
         qz::test::strings({"Quazel Pro/Images/logo.png", "Quazel Pro/Text/words.txt", "Quazel Pro/Fonts/hand.ttf",
                            "Quazel Pro/Text/terms.rtf"}),
         qz::test::strings({"Quazel Pro/Images/photo.jpg"}),
         QStringLiteral("SampleImages.zip missing"), QStringLiteral("The folder ")},
    };
}

// Makes "<folder>/<archive>.zip" with each member holding the text "archive <member>", plus a resource
// fork copy of the first member under "__MACOSX".
void makeArchive(const QString &folder, const QString &archive, const QStringList &members)
{
    // SetUp removes the resources folder, so it has to be made again before Python can write into
    // it.
    QDir().mkpath(folder);
    QStringList arguments{folder + QLatin1Char('/') + archive + QStringLiteral(".zip")};
    arguments += members;
    // The list must not be empty. For "Quazel Borders/Set 1/border1.xml" the extra member is
    // "__MACOSX/Quazel Borders/Set 1/._border1.xml"; it keeps the extension, so its kind alone
    // would not keep it out of the target.
    const QString first = members.first();
    arguments += QStringLiteral("__MACOSX/") + QFileInfo(first).path() + QStringLiteral("/._") + QFileInfo(first).fileName();
    // The first argument is the archive's path and the rest are member names. Mode 'w' replaces an
    // archive that is already there.
    const qz::test::ProcessResult made = qz::test::runPython(QStringLiteral(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for m in sys.argv[2:]:\n"
        "        z.writestr(m, 'archive ' + m)\n"), arguments);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
}

// Every test starts without support folder, pictures folder or resources, so what it finds there
// afterwards comes from its own steps.
class Installers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Python makes the archives and unzip is the program whose exit status the installers log.
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(qz::test::requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
        ASSERT_TRUE(qz::test::requireTool(QStringLiteral("unzip"), QStringLiteral("unzip")));
        // Targets and archives of an earlier test of this process.
        const QString corvanta = QFileInfo(wmkResourcePaths::proVersionFolderExpanded()).absolutePath();
        // The test with a file in the way can leave a plain file at this path if it stops early.
        // Removing it as a file comes first; when the path is a folder this call does nothing and
        // the next line clears it.
        QFile::remove(corvanta);
        EXPECT_TRUE(qz::test::removeTestFolder(corvanta));
        EXPECT_TRUE(qz::test::removeTestFolder(qz::paths::picturesDir()));
        EXPECT_TRUE(qz::test::removeTestFolder(resources()));
    }
    // A resources folder whose name the shell would expand if it ever saw it.
    QString resources() const
    {
        // The shell expands $(...) and backticks even inside double quotes, so a command line
        // built from this path would run touch and leave marker files behind. The first test looks
        // for those files.
        return QDir::homePath() + QStringLiteral("/res \"$(touch pwned)\" `touch pwned2` $HOME");
    }
};

} // namespace

// Runs each installer twice over one archive: first with one member already present in the target,
// then with another one deleted.
TEST_F(Installers, UnpackOnlyTheirKindsKeepExistingFilesAndDropResourceForks)
{
    for (const Installer &installer : installers()) {
        SCOPED_TRACE(installer.name);
        makeArchive(resources(), installer.archive, installer.unpacked + installer.skipped);
        const QString target = installer.target();
        // The archive holds a member of this same name with different text, so overwriting would
        // show in the content.
        const QString kept = target + QLatin1Char('/') + installer.unpacked.last();
        ASSERT_TRUE(qz::test::writeFile(kept, "changed by the user"));

        installer.run(resources());

        // Leaves out the last member, which must hold the user's text and not the archive's.
        for (const QString &member : installer.unpacked.mid(0, installer.unpacked.size() - 1))
            EXPECT_EQ(qz::test::readFile(target + QLatin1Char('/') + member), QByteArray("archive ") + member.toUtf8())
                << member.toStdString();
        EXPECT_EQ(qz::test::readFile(kept), QByteArray("changed by the user"));
        for (const QString &member : installer.skipped)
            EXPECT_FALSE(QFileInfo::exists(target + QLatin1Char('/') + member)) << member.toStdString();
        // The fork copy would arrive below this folder, so its absence shows that the copy was
        // left out.
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/__MACOSX")));

        // Running again restores a deleted file and still keeps the changed one.
        QFile::remove(target + QLatin1Char('/') + installer.unpacked.first());
        // The archive is unchanged, so this run meets a target where some members exist and one is
        // gone.
        installer.run(resources());
        EXPECT_TRUE(QFileInfo::exists(target + QLatin1Char('/') + installer.unpacked.first()));
        EXPECT_EQ(qz::test::readFile(kept), QByteArray("changed by the user"));
    }
    // A command run by a shell would work in the current folder or in the home folder, so the
    // marker is looked for in both.
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/pwned")));
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/pwned")));
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/pwned2")));
}

// The log must hold exactly one line for each installer, and nothing may appear or vanish directly
// below the home folder.
TEST_F(Installers, AMissingArchiveIsLoggedAndChangesNothing)
{
    for (const Installer &installer : installers()) {
        SCOPED_TRACE(installer.name);
        SettingsLog log;
        const QString empty = QDir::homePath() + QStringLiteral("/no-resources");
        QDir().mkpath(empty);
        // Listed after the empty folder is made, so that folder is part of both listings and does
        // not count as a change.
        const QStringList before = QDir(QDir::homePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        installer.run(empty);
        EXPECT_EQ(log.lines(), QStringList{installer.missingLog});
        EXPECT_EQ(QDir(QDir::homePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
}

TEST_F(Installers, AFolderThatCannotBeMadeIsLoggedAndTheStepGoesOn)
{
    // A file where the support folders should be: neither the support folder nor its parent can be made.
    const QString corvanta = QFileInfo(wmkResourcePaths::proVersionFolderExpanded()).absolutePath();
    // The file stands at the parent of the support folder, which blocks both the borders' target
    // and the sample images' target.
    ASSERT_TRUE(qz::test::writeFile(corvanta, "not a folder"));
    for (const Installer &installer : installers()) {
        // The vector clip art goes to the pictures folder, which this file does not block.
        if (installer.target() == qz::paths::picturesDir())
            continue;
        SCOPED_TRACE(installer.name);
        makeArchive(resources(), installer.archive, installer.unpacked);
        SettingsLog log;
        installer.run(resources());
        // Must stop the test when the log is empty, since first() needs an element. Only the first
        // line is compared, because the installer goes on after the folder error and may log more.
        ASSERT_FALSE(log.lines().isEmpty());
        EXPECT_TRUE(log.lines().first().startsWith(installer.folderErrorPrefix)) << log.lines().first().toStdString();
        EXPECT_TRUE(log.lines().first().contains(QStringLiteral("a file is in the way")));
        // The installer must not clear its way by replacing the file.
        EXPECT_EQ(qz::test::readFile(corvanta), QByteArray("not a folder"));
    }
    // Frees the path again so that support folders can be made after this test.
    QFile::remove(corvanta);
}

TEST_F(Installers, OnlyARealUnzipFailureIsLogged)
{
    // The borders' patterns name five kinds; an archive with one of them is a normal archive.
    const QString archive = resources() + QStringLiteral("/Quazel Borders.zip");
    // Each case puts its own file at the same archive path and names the complete log expected,
    // where an empty list means silence. In the first case the patterns for the other four kinds
    // match nothing, and that must not count as a failure.
    const struct {
        const char *name;
        std::function<void()> make;
        QStringList log;
    } cases[] = {
        {"one kind of five", [&] { makeArchive(resources(), QStringLiteral("Quazel Borders"), {QStringLiteral("Quazel Borders/frame.png")}); },
         {}},
        {"no zip archive", [&] { ASSERT_TRUE(qz::test::writeFile(archive, "not a zip archive")); },
         {QStringLiteral("unzip of %1 ended with status 9").arg(archive)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the archive of the case before, so that each run sees only what its own make step
        // wrote.
        EXPECT_TRUE(qz::test::removeTestFolder(resources()));
        c.make();
        SettingsLog log;
        PSTemplates::extraBorders(resources());
        EXPECT_EQ(log.lines(), c.log);
    }
    // Silence alone would not show that the first case unpacked anything. Its picture must be
    // there, and still be there after the second case failed.
    EXPECT_TRUE(QFileInfo::exists(wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Quazel Borders/frame.png")));
}
