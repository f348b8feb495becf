// The application started as users start it serves scripting: the scripting object lives in a
// library above the shell and reaches the application object only through the makers main.cpp
// installs, so only the running program shows that they are installed.

#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>

using namespace qz;
using namespace qz::test;

namespace {

constexpr int kProcessWaitMs = 60000;

class ScriptingLaunch : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "the test runs on a private bus of dbus-run-session (package dbus-daemon)";
        writePrefsWithPython(R"({"I Understand and Agree": 10, "debugLevel": 1})");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(QZ_APP_EXECUTABLE), {});
        ASSERT_TRUE(app.waitForStarted());
        ASSERT_TRUE(waitUntil([this] { return log().contains("applicationDidFinishLaunching"); }, kProcessWaitMs))
            << log().constData();
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(5000))
                app.kill();
            app.waitForFinished(5000);
        }
        ShellFixture::TearDown();
    }
    const QByteArray &log()
    {
        m_log += app.readAllStandardError();
        return m_log;
    }
    static ProcessResult client(const QStringList &arguments)
    {
        return runProgram(QStringLiteral(QZ_SCRIPT_EXECUTABLE), arguments, QByteArray(), kProcessWaitMs);
    }

    QProcess app;
    QByteArray m_log;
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
