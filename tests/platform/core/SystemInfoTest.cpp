/*
 * Checks that new UUID strings are hyphenated upper-case hexadecimal and differ between calls, and
 * that a replaced bundle version is read back.
 */
#include "platform/core/SystemInfo.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(SystemInfo, UuidIsCanonicalUpperCase)
{
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString a = qz::newUuidString();
    const QString b = qz::newUuidString();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

TEST(SystemInfo, BundleVersionCanBeReplaced)
{
    const QString built = qz::bundleVersion();
    EXPECT_FALSE(built.isEmpty());
    qz::setBundleVersion(QStringLiteral("9.9"));
    EXPECT_EQ(qz::bundleVersion(), QStringLiteral("9.9"));
    // The replacement outlasts this test, so the first value is set again.
    qz::setBundleVersion(built);
}
