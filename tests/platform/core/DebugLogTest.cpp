/*
 * Checks which log lines get through the debug level bits, how a failed QZ_ASSERT logs and
 * recovers, and how control characters are escaped on their way to standard error. The first two
 * tests collect messages in g_lines through the capture handler; the last reads what the real sink
 * writes. The message handler, debug level and standard error belong to the whole process, so each
 * test puts back what it replaced.
 */
#include "platform/core/DebugLog.h"
#include "platform/core/LogSink.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

using namespace qz;

namespace {
Q_LOGGING_CATEGORY(lcTest, "quazel.test.core")

QStringList g_lines;
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_lines.append(message);
}

bool guarded(bool condition)
{
    // On a false condition the second macro argument runs, so the caller sees false instead of
    // true.
    QZ_ASSERT(condition, return false);
    return true;
}
} // namespace

TEST(DebugLog, LinesFollowTheDebugLevelBits)
{
    g_lines.clear();
    const auto previous = qInstallMessageHandler(capture);
    qz::setDebugLevel(qz::DebugCleanUp);
    QZ_LOG_IF(qz::DebugCleanUp, lcTest) << QStringLiteral("on");
    QZ_LOG_IF(qz::DebugDrawing, lcTest) << QStringLiteral("off");
    // One matching bit is enough: DebugCleanUp is set, DebugDrawing is not.
    QZ_LOG_IF(qz::DebugDrawing | qz::DebugCleanUp, lcTest) << QStringLiteral("either");
    QZ_LOG(lcTest) << QStringLiteral("always");
    qz::setDebugLevel(0);
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_lines, (QStringList{QStringLiteral("on"), QStringLiteral("either"), QStringLiteral("always")}));
}

TEST(DebugLog, AssertLogsAndRecovers)
{
    g_lines.clear();
    const auto previous = qInstallMessageHandler(capture);
    EXPECT_FALSE(guarded(false));
    EXPECT_TRUE(guarded(true));
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_lines.size(), 1);
    EXPECT_TRUE(g_lines.first().contains(QStringLiteral("condition")));
}

// A font name holding terminal escape sequences reaches the log as plain text: the sink writes
// no control character a terminal would act on.
TEST(DebugLog, SinkEscapesControlCharacters)
{
    const QString hostile = QStringLiteral("Font\x1b]0;owned\x07\x1b[2J\x1b[31mRed\u009b1m\r\nnext\x7f");
    // The newline is kept, while the carriage return before it becomes \x0d. U+009B is a control
    // character too, written with four digits.
    EXPECT_EQ(qz::escapeControlCharacters(hostile),
              QStringLiteral("Font\\x1b]0;owned\\x07\\x1b[2J\\x1b[31mRed\\u009b1m\\x0d\nnext\\x7f"));
    // Printable non-ASCII letters and an ordinary backslash pass unchanged.
    EXPECT_EQ(qz::escapeControlCharacters(QStringLiteral("Caf\u00e9 \u65e5 a\\b")), QStringLiteral("Caf\u00e9 \u65e5 a\\b"));

    // What the installed sink writes to standard error.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // Text still buffered must go to the old standard error before descriptor 2 points at the
    // file.
    std::fflush(stderr);
    const int saved = ::dup(2);
    ASSERT_GE(saved, 0);
    ASSERT_GE(::dup2(file.handle(), 2), 0);
    const auto previous = qInstallMessageHandler(nullptr);
    qz::installLogSink();
    QZ_LOG(lcTest) << QStringLiteral("font ") + hostile;
    qInstallMessageHandler(previous);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The duplicated descriptor shares its offset with the file, so the writes have moved it to
    // the end.
    file.seek(0);
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("font Font\\x1b]0;owned")) << written.toStdString();
    EXPECT_TRUE(written.endsWith("\\x0d\nnext\\x7f\n")) << written.toStdString();
    for (const char c : written)
        EXPECT_FALSE((uchar(c) < 0x20 && c != '\n') || uchar(c) == 0x7f) << int(c);
}
