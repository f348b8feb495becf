#include "platform/core/DebugLog.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {
QStringList g_lines;
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_lines.append(message);
}

bool guarded(bool condition)
{
    QZ_ASSERT(condition, return false);
    return true;
}
} // namespace

TEST(DebugLog, LinesFollowTheDebugLevelBits)
{
    g_lines.clear();
    const auto previous = qInstallMessageHandler(capture);
    qz::setDebugLevel(qz::DebugCleanUp);
    QZ_LOG_IF(qz::DebugCleanUp, lcSettings) << QStringLiteral("on");
    QZ_LOG_IF(qz::DebugDrawing, lcSettings) << QStringLiteral("off");
    QZ_LOG_IF(qz::DebugDrawing | qz::DebugCleanUp, lcSettings) << QStringLiteral("either");
    QZ_LOG(lcSettings) << QStringLiteral("always");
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
