// A "quazel:" address opened on the desktop reaches the running application: xdg-open finds the
// handler the application registered at launch, a later start hands the address over and ends, and
// the running copy routes it to the URL handler without logging the login code.

#include "tests/app/shell/LaunchedApplication.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

using namespace qz;

using namespace qz::test;

namespace {

class URLSchemeLaunch : public LaunchedApplicationFixture
{
protected:
    void SetUp() override
    {
        LaunchedApplicationFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(requireTool(QStringLiteral("xdg-open"), QStringLiteral("xdg-utils")));
    }
};

} // namespace

TEST_F(URLSchemeLaunch, XdgOpenHandsTheLoginRedirectToTheRunningCopy)
{
    RunOptions options;
    options.timeoutMs = kProcessWaitMs;
    options.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // xdg-open asks the desktop's handler only where a display is named; none is opened.
    options.environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    const ProcessResult opened =
        runProgram(QStringLiteral("xdg-open"), {QStringLiteral("quazel://box?code=SECRET1&state=s")}, options);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.constData();

    ASSERT_TRUE(waitUntil([this] { return log().contains("box state = (1 characters)\ncode = (7 characters)"); },
                          kProcessWaitMs))
        << log().constData();
    EXPECT_FALSE(log().contains("box login error"));
    EXPECT_FALSE(log().contains("SECRET1")) << log().constData();
    // The later start ended after handing over: only the first copy owns the name and runs.
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(opened.err.contains("SECRET1"));

    // Without "?" the whole rest is command and query: the token still stays out of the log.
    const ProcessResult token =
        runProgram(QStringLiteral("xdg-open"), {QStringLiteral("quazel:oauth_token=TOKEN9&uid=7")}, options);
    ASSERT_EQ(token.exitCode, 0) << token.err.constData();
    ASSERT_TRUE(waitUntil([this] { return log().contains("oauthToken = (6 characters)"); }, kProcessWaitMs))
        << log().constData();
    EXPECT_FALSE(log().contains("TOKEN9")) << log().constData();
}
