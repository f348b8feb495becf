// Registration as handler of "quazel:" with the desktop, judged by a recording xdg-mime on PATH and
// by desktop-file-validate.

#include "app/desktop/SchemeHandlerRegistration.h"
#include "platform/core/Paths.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qz;

using namespace qz::test;
using qz::shell::SchemeHandlerRegistration;

namespace {

// The line the fake script records for a registration: its arguments joined by spaces, without the
// program's own name.
const QString kRecordedDefault = QStringLiteral("default com.corvanta.quazelpro.desktop x-scheme-handler/quazel");

// A fake xdg-mime first on PATH: "query" answers the text of the file "answer" (no handler when it
// is empty), every call is recorded, one line each, in the file "calls".
class FakeXdgMime
{
public:
    // The old PATH is saved before the body changes it, so the destructor can put it back.
    FakeXdgMime()
        : m_folder(homePath() + QStringLiteral("/fake-bin"))
        , m_oldPath(qgetenv("PATH"))
    {
        QDir().mkpath(m_folder);
        const QString script = m_folder + QStringLiteral("/xdg-mime");
        // Each %1 becomes the folder. The answer file is read anew at every query; if it is
        // missing or empty, the script prints nothing and exits with 4. Calls other than a query
        // just succeed, so "default" is recorded but changes no real setting.
        writeFile(script, QStringLiteral("#!/bin/sh\n"
                                         "echo \"$*\" >> '%1/calls'\n"
                                         "if [ \"$1\" = query ]; then\n"
                                         "  answer=$(cat '%1/answer' 2>/dev/null)\n"
                                         "  [ -n \"$answer\" ] || exit 4\n"
                                         "  echo \"$answer\"\n"
                                         "fi\n"
                                         "exit 0\n")
                              .arg(m_folder)
                              .toUtf8());
        // Without the execute permission the search along PATH would pass over the script.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The old PATH stays behind the fake folder, because the script itself needs cat and the
        // tests run other programs.
        qputenv("PATH", m_folder.toUtf8() + ':' + m_oldPath);
    }
    ~FakeXdgMime() { qputenv("PATH", m_oldPath); }

    void answer(const QString &desktopEntry) { writeFile(m_folder + QStringLiteral("/answer"), desktopEntry.toUtf8()); }
    QStringList calls() const
    {
        // The file ends with a line break, which would otherwise add an empty last entry: two
        // recorded calls give two strings.
        return QString::fromUtf8(readFile(m_folder + QStringLiteral("/calls"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void clearCalls() { QFile::remove(m_folder + QStringLiteral("/calls")); }

private:
    QString m_folder;
    QByteArray m_oldPath;
};

// The entry written for the user, under the same file name that kRecordedDefault hands to
// xdg-mime. It is separate from the one shipped in the resources.
QString userEntryPath()
{
    return qz::paths::dataHome() + QStringLiteral("/applications/com.corvanta.quazelpro.desktop");
}

struct HandlerCase : NamedCase {
    const char *answer;          // what xdg-mime names as handler ("" for none)
    bool logsNoHandler;          // the two lines of the no-handler case
};

class SchemeRegistration : public ::testing::TestWithParam<HandlerCase>
{
};

} // namespace

TEST_P(SchemeRegistration, RegistersWhenTheHandlerIsNotThisProgram)
{
    ASSERT_FALSE(qz::paths::resourcesDir().isEmpty()) << "the resources folder of the build tree is missing";
    FakeXdgMime xdgMime;
    // Has to be in place before the check below, which asks for the current handler; the empty
    // text of "noHandler" makes that query fail.
    xdgMime.answer(QString::fromUtf8(GetParam().answer));
    LogCapture log;
    SchemeHandlerRegistration(QStringLiteral(QZ_APP_EXECUTABLE)).checkEditorAssignments(QStringLiteral("quazel-pro"));

    // Looks for the line among all calls, since the query for the current handler is recorded as
    // well.
    EXPECT_TRUE(xdgMime.calls().contains(kRecordedDefault)) << xdgMime.calls().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(log.contains(QStringLiteral("// schema")), GetParam().logsNoHandler);
    EXPECT_EQ(log.contains(QStringLiteral("update url: file://")), GetParam().logsNoHandler);
    EXPECT_FALSE(log.contains(QStringLiteral("LSRegisterURL"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo(userEntryPath()).isFile());
}

// The lambda uses the case's name as the suffix of the test's name, where GoogleTest accepts only
// letters, digits and underscores; hence names like "noHandler" without spaces.
INSTANTIATE_TEST_SUITE_P(
    Handlers, SchemeRegistration,
    ::testing::Values(HandlerCase{{"noHandler"}, "", true}, HandlerCase{{"anotherProgram"}, "other-viewer.desktop", false},
                      // Our entry name, but no entry of ours names this executable.
                      HandlerCase{{"ourNameElsewhere"}, "com.corvanta.quazelpro.desktop", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SchemeRegistrationOurs, NothingHappensWhenThisProgramIsTheHandler)
{
    FakeXdgMime xdgMime;
    SchemeHandlerRegistration registration(QStringLiteral(QZ_APP_EXECUTABLE));
    // Writes the user's entry for this executable first. Without it the answer set below would
    // name an entry that does not lead to this program, as in the "ourNameElsewhere" case.
    ASSERT_EQ(registration.registerHandler(), 0) << registration.errorString().toStdString();
    // Drops the calls made by the registration, because the list is compared as a whole below.
    xdgMime.clearCalls();
    xdgMime.answer(QStringLiteral("com.corvanta.quazelpro.desktop"));

    LogCapture log;
    registration.checkEditorAssignments(QStringLiteral("quazel-pro"));
    // Exactly one query and no "default" call: the check looked and left the handler alone.
    EXPECT_EQ(xdgMime.calls(), QStringList{QStringLiteral("query default x-scheme-handler/quazel")});
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();

    // Another copy of the program at another path takes the handler over.
    SchemeHandlerRegistration(homePath() + QStringLiteral("/elsewhere/quazel-pro")).checkEditorAssignments(QString());
    // The answer still names our entry, but that entry leads to the first executable, so the name
    // alone does not count as being registered.
    EXPECT_TRUE(xdgMime.calls().contains(kRecordedDefault));
}

TEST(SchemeRegistrationEntry, DesktopEntriesPassTheValidator)
{
    // A missing validator fails the test rather than skipping it, and FAIL also returns, so
    // nothing below runs without the program.
    if (!hasProgram(QStringLiteral("desktop-file-validate")))
        FAIL() << "desktop-file-validate (package desktop-file-utils) is needed to judge the desktop entry";
    const ProcessResult shipped = runProgram(QStringLiteral("desktop-file-validate"),
                                             {QStringLiteral(QZ_SOURCE_DIR "/resources/com.corvanta.quazelpro.desktop")});
    EXPECT_EQ(shipped.exitCode, 0) << shipped.out.constData() << shipped.err.constData();

    // The user's entry for an executable whose path needs quoting.
    FakeXdgMime xdgMime;
    // Spaces, double quotes and a dollar sign are all special in the Exec key of a desktop entry:
    // the path has to be quoted there, with the quotes and the dollar sign escaped inside.
    const QString odd = homePath() + QStringLiteral("/My \"Apps\"/$bin/quazel-pro");
    SchemeHandlerRegistration registration(odd);
    ASSERT_EQ(registration.registerHandler(), 0) << registration.errorString().toStdString();
    const ProcessResult user = runProgram(QStringLiteral("desktop-file-validate"), {userEntryPath()});
    EXPECT_EQ(user.exitCode, 0) << user.out.constData() << user.err.constData();
    // The round trip: reading the program back from the written entry has to undo the quoting and
    // give the same path, character for character.
    EXPECT_EQ(SchemeHandlerRegistration::execProgramOf(userEntryPath()), odd);
    // The validator accepts an entry without this type, so the claim to the scheme is checked
    // separately; the semicolon ends an item of the list.
    EXPECT_TRUE(QString::fromUtf8(readFile(userEntryPath())).contains(QStringLiteral("x-scheme-handler/quazel;")));
}
