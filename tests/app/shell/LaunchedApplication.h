#pragma once

// The application program started as the user starts it, on the test's private session bus:
// offscreen (or on a display a case gives), the disclaimer already accepted, the general trace on (it tells when the launch has
// finished). Stopped when the case ends. Header only: the test programs that include it define
// QZ_APP_EXECUTABLE.

#include "tests/app/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>

namespace qz::test {

class LaunchedApplicationFixture : public ShellFixture
{
protected:
    static constexpr int kProcessWaitMs = 60000;

    void SetUp() override
    {
        ShellFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "the test runs on a private bus of dbus-run-session (package dbus-daemon)";
        writePrefsWithPython(R"({"I Understand and Agree": 10, "debugLevel": 1})");
        first.setProcessEnvironment(applicationEnvironment());
        first.setProcessChannelMode(QProcess::SeparateChannels);
        first.start(QStringLiteral(QZ_APP_EXECUTABLE), {});
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(waitUntil([this] { return log().contains("applicationDidFinishLaunching"); }, kProcessWaitMs))
            << log().constData();
    }
    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.terminate();
            if (!first.waitForFinished(5000))
                first.kill();
            first.waitForFinished(5000);
        }
        ShellFixture::TearDown();
    }

    // The environment the program starts in: offscreen unless a case shows it on a display.
    virtual QProcessEnvironment applicationEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    // The running copy's log so far.
    const QByteArray &log()
    {
        m_log += first.readAllStandardError();
        return m_log;
    }

    QProcess first;

private:
    QByteArray m_log;
};

} // namespace qz::test
