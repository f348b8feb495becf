/*
 * Writes small font files into a temporary folder, registers them with the running process and
 * checks that they can be found, then removes them and checks that they are gone. Each change is
 * made through FontManager and observed through the lookups in qz::fonts, and in the first test
 * through Qt's font database as well. Registrations outlast a single test, so the fixture keeps a
 * list of the files still registered and releases them at the end. Every test uses a family name
 * of its own, which keeps one test's fonts from answering another's lookups.
 */
#include "platform/fonts/FontCatalog.h"
#include "platform/fonts/FontManager.h"
#include "platform/fonts/FontResolver.h"
#include "tests/support/FontFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>

using namespace qz;

namespace {

using qz::FontManager;

class FontRegistration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(qz::test::requireFile(qz::test::liberationSansFile(), QStringLiteral("Liberation Sans"),
                                          QStringLiteral("fonts-liberation2")));
    }

    // GoogleTest calls this even after a failed ASSERT, and before the members are destroyed, so
    // fonts are released while their files still exist. Tests that unregister fonts themselves
    // take them off the list first.
    void TearDown() override { FontManager::unregisterFonts(registered, nullptr); }

    // A font of a family of its own, "<tenLetters> Sans", in the temporary folder.
    QUrl makeFont(const QString &tenLetters)
    {
        const QString path = folder.filePath(tenLetters + QStringLiteral("-Regular.ttf"));
        EXPECT_TRUE(qz::test::writeRenamedFont(path, tenLetters));
        return QUrl::fromLocalFile(path);
    }

    // Notes the file for TearDown only on success. A call with several files can return false and
    // still have registered some, so such tests call FontManager directly and keep the list
    // themselves.
    bool registerFont(const QUrl &url, QStringList *errors = nullptr)
    {
        const bool ok = FontManager::registerFonts({url}, errors);
        if (ok)
            registered.append(url);
        return ok;
    }

    // Deletes the folder and the fonts in it when the fixture is destroyed, which is after
    // TearDown.
    QTemporaryDir folder;
    QList<QUrl> registered;
};

TEST_F(FontRegistration, RegisteredFontIsFoundAndGoneAfterRemoval)
{
    const QUrl url = makeFont(QStringLiteral("Qzfixturea"));
    const QString name = QStringLiteral("QzfixtureaSans");
    // The name must be unknown beforehand, or the checks after registration would prove nothing.
    ASSERT_FALSE(qz::fonts::fontExists(name));
    EXPECT_NE(qz::fonts::resolveFont(name).match, qz::fonts::FontMatch::Installed);

    QStringList errors;
    ASSERT_TRUE(registerFont(url, &errors));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(FontManager::isRegistered(url));
    EXPECT_TRUE(qz::fonts::fontExists(name));
    // The same font answers to its spaced name as well as to its PostScript name.
    EXPECT_TRUE(qz::fonts::fontExists(QStringLiteral("Qzfixturea Sans")));
    const qz::fonts::ResolvedFont resolved = qz::fonts::resolveFont(name);
    EXPECT_EQ(resolved.match, qz::fonts::FontMatch::Installed);
    EXPECT_EQ(resolved.face.file, url.toLocalFile());
    // There and back: the resolved face becomes a QFont, and that QFont must lead back to the same
    // PostScript name.
    EXPECT_EQ(qz::fonts::postScriptName(qz::fonts::fontForFace(resolved.face, 12)), name);
    EXPECT_TRUE(qz::fonts::installedPostScriptNames().contains(name));
    EXPECT_TRUE(FontManager::availableFontUrls().contains(url));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Qzfixturea Sans")));

    ASSERT_TRUE(FontManager::unregisterFonts({url}, &errors));
    registered.clear();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(FontManager::isRegistered(url));
    EXPECT_FALSE(qz::fonts::fontExists(name));
    // The file is still on disk at this point; it is the registration that makes its faces
    // visible.
    EXPECT_TRUE(qz::fonts::facesInFile(url.toLocalFile()).isEmpty());
    EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("Qzfixturea Sans")));
}

TEST_F(FontRegistration, RemovingOneKeepsTheOthers)
{
    // Qt clears every registration from fontconfig when one goes and brings the rest back lazily;
    // lookups must still see the fonts that stay.
    const QUrl first = makeFont(QStringLiteral("Qzfixtureb"));
    const QUrl second = makeFont(QStringLiteral("Qzfixturec"));
    ASSERT_TRUE(registerFont(first));
    ASSERT_TRUE(registerFont(second));
    ASSERT_TRUE(FontManager::unregisterFonts({first}, nullptr));
    // The second font stays on the list, so TearDown releases it.
    registered.removeAll(first);

    EXPECT_FALSE(qz::fonts::fontExists(QStringLiteral("QzfixturebSans")));
    EXPECT_TRUE(qz::fonts::fontExists(QStringLiteral("QzfixturecSans")));
    EXPECT_EQ(qz::fonts::resolveFont(QStringLiteral("QzfixturecSans")).face.file, second.toLocalFile());
}

TEST_F(FontRegistration, ProblemsAreReportedPerFileAndTheRestIsRegistered)
{
    const QUrl font = makeFont(QStringLiteral("Qzfixtured"));
    const QString notAFont = folder.filePath(QStringLiteral(".DS_Store"));
    ASSERT_TRUE(qz::test::writeFile(notAFont, QByteArrayLiteral("not a font")));
    const QUrl missing = QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.ttf")));

    QStringList errors;
    // False means that at least one file failed, not that nothing was registered: of the four
    // files, the second goes in and the other three each give an error, in the order they were
    // passed.
    EXPECT_FALSE(FontManager::registerFonts({QUrl::fromLocalFile(notAFont), font, missing,
                                             QUrl(QStringLiteral("https://example.com/font.ttf"))},
                                            &errors));
    // This call went past the helper, so the font is noted by hand; otherwise a failed ASSERT
    // below would leave it registered.
    registered.append(font);
    ASSERT_EQ(errors.size(), 3) << qPrintable(errors.join(u'\n'));
    EXPECT_TRUE(errors.at(0).contains(notAFont));
    EXPECT_TRUE(errors.at(1).contains(missing.toLocalFile()));
    EXPECT_TRUE(errors.at(2).contains(QStringLiteral("https://example.com/font.ttf")));
    EXPECT_TRUE(qz::fonts::fontExists(QStringLiteral("QzfixturedSans")));

    // A second registration of the same file is refused rather than stacked.
    errors.clear();
    // The refusal must leave the first registration in place, since the removal below reports an
    // error for the other file alone.
    EXPECT_FALSE(FontManager::registerFonts({font}, &errors));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("already registered")));

    // Removing what was never registered says so; the registered file is still released.
    errors.clear();
    EXPECT_FALSE(FontManager::unregisterFonts({QUrl::fromLocalFile(notAFont), font}, &errors));
    registered.clear();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("not registered")));
    EXPECT_FALSE(qz::fonts::fontExists(QStringLiteral("QzfixturedSans")));
}

} // namespace
