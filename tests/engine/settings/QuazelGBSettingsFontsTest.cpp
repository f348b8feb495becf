/*
 * Checks how the extra fonts are listed, registered, released and logged, using files placed in a
 * Fonts folder below the home folder. The tests write files first and then ask for the lists or
 * enable fonts, because a list is read once and then kept. The fixture drops the kept lists around
 * each test and collects the settings log in a global list through a Qt message handler. Real
 * fonts are renamed copies with a family name of their own, so that finding such a name shows that
 * the registration worked.
 */
#include "tests/support/TestFiles.h"
#include "engine/settings/QuazelGBSettingsFonts.h"
#include "engine/settings/QuazelGBSettingsFonts_p.h"
#include "engine/settings/SettingsLog.h"
#include "platform/core/Paths.h"
#include "platform/fonts/FontManager.h"
#include "platform/fonts/FontResolver.h"
#include "tests/support/FontFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

using namespace qz;

namespace {

// Global because a Qt message handler is a plain function and has no fixture object to write to.
QStringList g_settingsLog;

void captureSettingsLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // Keeps only messages of the settings category, which lets the tests compare the whole log
    // exactly. Other messages are dropped while this handler is installed.
    if (context.category != nullptr && qstrcmp(context.category, lcSettings().categoryName()) == 0)
        g_settingsLog.append(message);
}

// A set makes the comparison independent of the order in which the folder is read. It also
// swallows duplicates, so a test that cares about them has to check the size as well.
QSet<QString> pathsOf(const QList<QUrl> &urls)
{
    QSet<QString> paths;
    for (const QUrl &url : urls)
        paths.insert(url.toLocalFile());
    return paths;
}

class ExtraFonts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops lists kept from an earlier test; otherwise the files this test writes would never
        // be listed.
        qz::detail::extraFontLists() = {};
        g_settingsLog.clear();
        previousHandler = qInstallMessageHandler(captureSettingsLog);
    }

    void TearDown() override
    {
        // The order matters from here on. The handler goes back first so that the clean-up is not
        // collected, the fonts are released while their lists and files still exist, and only then
        // are the lists dropped and the folder removed.
        qInstallMessageHandler(previousHandler);
        qz::setDebugLevel(0);
        qz::FontManager::unregisterFonts(QuazelGBSettingsFonts::fontURLArrayiPhone(), nullptr);
        qz::FontManager::unregisterFonts(QuazelGBSettingsFonts::fontURLArrayGoogle(), nullptr);
        qz::detail::extraFontLists() = {};
        // Leave the home folder as it was: the support folders go too when nothing else is in them.
        EXPECT_TRUE(qz::test::removeTestFolder(fontsFolder));
        // Climbs from the "Quazel Pro" folder to "Corvanta", at most two levels. rmdir removes
        // only an empty folder, so the loop ends at the first one that holds something else.
        QDir support(QFileInfo(fontsFolder).path());
        for (int level = 0; level < 2 && support.rmdir(support.path()); ++level)
            support.setPath(QFileInfo(support.path()).path());
    }

    // A font of its own family, "<tenLetters> Sans", at a path below the Fonts folder.
    QString putFont(const QString &relative, const QString &tenLetters)
    {
        const QString path = fontsFolder + u'/' + relative;
        EXPECT_TRUE(qz::test::writeRenamedFont(path, tenLetters)) << qPrintable(path);
        return path;
    }

    // Enough for the list tests, where only name and place count; the registration tests use it as
    // an entry that cannot be loaded.
    QString putText(const QString &relative)
    {
        const QString path = fontsFolder + u'/' + relative;
        EXPECT_TRUE(qz::test::writeFile(path, QByteArrayLiteral("not a font")));
        return path;
    }

    const QString fontsFolder =
        qz::paths::expandTilde(QStringLiteral("~/Library/Application Support/Corvanta/Quazel Pro/Fonts"));
    QtMessageHandler previousHandler = nullptr;
};

// Of seven files three count: those ending in lower-case ".ttf" exactly one folder below
// GoogleFonts. The others differ by another extension, an upper-case one, one folder too many, or
// no folder between.
TEST_F(ExtraFonts, OpenFontListTakesTtfFilesOneFolderDown)
{
    const QString regular = putText(QStringLiteral("GoogleFonts/Alpha/Alpha-Regular.ttf"));
    const QString bold = putText(QStringLiteral("GoogleFonts/Alpha/Alpha-Bold.ttf"));
    putText(QStringLiteral("GoogleFonts/Alpha/OFL.txt"));
    putText(QStringLiteral("GoogleFonts/Alpha/Alpha-Upper.TTF"));
    putText(QStringLiteral("GoogleFonts/Alpha/deeper/Deep.ttf"));
    putText(QStringLiteral("GoogleFonts/Loose.ttf"));
    const QString other = putText(QStringLiteral("GoogleFonts/Beta Sans/Beta.ttf"));

    EXPECT_EQ(pathsOf(QuazelGBSettingsFonts::fontURLArrayGoogle()), (QSet<QString>{regular, bold, other}));
    // Catches a file listed twice, which the set above would hide.
    EXPECT_EQ(QuazelGBSettingsFonts::fontURLArrayGoogle().size(), 3);
}

// Unlike the Google list, this one has no filter: hidden files and subfolders are entries too. The
// folder itself is listed, but not the file inside it.
TEST_F(ExtraFonts, MobileFontListTakesEveryEntry)
{
    const QString font = putText(QStringLiteral("iOSFonts/Mobile.ttf"));
    const QString hidden = putText(QStringLiteral("iOSFonts/.DS_Store"));
    const QString folder = QFileInfo(putText(QStringLiteral("iOSFonts/Sub/inner.otf"))).path();

    EXPECT_EQ(pathsOf(QuazelGBSettingsFonts::fontURLArrayiPhone()), (QSet<QString>{font, hidden, folder}));
}

TEST_F(ExtraFonts, MissingFoldersGiveEmptyListsAndDisablingOnlyLogsProgress)
{
    // The closing "Fonts disabled" line is written only at this level. Empty lists must add no
    // error lines between the progress lines.
    qz::setDebugLevel(qz::DebugGeneral);
    EXPECT_TRUE(QuazelGBSettingsFonts::fontURLArrayiPhone().isEmpty());
    EXPECT_TRUE(QuazelGBSettingsFonts::fontURLArrayGoogle().isEmpty());
    QuazelGBSettingsFonts::disableFonts();
    EXPECT_EQ(g_settingsLog, (QStringList{QStringLiteral("releasing iPhone fonts"), QStringLiteral("releasing Google fonts"),
                                          QStringLiteral("Fonts disabled")}));
}

TEST_F(ExtraFonts, ListsAreReadOncePerProcess)
{
    const QString first = putText(QStringLiteral("GoogleFonts/Alpha/First.ttf"));
    const QString mobile = putText(QStringLiteral("iOSFonts/First.ttf"));
    // These first calls fill both lists, so the two files written afterwards must not show up in
    // the later calls.
    ASSERT_EQ(QuazelGBSettingsFonts::fontURLArrayGoogle().size(), 1);
    ASSERT_EQ(QuazelGBSettingsFonts::fontURLArrayiPhone().size(), 1);
    putText(QStringLiteral("GoogleFonts/Alpha/Later.ttf"));
    putText(QStringLiteral("iOSFonts/Later.ttf"));
    EXPECT_EQ(pathsOf(QuazelGBSettingsFonts::fontURLArrayGoogle()), QSet<QString>{first});
    EXPECT_EQ(pathsOf(QuazelGBSettingsFonts::fontURLArrayiPhone()), QSet<QString>{mobile});
}

// One group number with what it should register and the exact log, in order, for each debug
// setting. The "Adding" line of the iPhone fonts depends on the debug level, while that of the
// Google fonts is written in both.
struct GroupCase {
    int group;
    bool mobileRegistered;
    bool openRegistered;
    QStringList logQuiet;   // debugLevel 0
    QStringList logDebug;   // debugLevel bit 0x1
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of GroupCase.
// It names the group when a case fails.
void PrintTo(const GroupCase &c, std::ostream *os)
{
    *os << "group " << c.group;
}

// The flag in the tuple picks the debug level, and with it which of the two logs is expected.
class EnableFonts : public ExtraFonts, public ::testing::WithParamInterface<std::tuple<GroupCase, bool>>
{
};

TEST_P(EnableFonts, GroupSelectsTheListsToRegister)
{
    const auto &[c, debug] = GetParam();
    ASSERT_TRUE(qz::test::requireFile(qz::test::liberationSansFile(), QStringLiteral("Liberation Sans"),
                                      QStringLiteral("fonts-liberation2")));
    // One font in each folder, so every "Adding" line counts 1, and the font names tell which list
    // was registered.
    putFont(QStringLiteral("iOSFonts/QzmobileaaSans-Regular.ttf"), QStringLiteral("Qzmobileaa"));
    putFont(QStringLiteral("GoogleFonts/Qzopen/QzopenaaaaSans-Regular.ttf"), QStringLiteral("Qzopenaaaa"));
    qz::setDebugLevel(debug ? quint32(qz::DebugGeneral) : 0U);

    QuazelGBSettingsFonts::enableFonts(c.group);

    // The lookup name is the ten letters followed by "Sans" without the space.
    EXPECT_EQ(qz::fonts::fontExists(QStringLiteral("QzmobileaaSans")), c.mobileRegistered);
    EXPECT_EQ(qz::fonts::fontExists(QStringLiteral("QzopenaaaaSans")), c.openRegistered);
    EXPECT_EQ(g_settingsLog, debug ? c.logDebug : c.logQuiet);
}

// Five groups with debugging off and on make ten tests. The group acts as a set of bits: 1 stands
// for the iPhone fonts, 2 for the Google fonts, 3 for both, while 0 and 4 contain neither bit and
// register nothing.
INSTANTIATE_TEST_SUITE_P(
    Groups, EnableFonts,
    ::testing::Combine(
        ::testing::Values(
            GroupCase{0, false, false, {}, {QStringLiteral("fonts added")}},
            GroupCase{1, true, false, {}, {QStringLiteral("Adding 1 iPhone fonts"), QStringLiteral("fonts added")}},
            GroupCase{2, false, true, {QStringLiteral("Adding 1 Google fonts")},
                      {QStringLiteral("Adding 1 Google fonts"), QStringLiteral("fonts added")}},
            GroupCase{3, true, true, {QStringLiteral("Adding 1 Google fonts")},
                      {QStringLiteral("Adding 1 iPhone fonts"), QStringLiteral("Adding 1 Google fonts"),
                       QStringLiteral("fonts added")}},
            GroupCase{4, false, false, {}, {QStringLiteral("fonts added")}}),
        ::testing::Bool()));

TEST_F(ExtraFonts, EnabledFontsAreDrawnUntilDisabled)
{
    ASSERT_TRUE(qz::test::requireFile(qz::test::liberationSansFile(), QStringLiteral("Liberation Sans"),
                                      QStringLiteral("fonts-liberation2")));
    const QString open = putFont(QStringLiteral("GoogleFonts/Qzopen/QzopenbbbbSans-Regular.ttf"), QStringLiteral("Qzopenbbbb"));
    const QString name = QStringLiteral("QzopenbbbbSans");
    // The name must be unknown beforehand, or the checks below would prove nothing about
    // enableFonts().
    ASSERT_FALSE(qz::fonts::fontExists(name));

    // Group 3 asks for both lists although no iOSFonts folder exists here; the empty list must not
    // hinder the other one.
    QuazelGBSettingsFonts::enableFonts(3);
    const qz::fonts::ResolvedFont resolved = qz::fonts::resolveFont(name);
    EXPECT_TRUE(resolved.isInstalled());
    EXPECT_EQ(resolved.face.file, open);

    // Discards the lines from enabling, so the comparison below covers only the release. At debug
    // level 0 "Fonts disabled" is not among them.
    g_settingsLog.clear();
    QuazelGBSettingsFonts::disableFonts();
    EXPECT_FALSE(qz::fonts::fontExists(name));
    EXPECT_FALSE(qz::FontManager::isRegistered(QUrl::fromLocalFile(open)));
    EXPECT_EQ(g_settingsLog, (QStringList{QStringLiteral("releasing iPhone fonts"), QStringLiteral("releasing Google fonts")}));
}

// Each list gets one entry that is no font, and only the iPhone list has a real one beside it.
TEST_F(ExtraFonts, EntriesThatAreNoFontsAreLoggedAndTheFontsStillRegistered)
{
    ASSERT_TRUE(qz::test::requireFile(qz::test::liberationSansFile(), QStringLiteral("Liberation Sans"),
                                      QStringLiteral("fonts-liberation2")));
    putFont(QStringLiteral("iOSFonts/QzmobilebbSans-Regular.ttf"), QStringLiteral("Qzmobilebb"));
    const QString hidden = putText(QStringLiteral("iOSFonts/.DS_Store"));
    const QString broken = putText(QStringLiteral("GoogleFonts/Broken/Broken.ttf"));

    QuazelGBSettingsFonts::enableFonts(3);

    EXPECT_TRUE(qz::fonts::fontExists(QStringLiteral("QzmobilebbSans")));
    // Stops here on a wrong count, because at() needs the three entries. The iPhone errors come
    // first, then the Google progress line and the Google errors.
    ASSERT_EQ(g_settingsLog.size(), 3) << qPrintable(g_settingsLog.join(u'\n'));
    EXPECT_TRUE(g_settingsLog.at(0).startsWith(QStringLiteral("makeURLArray errors: ")));
    EXPECT_TRUE(g_settingsLog.at(0).contains(hidden));
    // Counts the entries in the list, not the successes: the one entry is the broken file.
    EXPECT_EQ(g_settingsLog.at(1), QStringLiteral("Adding 1 Google fonts"));
    EXPECT_TRUE(g_settingsLog.at(2).startsWith(QStringLiteral("fontURLArrayGoogle errors: ")));
    EXPECT_TRUE(g_settingsLog.at(2).contains(broken));

    // Releasing lists whose entries were never registered reports those entries.
    g_settingsLog.clear();
    QuazelGBSettingsFonts::disableFonts();
    // Four lines: a progress line for each list, each followed by its errors. That is why the
    // errors are looked up at 1 and 3.
    ASSERT_EQ(g_settingsLog.size(), 4) << qPrintable(g_settingsLog.join(u'\n'));
    EXPECT_TRUE(g_settingsLog.at(1).startsWith(QStringLiteral("unreg. session fonts errors: ")));
    EXPECT_TRUE(g_settingsLog.at(1).contains(hidden));
    EXPECT_TRUE(g_settingsLog.at(3).startsWith(QStringLiteral("unreg. Gooogle session fonts errors: ")));
    // The error for the hidden file must not keep the real font in the same list from being
    // released.
    EXPECT_FALSE(qz::fonts::fontExists(QStringLiteral("QzmobilebbSans")));
}

TEST_F(ExtraFonts, DumpLogsEveryAvailableFontFile)
{
    QuazelGBSettingsFonts::dumpFontURLs();
    ASSERT_EQ(g_settingsLog.size(), 1);
    const QString line = g_settingsLog.first();
    // Counted after the dump, so the set of available fonts must not change between the two calls.
    const int count = qz::FontManager::availableFontUrls().size();
    EXPECT_GT(count, 0);
    EXPECT_TRUE(line.startsWith(QStringLiteral("font urls: %1 - ").arg(count))) << qPrintable(line.left(80));
    // DejaVu Sans serves as a known font whose file has to appear in the line, so it must be
    // installed on the machine running the test.
    const QString dejaVu = qz::fonts::resolveFont(QStringLiteral("DejaVuSans")).face.file;
    EXPECT_TRUE(line.contains(QUrl::fromLocalFile(dejaVu).toString()));
}

} // namespace
