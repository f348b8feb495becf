/*
 * Runs real shell commands through runBoundedProcess and checks what comes back: the outcome, the
 * exit code and the captured output. Most tests go through runShell, which hands a script to
 * /bin/sh with the options of the case. The limit tests give each command one limit it must run
 * into, on time, output size or CPU, and expect the outcome belonging to it. No state is shared
 * between tests.
 */
#include "platform/core/BoundedProcess.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cerrno>

using namespace qz;
using Outcome = BoundedProcessResult::Outcome;

namespace {

BoundedProcessResult runShell(const QString &script, BoundedProcessOptions options = {})
{
    return runBoundedProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, options);
}

} // namespace

TEST(BoundedProcess, ReadsAllOutputUntilTheProgramEnds)
{
    // Output in pieces with pauses between them, more than one pipe buffer in all: a reader that
    // stops at the first short read would lose the tail.
    const BoundedProcessResult result = runShell(QStringLiteral(
        "printf abc; sleep 0.2; head -c 100000 /dev/zero | tr '\\0' x; sleep 0.2; printf tail; exit 3"));
    // Exited says only that the program ended by itself; with exit code 3 it still does not count
    // as succeeded.
    ASSERT_EQ(result.outcome, Outcome::Exited) << result.errorText.toStdString();
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.succeeded());
    // 3 + 100000 + 4 bytes: both the start and the tail written after the second pause must be
    // there.
    EXPECT_EQ(result.output, QByteArray("abc") + QByteArray(100000, 'x') + QByteArray("tail"));
}

TEST(BoundedProcess, ArgumentsArePassedLiterallyInTheGivenFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    BoundedProcessOptions options;
    options.workingFolder = folder.path();
    // After the script, "sh" becomes $0 and this text $1. Quotes, $HOME, backticks and the
    // semicolon must arrive unexpanded.
    const QString hostile = QStringLiteral("a \"b\" $HOME `id` ; c");
    const BoundedProcessResult result = runBoundedProcess(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("pwd; printf '%s' \"$1\""), QStringLiteral("sh"), hostile},
        options);
    ASSERT_TRUE(result.succeeded()) << result.errorText.toStdString();
    // pwd ends its line with a newline, while printf '%s' adds none after the argument. The
    // canonical path resolves links in the temporary folder's name.
    EXPECT_EQ(QString::fromUtf8(result.output),
              QFileInfo(folder.path()).canonicalFilePath() + QLatin1Char('\n') + hostile);
}

TEST(BoundedProcess, ErrorOutputIsKeptApartOrMerged)
{
    const QString script = QStringLiteral("echo out; echo err >&2");
    const BoundedProcessResult apart = runShell(script);
    EXPECT_EQ(apart.output, "out\n");
    EXPECT_EQ(apart.errorOutput, "err\n");

    BoundedProcessOptions options;
    options.mergeErrorOutput = true;
    const BoundedProcessResult merged = runShell(script, options);
    EXPECT_EQ(merged.output, "out\nerr\n");
    EXPECT_TRUE(merged.errorOutput.isEmpty());
}

TEST(BoundedProcess, ProgramThatCannotStartIsReported)
{
    const BoundedProcessResult result =
        runBoundedProcess(QStringLiteral("/nonexistent/qz-no-such-program"), {QStringLiteral("x")});
    EXPECT_EQ(result.outcome, Outcome::NotStarted);
    EXPECT_FALSE(result.started());
    EXPECT_TRUE(result.errorText.contains(QLatin1String("qz-no-such-program"))) << result.errorText.toStdString();
}

TEST(BoundedProcess, TimeLimitKillsTheWholeProcessGroup)
{
    BoundedProcessOptions options;
    options.limits.timeLimitMs = 400;
    QElapsedTimer clock;
    clock.start();
    // The shell prints the process id of a child it started, then waits for it.
    const BoundedProcessResult result = runShell(QStringLiteral("sleep 30 & echo $!; wait"), options);
    // Far below the 30 seconds of the sleep, so waiting for the child to finish by itself would
    // fail here.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(result.outcome, Outcome::TimedOut);
    const pid_t child = pid_t(result.output.trimmed().toLongLong());
    // Unreadable output converts to 0, and kill with process id 0 would address the test's own
    // group instead of the child.
    ASSERT_GT(child, 0) << result.output.constData();
    // The grandchild is dead too: gone, or a zombie waiting for whoever adopted it.
    const auto dead = [child] {
        if (::kill(child, 0) != 0 && errno == ESRCH)
            return true;
        // In "123 (sleep) Z 1" the state stands two characters after the closing parenthesis. The
        // last one is sought because a program name may contain parentheses itself.
        const QByteArray stat = test::readFile(QStringLiteral("/proc/%1/stat").arg(child));
        const qsizetype close = stat.lastIndexOf(')');
        return close > 0 && stat.mid(close + 2, 1) == "Z";
    };
    bool gone = false;
    // Death may show a little late, so it is polled up to 50 times, 20 ms apart, about one second
    // in all.
    for (int i = 0; i < 50 && !gone; ++i) {
        gone = dead();
        if (!gone)
            ::usleep(20000);
    }
    EXPECT_TRUE(gone);
}

TEST(BoundedProcess, OutputBeyondTheCapStopsTheProgram)
{
    BoundedProcessOptions options;
    options.limits.outputCap = 10000;
    const BoundedProcessResult result = runShell(QStringLiteral("yes"), options);
    EXPECT_EQ(result.outcome, Outcome::OutputTooLong);
    // yes never stops writing, so the result must be cut to exactly the cap.
    EXPECT_EQ(result.output.size(), 10000);
}

TEST(BoundedProcess, CpuLimitEndsABusyProgram)
{
    BoundedProcessOptions options;
    options.limits.cpuSeconds = 1;
    // The loop uses shell builtins only, so the CPU time is spent by the limited shell itself.
    const BoundedProcessResult result = runShell(QStringLiteral("while :; do :; done"), options);
    EXPECT_EQ(result.outcome, Outcome::Crashed) << result.errorText.toStdString();
}
