/*
 * Checks how stored Mac-style paths turn into Linux paths and back, how path text is cleaned,
 * which file names and locations are accepted, and where the temporary and resource folders lie.
 * Expected paths are built from the current home directory, so no account name is fixed. The
 * mapping cases expect the default XDG folders and therefore need an environment that does not
 * redirect them. The one test that redirects a folder puts the variable back, because the
 * environment is shared by the whole process.
 */
#include "platform/core/PathSanitizer.h"
#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace qz::paths;

namespace {
QString home() { return QDir::homePath(); }
}

TEST(FolderMap, StoredMacFoldersMapToXdgFolders)
{
    struct Case {
        QString stored;
        QString expected;
    };
    // The near miss "Application Supportx" must stay below home, so a mapped folder matches only
    // as whole components and not as a text prefix. Paths without a leading tilde pass through
    // unchanged.
    const QList<Case> cases{
        {QStringLiteral("~/Library/Application Support/Corvanta/Quazel Pro"),
         home() + QStringLiteral("/.local/share/Corvanta/Quazel Pro")},
        {QStringLiteral("~/Library/Logs/Quazel History.log"), home() + QStringLiteral("/.local/state/Quazel History.log")},
        {QStringLiteral("~/Library/Preferences"), home() + QStringLiteral("/.config")},
        {QStringLiteral("~/Pictures/Quazel Vectors Clipart/a.bsvg"), home() + QStringLiteral("/Pictures/Quazel Vectors Clipart/a.bsvg")},
        {QStringLiteral("~/Library/Application Supportx/y"), home() + QStringLiteral("/Library/Application Supportx/y")},
        {QStringLiteral("~/Music/a.png"), home() + QStringLiteral("/Music/a.png")},
        {QStringLiteral("~"), home()},
        {QStringLiteral("/abs/path"), QStringLiteral("/abs/path")},
        {QStringLiteral("relative/x"), QStringLiteral("relative/x")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(expandTilde(c.stored), c.expected) << c.stored.toStdString();
    }
}

TEST(FolderMap, AbbreviationIsTheInverseOfExpansion)
{
    // The way back must restore the Mac spelling: home plus "/.local/share/Corvanta/x.png" becomes
    // "~/Library/Application Support/Corvanta/x.png", not "~/.local/share/Corvanta/x.png".
    for (const QString &stored : {QStringLiteral("~/Library/Application Support/Corvanta/x.png"),
                                 QStringLiteral("~/Pictures/logo.png"), QStringLiteral("~/Music/a.png"),
                                 QStringLiteral("~/Library/Logs/h.log")}) {
        EXPECT_EQ(abbreviateWithTilde(expandTilde(stored)), stored) << stored.toStdString();
    }
    EXPECT_EQ(abbreviateWithTilde(QStringLiteral("/etc/hosts")), QStringLiteral("/etc/hosts"));
}

TEST(FolderMap, XdgVariablesOverrideDefaults)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(expandTilde(QStringLiteral("~/Library/Application Support/a")), QStringLiteral("/srv/data/a"));
    // A relative value is not a valid XDG folder, so the default must return.
    qputenv("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(dataHome(), home() + QStringLiteral("/.local/share"));
    qputenv("XDG_DATA_HOME", saved);
}

TEST(Standardize, CleansComponents)
{
    struct Case {
        QString in, out;
    };
    // In "a/../../b" the first ".." cancels "a" and the second has nothing left to cancel, so it
    // stays; in "/../x" it is dropped at the root.
    const QList<Case> cases{
        {QStringLiteral("//server/share/./a//b/"), QStringLiteral("/server/share/a/b")},
        {QStringLiteral("/a/b/../c"), QStringLiteral("/a/c")},
        {QStringLiteral("/../x"), QStringLiteral("/x")},
        {QStringLiteral("a/../../b"), QStringLiteral("../b")},
        {QStringLiteral("~/x/../y"), home() + QStringLiteral("/y")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(standardize(c.in), c.out) << c.in.toStdString();
}

TEST(PathSanitizer, SafeFileNames)
{
    // Slashes become underscores and leading dots go; the inner ".." may stay, as no separator is
    // left beside it.
    EXPECT_EQ(safeFileName(QStringLiteral("../../etc/passwd")), QStringLiteral("_.._etc_passwd"));
    EXPECT_EQ(safeFileName(QStringLiteral(".hidden")), QStringLiteral("hidden"));
    // Nothing remains once the dots are stripped, so the default fallback name is used.
    EXPECT_EQ(safeFileName(QStringLiteral("..")), QStringLiteral("file"));
    EXPECT_EQ(safeFileName(QStringLiteral(" . .profile ")), QStringLiteral("profile"));
    EXPECT_EQ(safeFileName(QStringLiteral("a\\b:c")), QStringLiteral("a_b_c"));
    EXPECT_EQ(safeFileName(QStringLiteral("logo.png")), QStringLiteral("logo.png"));
    EXPECT_EQ(safeFileName(QString(), QStringLiteral("x")), QStringLiteral("x"));
}

TEST(PathSanitizer, Confinement)
{
    EXPECT_TRUE(isInsideAny(QStringLiteral("/home/u/a.png"), {QStringLiteral("/home/u")}));
    // A root does not count as inside itself.
    EXPECT_FALSE(isInsideAny(QStringLiteral("/home/u"), {QStringLiteral("/home/u")}));
    // A shared text prefix is not enough; the match must end at a component boundary.
    EXPECT_FALSE(isInsideAny(QStringLiteral("/home/user2/a"), {QStringLiteral("/home/u")}));
    // The ".." is resolved first, which gives "/home/v/a".
    EXPECT_FALSE(isInsideAny(QStringLiteral("/home/u/../v/a"), {QStringLiteral("/home/u")}));
    EXPECT_FALSE(isInsideAny(QStringLiteral("relative"), {QStringLiteral("/home/u")}));
    EXPECT_TRUE(hasHiddenComponent(QStringLiteral("/home/u/.config/x"), QStringLiteral("/home/u")));
    // Only components below the given base count, so a hidden base does not taint its contents.
    EXPECT_FALSE(hasHiddenComponent(QStringLiteral("/home/.u/x"), QStringLiteral("/home/.u")));
}

TEST(Paths, PrivateTempDirIsOwnerOnly)
{
    const QString dir = privateTempDir();
    EXPECT_TRUE(dir.startsWith(home()));
    const auto perms = QFile::permissions(dir);
    // This also proves the folder exists, since a missing one reports no permissions.
    EXPECT_TRUE(perms & QFileDevice::WriteOwner);
    EXPECT_FALSE(perms & QFileDevice::ReadOther);
    EXPECT_FALSE(perms & QFileDevice::ReadGroup);
}

TEST(Paths, ResourcesFolderBesideTheExecutable)
{
    // Test programs live in build/bin like the application, so they find the build tree's resources.
    const QString dir = resourcesDir();
    EXPECT_FALSE(dir.isEmpty());
    EXPECT_TRUE(dir.endsWith(QStringLiteral("share/quazel-pro/resources")));
}
