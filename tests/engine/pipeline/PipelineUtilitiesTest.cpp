// The digest text, the monotonic clock and the container part of paths.

#include "engine/pipeline/OVKSH1hash.h"
#include "engine/pipeline/PipelineUtilities.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace qz;

// The length alone decides what is hashed: a null pointer with length 0 and a valid pointer with
// length 0 must give the same digest, so the 'x' must not enter it.
TEST(Digest, EmptyInputIsTheDigestOfTheEmptyMessage)
{
    const QString expected = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(OVKSH1hash::SH1NSDataCreate(nullptr, 0, QStringLiteral("bitmap SH1 hash")), expected);
    const char byte = 'x';
    EXPECT_EQ(OVKSH1hash::SH1NSDataCreate(&byte, 0), expected);
    // sha1sum is the judge.
    ASSERT_TRUE(qz::test::hasProgram(QStringLiteral("sha1sum"))) << "sha1sum (package coreutils) is missing";
    // Without file arguments sha1sum reads its standard input, which is empty here. It prints a
    // file name field after the digest, so the first 40 characters are taken.
    const qz::test::ProcessResult run = qz::test::runProgram(QStringLiteral("sha1sum"), {}, QByteArray());
    EXPECT_EQ(QString::fromLatin1(run.out.left(40)), expected);
}

TEST(Digest, FortyLowerCaseDigitsWithLeadingZerosAndNoSignExtension)
{
    // "abc" is the published test vector; its digest starts with a9 (a byte of 128 or more) and
    // holds bytes below 16 (written with a leading zero).
    const QString abc = OVKSH1hash::SH1NSDataCreate("abc", 3);
    EXPECT_EQ(abc, QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // One byte of each value from 0 to 255: the zero at the front would end the input at once if
    // it were read as a C string, so the size has to be passed along.
    QByteArray bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    const QString all = OVKSH1hash::SH1NSDataCreate(bytes.constData(), quint32(bytes.size()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(all).hasMatch()) << all.toStdString();
    const qz::test::ProcessResult run = qz::test::runProgram(QStringLiteral("sha1sum"), {}, bytes);
    EXPECT_EQ(all, QString::fromLatin1(run.out.left(40)));
}

// Equal readings are allowed, since two calls can fall on the same clock tick; the first step
// backwards ends the test.
TEST(Clock, ReadingsNeverDecrease)
{
    double last = currentTime();
    for (int i = 0; i < 10000; ++i) {
        const double now = currentTime();
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(SandboxPath, ContainerPartRemovedEverywhere)
{
    const QString container = PipelineUtilities::sandboxContainerPart();
    EXPECT_EQ(PipelineUtilities::fixedSandboxPath(QStringLiteral("/Users/a/") + container + QStringLiteral("Pictures/out")),
              QStringLiteral("/Users/a/Pictures/out"));
    // Two occurrences, one at the start and one in the middle, leave "x/" and "y", so removing
    // just the first would fail.
    EXPECT_EQ(PipelineUtilities::fixedSandboxPath(container + QStringLiteral("x/") + container + QStringLiteral("y")),
              QStringLiteral("x/y"));
    // Paths without the exact container part, the empty path included, come back unchanged.
    for (const QString &path : {QStringLiteral("/home/a/Pictures/out"), QString(), QStringLiteral("Library/Containers/other/Data/x")})
        EXPECT_EQ(PipelineUtilities::fixedSandboxPath(path), path);
}
