/*
 * Pins how OVKUnZip unpacks a "dpiz" block and what it answers when a block is unusable. Blocks
 * come from dpizBlock(), whose optional arguments override the version and the two stated sizes,
 * so one sample yields many inconsistent blocks. Success is the unpacked byte count with the bytes
 * in the output; refusal is -1. The table-driven cases also capture standard output, because
 * inflate errors are printed there.
 */
#include "engine/drawing/vector/OVKUnZip.h"
#include "tests/engine/drawing/vector/BsvgWriter.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace qz;

using qz::test::dpizBlock;

namespace {

// 11 characters repeated 40 times make 440 bytes, the size the limits and stated sizes below are
// measured against.
const QByteArray kSample = QByteArray("vector art ").repeated(40);

struct BadBlock : qz::test::NamedCase
{
    QByteArray block;
    const char *printed; // what reaches standard output, "" for nothing
};

class OVKUnZipRejects : public ::testing::TestWithParam<BadBlock>
{
};

// States a compressed size of 0 and cuts the block after its 16 header bytes, so the stated size
// agrees with the data present and the failure has to come from inflating nothing.
QByteArray withCompressedSizeZero()
{
    QByteArray block = dpizBlock(kSample, 1, std::nullopt, 0);
    return block.left(16);
}

} // namespace

TEST(OVKUnZip, InflatesAWholeBlock)
{
    QByteArray out;
    EXPECT_EQ(OVKUnZip(dpizBlock(kSample), out), kSample.size());
    EXPECT_EQ(out, kSample);
}

TEST(OVKUnZip, InflatesBeyondTheFirstOutputChunk)
{
    // More than the size the output buffer starts with, so it has to grow while inflating.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    // Sparse values that change with position make a lost or misplaced output chunk show up in the
    // comparison, which a buffer of zeros alone would hide.
    for (qsizetype i = 0; i < big.size(); i += 4099)
        big[i] = char(i % 251);
    QByteArray out;
    EXPECT_EQ(OVKUnZip(dpizBlock(big), out), big.size());
    EXPECT_EQ(out, big);
}

TEST(OVKUnZip, InflatesAnEmptyStream)
{
    // Old content must be gone even though the result is 0 bytes.
    QByteArray out("stale");
    EXPECT_EQ(OVKUnZip(dpizBlock(QByteArray()), out), 0);
    EXPECT_TRUE(out.isEmpty());
}

TEST(OVKUnZip, RefusesMoreThanTheCallersLimit)
{
    const QByteArray block = dpizBlock(kSample);
    QByteArray out;
    // The limit is inclusive: 439 refuses the 440-byte sample, 440 accepts it.
    EXPECT_EQ(OVKUnZip(block, out, kSample.size() - 1), -1);
    EXPECT_EQ(OVKUnZip(block, out, kSample.size()), kSample.size());
}

TEST_P(OVKUnZipRejects, WithMinusOneAndNoBuffer)
{
    QByteArray out("stale");
    ::testing::internal::CaptureStdout();
    const qsizetype result = OVKUnZip(GetParam().block, out);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(out.isEmpty());
    if (*GetParam().printed) {
        // rfind() from position 0 tests for a prefix, so the wording after it is left open.
        EXPECT_EQ(printed.rfind(GetParam().printed, 0), 0u) << printed;
    } else {
        EXPECT_EQ(printed, "");
    }
}

// A stated size of 441 is refused silently, while 439 ends in an inflate message. The damaged
// stream is overwritten from byte 18, two bytes past the header.
INSTANTIATE_TEST_SUITE_P(
    Blocks, OVKUnZipRejects,
    ::testing::Values(
        BadBlock{"statedSizeTooLarge", dpizBlock(kSample, 1, kSample.size() + 1), ""},
        BadBlock{"statedSizeTooSmall", dpizBlock(kSample, 1, kSample.size() - 1), "zlib error (inflate): "},
        BadBlock{"version0", dpizBlock(kSample, 0), ""},
        BadBlock{"version101", dpizBlock(kSample, 101), ""},
        BadBlock{"uncompressedMinus1", dpizBlock(kSample, 1, -1), ""},
        BadBlock{"uncompressedTooLarge", dpizBlock(kSample, 1, 0x10000001), ""},
        BadBlock{"compressedMinus1", dpizBlock(kSample, 1, std::nullopt, -1), ""},
        BadBlock{"compressedTooLarge", dpizBlock(kSample, 1, std::nullopt, 0x10000001), ""},
        BadBlock{"compressedSizeZero", withCompressedSizeZero(), "zlib error (inflate): "},
        BadBlock{"compressedPastTheData", dpizBlock(kSample).chopped(1), ""},
        BadBlock{"damagedStream", dpizBlock(kSample).replace(18, 4, "\xff\xff\xff\xff"), "zlib error (inflate): "},
        BadBlock{"headerOnly", QByteArray("dpiz\x01\x00\x00\x00", 8), ""},
        BadBlock{"notABlock", QByteArray("zipd\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16), ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Version 0x64 (100) is accepted and 0x65 (101) is not; neither size field is needed for the
// answer.
TEST(OVKIsZipBuffer, LooksAtMagicAndVersionOnly)
{
    EXPECT_TRUE(OVKIsZipBuffer(QByteArray("dpiz\x01\x00\x00\x00", 8)));
    EXPECT_TRUE(OVKIsZipBuffer(QByteArray("dpiz\x64\x00\x00\x00", 8)));
    EXPECT_FALSE(OVKIsZipBuffer(QByteArray("dpiz\x65\x00\x00\x00", 8)));
    EXPECT_FALSE(OVKIsZipBuffer(QByteArray("dpiz\x00\x00\x00\x00", 8)));
    EXPECT_FALSE(OVKIsZipBuffer(QByteArray("dpiZ\x01\x00\x00\x00", 8)));
    // Shorter than the eight bytes it looks at: no block, and nothing read past the end.
    EXPECT_FALSE(OVKIsZipBuffer(QByteArray("dpiz\x01\x00\x00", 7)));
    EXPECT_FALSE(OVKIsZipBuffer(QByteArray()));
}
