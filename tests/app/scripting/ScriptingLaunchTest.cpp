// The application started as users start it serves scripting: the scripting object lives in a
// library above the shell and reaches the application object only through the makers main.cpp
// installs, so only the running program shows that they are installed.

#include "tests/app/shell/LaunchedApplication.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>

using namespace qz;
using namespace qz::test;

namespace {

class ScriptingLaunch : public LaunchedApplicationFixture
{
protected:
    static ProcessResult client(const QStringList &arguments)
    {
        return runProgram(QStringLiteral(QZ_SCRIPT_EXECUTABLE), arguments, QByteArray(), kProcessWaitMs);
    }
};

} // namespace

TEST_F(ScriptingLaunch, TheRunningApplicationAnswersTheCommandLineClient)
{
    const ProcessResult set = client({QStringLiteral("set"), QStringLiteral("jpg quality"), QStringLiteral("57")});
    ASSERT_EQ(set.exitCode, 0) << set.err.constData() << log().constData();
    const ProcessResult get = client({QStringLiteral("get"), QStringLiteral("jpg quality")});
    ASSERT_EQ(get.exitCode, 0) << get.err.constData();
    EXPECT_EQ(get.out.trimmed(), QByteArray("57"));
    EXPECT_FALSE(log().contains("Scripting over D-Bus is off")) << log().constData();
}
