// The codec's entry points: statuses, capacities, round trips through JPEG and PNG, and what it
// logs. The images are generated; outside programs confirm the written files.

#include "engine/pipeline/hiddentext/HiddenTextCodec.h"

#include "engine/pipeline/hiddentext/HiddenTextBlocks_p.h"
#include "engine/pipeline/hiddentext/HiddenTextKey.h"
#include "tests/engine/pipeline/hiddentext/HiddenTextFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using namespace qz;

namespace {

using qz::hiddentext::EmbedDone;
using qz::hiddentext::EmbedPassPhraseTooShort;
using qz::hiddentext::EmbedTextTooLong;
using qz::hiddentext::EmbedUnreadableImage;
using qz::hiddentext::EmbedWriteFailed;
using qz::hiddentext::kDefaultStrength;

constexpr const char *kPass = "Correct Horse";

struct FreeDeleter {
    void operator()(char *text) const { std::free(text); }
};

// RecoverText's answer as a byte string, or nothing for null.
std::optional<std::string> recover(const char *pass, const QString &path)
{
    const std::unique_ptr<char, FreeDeleter> text(RecoverText(pass, path.toUtf8().constData()));
    if (!text)
        return std::nullopt;
    return std::string(text.get());
}

int embed(const char *pass, const std::string &text, const QString &input, const QString &output)
{
    return EmbedText(pass, text.c_str(), input.toUtf8().constData(), output.toUtf8().constData(), kDefaultStrength);
}

int analyze(const QString &path)
{
    return AnalyzeImageForMaxMsgLength(path.toUtf8().constData());
}

class HiddenTextCodec : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A photograph-like PNG of the size, written once per test.
    QString photo(int width, int height)
    {
        const QString file = path(QStringLiteral("photo-%1x%2.png").arg(width).arg(height));
        if (!QFileInfo::exists(file)) {
            EXPECT_TRUE(qz::test::writePhotographLike(file, width, height));
        }
        return file;
    }

    QTemporaryDir m_dir;
};

TEST_F(HiddenTextCodec, TextOfExactlyTheCapacityRoundTripsAndOneByteMoreIsRefused)
{
    const QString input = photo(640, 480);
    EXPECT_EQ(analyze(input), 116);
    const std::string fits(118, 'q');
    const QString output = path(QStringLiteral("out.jpg"));
    ASSERT_EQ(embed(kPass, fits, input, output), EmbedDone);
    EXPECT_EQ(recover(kPass, output), fits);

    const QString refused = path(QStringLiteral("refused.jpg"));
    EXPECT_EQ(embed(kPass, fits + 'q', input, refused), EmbedTextTooLong);
    EXPECT_FALSE(QFileInfo::exists(refused)) << "a refused call writes nothing";
}

struct StatusCase : qz::test::NamedCase {
    const char *pass;
    int width;
    int height;
    int textBytes;
    int status;
};

class HiddenTextStatus : public HiddenTextCodec, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(HiddenTextStatus, AnswersTheStatusAndWritesOnlyOnSuccess)
{
    const StatusCase &c = GetParam();
    const QString input = photo(c.width, c.height);
    const QString output = path(QStringLiteral("out.jpg"));
    const std::string text(static_cast<std::size_t>(c.textBytes), 'x');
    EXPECT_EQ(embed(c.pass, text, input, output), c.status);
    EXPECT_EQ(QFileInfo::exists(output), c.status == EmbedDone);
    if (c.status == EmbedDone && c.textBytes > 0) {
        EXPECT_EQ(recover(c.pass, output), text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenTextStatus,
    ::testing::Values(
        StatusCase{{"threeBytePassPhrase"}, "abc", 640, 480, 10, EmbedPassPhraseTooShort},
        StatusCase{{"fourBytePassPhrase"}, "abcd", 640, 480, 10, EmbedDone},
        StatusCase{{"emptyPassPhrase"}, "", 640, 480, 10, EmbedPassPhraseTooShort},
        // 70 x 70 = 4900 pixels: a negative capacity refuses even the empty text.
        StatusCase{{"tinyImageEmptyText"}, kPass, 70, 70, 0, EmbedTextTooLong},
        // Capacity 389 by pixels, but the blocks of 389 bytes run past the last whole block row.
        StatusCase{{"blocksPastLastRow"}, kPass, 1000, 1001, 389, EmbedTextTooLong},
        StatusCase{{"lastFittingText"}, kPass, 1000, 1001, 388, EmbedDone},
        // A 6-pixel-wide image has no whole block at all.
        StatusCase{{"narrowerThanABlock"}, kPass, 6, 4000, 1, EmbedTextTooLong}),
    ::testing::PrintToStringParamName());

TEST_F(HiddenTextCodec, UnreadableInputIsStatusTwo)
{
    const QString notImage = path(QStringLiteral("text.jpg"));
    ASSERT_TRUE(qz::test::writeFile(notImage, "not an image"));
    const QString output = path(QStringLiteral("out.jpg"));
    for (const QString &input : {notImage, path(QStringLiteral("missing.png")), QString()})
        EXPECT_EQ(embed(kPass, "text", input, output), EmbedUnreadableImage) << input.toStdString();
    EXPECT_EQ(EmbedText(kPass, "text", nullptr, output.toUtf8().constData(), kDefaultStrength), EmbedUnreadableImage);
    EXPECT_FALSE(QFileInfo::exists(output));
}

struct AnalyzeCase : qz::test::NamedCase {
    int width;
    int height;
    int capacity;
};

class HiddenTextAnalyze : public HiddenTextCodec, public ::testing::WithParamInterface<AnalyzeCase>
{
};

TEST_P(HiddenTextAnalyze, CountsTheBlocksAboveTheLastBlockRow)
{
    const AnalyzeCase &c = GetParam();
    EXPECT_EQ(analyze(photo(c.width, c.height)), c.capacity);
}

INSTANTIATE_TEST_SUITE_P(Cases, HiddenTextAnalyze,
                         ::testing::Values(AnalyzeCase{{"vga"}, 640, 480, 116},
                                           AnalyzeCase{{"fifteenHigh"}, 640, 15, -2},
                                           AnalyzeCase{{"sixteenHigh"}, 640, 16, 0},
                                           // 125 blocks x 124 rows = 15500 blocks: 387 groups of 40, less 2.
                                           AnalyzeCase{{"oddSize"}, 1000, 1001, 385},
                                           AnalyzeCase{{"narrowerThanABlock"}, 6, 4000, -2}),
                         ::testing::PrintToStringParamName());

TEST_F(HiddenTextCodec, AnalyzeOfAnUnreadableFileIsMinusOne)
{
    EXPECT_EQ(analyze(path(QStringLiteral("missing.jpg"))), -1);
    EXPECT_EQ(AnalyzeImageForMaxMsgLength(nullptr), -1);
}

TEST_F(HiddenTextCodec, WhatAnalyzeAllowsAlwaysEmbeds)
{
    for (const auto &[width, height] : {std::pair{1000, 1001}, std::pair{333, 517}, std::pair{808, 81}}) {
        const QString input = photo(width, height);
        const int allowed = analyze(input);
        ASSERT_GE(allowed, 0);
        EXPECT_EQ(embed(kPass, std::string(static_cast<std::size_t>(allowed), 'a'), input, path(QStringLiteral("o.png"))),
                  EmbedDone)
            << width << "x" << height;
    }
}

TEST_F(HiddenTextCodec, Utf8TextRoundTripsThroughJpegAndOtherPassPhrasesDoNotRecoverIt)
{
    const std::string text = "Caf\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich \xE2\x80\x94 \xF0\x9F\x93\xB7\xF0\x9F\x98\x80 \xC2\xA9 2026";
    const QString output = path(QStringLiteral("photo.jpg"));
    ASSERT_EQ(embed(kPass, text, photo(800, 600), output), EmbedDone);
    EXPECT_EQ(recover(kPass, output), text);
    for (const char *other : {"Correct Horsf", "correct horse", "Battery Staple"}) {
        const std::optional<std::string> wrong = recover(other, output);
        EXPECT_NE(wrong, text) << other;
    }
}

TEST_F(HiddenTextCodec, EveryByteValueSurvives)
{
    std::string text;
    for (int value = 1; value <= 255; ++value)
        text.push_back(static_cast<char>(value));
    const QString output = path(QStringLiteral("bytes.jpg"));
    ASSERT_EQ(embed(kPass, text, photo(1024, 720), output), EmbedDone);
    EXPECT_EQ(recover(kPass, output), text);
}

TEST_F(HiddenTextCodec, EmptyTextIsStoredAsLengthZeroAndReadsBackAsNone)
{
    const QString output = path(QStringLiteral("empty.jpg"));
    ASSERT_EQ(embed(kPass, "", photo(640, 480), output), EmbedDone);
    const qz::test::LogCapture log;
    EXPECT_EQ(recover(kPass, output), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("message null")));
}

// Quality 95 with the colour at full resolution: halved colour would smear the blue carriers.
TEST_F(HiddenTextCodec, JpegOutputIsQuality95AtFullColourWithoutTheInputsMetadata)
{
    ASSERT_TRUE(qz::test::hasProgram(QStringLiteral("identify"))) << "install the Debian package imagemagick";
    ASSERT_TRUE(qz::test::hasProgram(QStringLiteral("exiftool"))) << "install the Debian package libimage-exiftool-perl";
    const QString input = path(QStringLiteral("tagged.jpg"));
    ASSERT_TRUE(qz::test::photographLike(640, 480).save(input, "JPG", 70));
    ASSERT_EQ(qz::test::runProgram(QStringLiteral("exiftool"),
                                   {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                    QStringLiteral("-Artist=Somebody"), input})
                  .exitCode,
              0);
    // Every name a JPEG output goes by.
    for (const QString &name : {QStringLiteral("out.jpg"), QStringLiteral("out.jpeg"), QStringLiteral("OUT.JPG"),
                                QStringLiteral("out.jpe")}) {
        SCOPED_TRACE(name.toStdString());
        const QString output = path(name);
        ASSERT_EQ(embed(kPass, "hello", input, output), EmbedDone);
        const auto quality =
            qz::test::runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %Q"), output});
        EXPECT_EQ(quality.out.trimmed(), "JPEG 95");
        const auto sampling = qz::test::runProgram(
            QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%[jpeg:sampling-factor]"), output});
        EXPECT_EQ(sampling.out.trimmed(), "1x1,1x1,1x1");
        const auto artist =
            qz::test::runProgram(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-Artist"), output});
        EXPECT_TRUE(artist.out.trimmed().isEmpty()) << artist.out.toStdString();
        EXPECT_EQ(recover(kPass, output), "hello");
    }
}

TEST_F(HiddenTextCodec, PngOutputRoundTripsLosslessly)
{
    ASSERT_TRUE(qz::test::hasProgram(QStringLiteral("identify"))) << "install the Debian package imagemagick";
    const QString output = path(QStringLiteral("out.png"));
    ASSERT_EQ(embed(kPass, "lossless", photo(640, 480), output), EmbedDone);
    EXPECT_EQ(recover(kPass, output), "lossless");
    const auto format = qz::test::runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), output});
    EXPECT_EQ(format.out.trimmed(), "PNG 640x480");
}

TEST_F(HiddenTextCodec, OutputMayBeTheInputItself)
{
    const QString file = path(QStringLiteral("same.jpg"));
    ASSERT_TRUE(qz::test::photographLike(640, 480).save(file, "JPG", 90));
    ASSERT_EQ(embed(kPass, "in place", file, file), EmbedDone);
    EXPECT_EQ(recover(kPass, file), "in place");
}

TEST_F(HiddenTextCodec, FailedWriteAnswersAFailureAndLeavesTheExistingFile)
{
    const QString input = photo(640, 480);
    // No folder to write into.
    EXPECT_EQ(embed(kPass, "text", input, path(QStringLiteral("missing/out.jpg"))), EmbedWriteFailed);
    // No format for the extension.
    EXPECT_EQ(embed(kPass, "text", input, path(QStringLiteral("out.unknown"))), EmbedWriteFailed);
    EXPECT_EQ(embed(kPass, "text", input, path(QStringLiteral("out"))), EmbedWriteFailed);

    // A read-only folder keeps the file it holds.
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString existing = folder + QStringLiteral("/out.jpg");
    ASSERT_TRUE(qz::test::writeFile(existing, "earlier output"));
    qz::test::ReadOnlyFolder locked(folder);
    ASSERT_TRUE(locked.error().isEmpty()) << locked.error().toStdString();
    const qz::test::LogCapture log;
    EXPECT_EQ(embed(kPass, "text", input, existing), EmbedWriteFailed);
    locked.unlock();
    EXPECT_EQ(qz::test::readFile(existing), "earlier output");
    EXPECT_TRUE(log.contains(QStringLiteral("cannot write"))) << "a failure leaves a message";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST_F(HiddenTextCodec, RecoverRefusesShortPassPhrasesAndBadPathsWithoutLoggingThePassPhrase)
{
    const QString output = path(QStringLiteral("out.jpg"));
    ASSERT_EQ(embed("Zq9x", "secret", photo(640, 480), output), EmbedDone);
    {
        const qz::test::LogCapture log;
        EXPECT_EQ(recover("Zq9", output), std::nullopt);
        EXPECT_TRUE(log.contains(QStringLiteral("error: password too short")));
        EXPECT_FALSE(log.contains(QStringLiteral("Zq9")));
    }
    {
        const qz::test::LogCapture log;
        EXPECT_EQ(recover("Zq9x", path(QStringLiteral("gone.jpg"))), std::nullopt);
        EXPECT_TRUE(log.contains(QStringLiteral("error: bad path")));
        EXPECT_TRUE(log.contains(QStringLiteral("gone.jpg")));
        EXPECT_FALSE(log.contains(QStringLiteral("Zq9x")));
    }
    {
        const qz::test::LogCapture log;
        EXPECT_EQ(recover("Zq9x", output), "secret");
        EXPECT_TRUE(log.lines().isEmpty()) << "neither pass phrase nor text is logged";
    }
    // Too small to hold even the length.
    EXPECT_EQ(recover("Zq9x", photo(64, 64)), std::nullopt);
}

// The bit layout as a reader of the format sees it, computed here on its own: the orthonormal
// 8x8 DCT of a block's blue values; the band of the 22 coefficients with 3 <= u + v <= 6; the four
// carriers on u + v = 3; the reference mean over the 18 others.
struct BlockReading {
    std::array<double, 4> carriers{};
    double referenceMean = 0.0;
};

// The orthonormal DCT's basis value of frequency k at sample n, over 8 samples.
double dctBasis(int k, int n)
{
    return (k == 0 ? std::sqrt(1.0 / 8.0) : std::sqrt(2.0 / 8.0)) * std::cos(std::numbers::pi * (2 * n + 1) * k / 16.0);
}

BlockReading readBlock(const QImage &image, int left, int top)
{
    BlockReading reading;
    std::size_t carrier = 0;
    double others = 0.0;
    for (int u = 0; u <= 6; ++u) {
        for (int v = 0; v <= 6; ++v) {
            if (u + v < 3 || u + v > 6)
                continue;
            double coefficient = 0.0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    coefficient += dctBasis(u, y) * dctBasis(v, x) * qBlue(image.pixel(left + x, top + y));
            if (u + v == 3)
                reading.carriers[carrier++] = coefficient;
            else
                others += coefficient;
        }
    }
    reading.referenceMean = others / 18.0;
    return reading;
}

// Every block of the picture the same: blue around 100 with each of the 18 reference coefficients at
// 30 and the carriers at 0, so the reference mean is far from zero.
QImage wideBandPicture(int width, int height)
{
    std::array<std::array<int, 8>, 8> block{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            double value = 100.0;
            for (int u = 0; u <= 6; ++u)
                for (int v = 0; v <= 6; ++v)
                    if (u + v > 3 && u + v <= 6)
                        value += 30.0 * dctBasis(u, y) * dctBasis(v, x);
            block[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = static_cast<int>(std::lround(value));
        }
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(120, 140, block[static_cast<std::size_t>(y % 8)][static_cast<std::size_t>(x % 8)]));
    return image;
}

QImage plainPicture(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The carriers lie the strength from the reference mean; a block at the edge of the byte range
// (white paper, black type), which the whole strength would push out of it, takes half of it.
TEST_F(HiddenTextCodec, CarriersLieTheStrengthFromTheMeanOfTheOtherBandCoefficients)
{
    struct Case {
        const char *name;
        QImage picture;
        int strength;
        double distance;   // of the carriers from the reference mean
    };
    const Case cases[] = {
        {"band", wideBandPicture(160, 80), kDefaultStrength, kDefaultStrength},
        {"faint band", wideBandPicture(160, 80), 3, 3},
        {"white paper", plainPicture(160, 80, qRgb(255, 255, 255)), kDefaultStrength, kDefaultStrength / 2.0},
        {"black type", plainPicture(160, 80, qRgb(0, 0, 0)), kDefaultStrength, kDefaultStrength / 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 20 blocks to a row; one byte of text takes the first 3 x 40 blocks (length, then the byte).
        const QString input = path(QStringLiteral("%1.png").arg(QLatin1String(c.name)));
        ASSERT_TRUE(c.picture.save(input));
        const BlockReading before = readBlock(QImage(input), 0, 0);
        const QString output = path(QStringLiteral("%1-%2.png").arg(QLatin1String(c.name)).arg(c.strength));
        ASSERT_EQ(EmbedText(kPass, "Q", input.toUtf8().constData(), output.toUtf8().constData(), c.strength), EmbedDone);
        const QImage written(output);
        ASSERT_EQ(written.size(), QSize(160, 80));
        // The largest distance of a carrier from where the format puts it, over the text's blocks.
        double worst = 0.0;
        int worstBlock = -1;
        for (int k = 0; k < 120; ++k) {
            const BlockReading block = readBlock(written, (k % 20) * 8, (k / 20) * 8);
            const double side = block.carriers[0] > block.referenceMean ? 1.0 : -1.0;
            for (const double carrier : block.carriers) {
                const double off = std::abs(carrier - (block.referenceMean + side * c.distance));
                if (off > worst) {
                    worst = off;
                    worstBlock = k;
                }
            }
        }
        EXPECT_LT(worst, 1.5) << "block " << worstBlock;
        // Past the text the blocks are as they were.
        const BlockReading untouched = readBlock(written, 0, 72);
        EXPECT_NEAR(untouched.carriers[0], before.carriers[0], 0.5);
        // Even a faint mark reads back where the band's mean is far from zero.
        EXPECT_EQ(recover(kPass, output), "Q");
    }
    // The band's reference mean is far from zero.
    EXPECT_NEAR(readBlock(wideBandPicture(160, 80), 0, 0).referenceMean, 30.0, 0.5);
}

TEST_F(HiddenTextCodec, AFileWrittenByAnEarlierBuildStillDecodes)
{
    // Written once by the codec and kept: it guards the pass-phrase seed, the generator and the
    // block layout against any change that would make earlier outputs unreadable.
    const QString fixture = qz::test::dataPath(QStringLiteral("hiddentext/hidden-text-160x240.jpg"));
    if (qEnvironmentVariableIsSet("QZ_REWRITE_HIDDENTEXT_FIXTURE")) {
        QDir().mkpath(QFileInfo(fixture).path());
        ASSERT_TRUE(qz::test::writePhotographLike(path(QStringLiteral("in.png")), 160, 240));
        ASSERT_EQ(embed("Quazel fixture key", "Caf\xC3\xA9 \xE2\x9C\x93", path(QStringLiteral("in.png")), fixture),
                  EmbedDone);
    }
    ASSERT_TRUE(QFileInfo::exists(fixture));
    EXPECT_EQ(recover("Quazel fixture key", fixture), "Caf\xC3\xA9 \xE2\x9C\x93");
}

// A stream laid into the blocks the way the codec lays it out, with defects a reader of the format
// must catch; each defect is one that only one of the read's checks sees.
struct CraftedStream : qz::test::NamedCase {
    QByteArray text;        // the bytes after the length, zeros included; their count is the length
    int threeOfFive = 0;    // bits 1 of the text written in only three of their five blocks
    int twoOfFive = 0;      // bits 0 of the text with two of their five blocks written 1
    QByteArray past;        // bytes written after the length, each bit in all five of its blocks
    std::optional<std::string> read;
};

// Stores the field as the codec does (permuted by the seed, five blocks a bit), making the first
// bits of each kind bare majorities as asked.
void writeField(cv::Mat &image, const qz::hiddentext::BlockWalk &walk, const std::vector<bool> &field,
                std::int32_t seed, std::int64_t firstBlock, int threeOfFive, int twoOfFive)
{
    const std::vector<std::uint32_t> order =
        qz::hiddentext::permutation(seed, static_cast<std::uint32_t>(field.size()));
    std::vector<bool> stored(field.size());
    for (std::size_t i = 0; i < field.size(); ++i)
        stored[order[i]] = field[i];
    std::int64_t block = firstBlock;
    for (const bool bit : stored) {
        int ones = bit ? 5 : 0;
        if (bit && threeOfFive > 0) {
            ones = 3;
            --threeOfFive;
        } else if (!bit && twoOfFive > 0) {
            ones = 2;
            --twoOfFive;
        }
        for (int repeat = 0; repeat < 5; ++repeat)
            qz::hiddentext::embedBit(image, walk.origin(block++), repeat < ones, kDefaultStrength);
    }
    EXPECT_EQ(threeOfFive + twoOfFive, 0) << "the field has too few bits of a kind";
}

std::vector<bool> bitsOf(const QByteArray &bytes)
{
    std::vector<bool> bits;
    for (const char byte : bytes)
        for (int b = 0; b < 8; ++b)
            bits.push_back(((static_cast<std::uint8_t>(byte) >> b) & 1U) != 0);
    return bits;
}

class HiddenTextCrafted : public HiddenTextCodec, public ::testing::WithParamInterface<CraftedStream>
{
};

TEST_P(HiddenTextCrafted, ReadsOnlyAStreamThatPassesEveryCheck)
{
    const CraftedStream &c = GetParam();
    QImage picture = qz::test::photographLike(320, 240).convertToFormat(QImage::Format_BGR888);
    cv::Mat image(picture.height(), picture.width(), CV_8UC3, picture.bits(), static_cast<std::size_t>(picture.bytesPerLine()));
    const qz::hiddentext::BlockWalk walk(image.cols, image.rows);
    const std::int32_t seed = qz::hiddentext::passPhraseSeed(QByteArrayView(kPass));

    const auto n = static_cast<std::uint32_t>(c.text.size());
    std::vector<bool> length(16);
    for (std::size_t i = 0; i < length.size(); ++i)
        length[i] = ((n >> i) & 1U) != 0;
    writeField(image, walk, length, seed, 0, 0, 0);
    writeField(image, walk, bitsOf(c.text), seed, 80, c.threeOfFive, c.twoOfFive);
    std::int64_t block = 80 + std::int64_t{40} * n;
    for (const bool bit : bitsOf(c.past))
        for (int repeat = 0; repeat < 5; ++repeat)
            qz::hiddentext::embedBit(image, walk.origin(block++), bit, kDefaultStrength);

    const QString file = path(QStringLiteral("crafted.png"));
    ASSERT_TRUE(picture.save(file));
    EXPECT_EQ(recover(kPass, file), c.read);
}

// 20 bytes: 176 bits, of which one may be decided by a bare majority.
const QByteArray kTwentyBytes("Owner: Jane Doe 2026");

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenTextCrafted,
    ::testing::Values(
        CraftedStream{{"wholeStream"}, kTwentyBytes, 0, 0, {}, kTwentyBytes.toStdString()},
        CraftedStream{{"bareMajoritiesAtTheLimit"}, kTwentyBytes, 1, 0, {}, kTwentyBytes.toStdString()},
        CraftedStream{{"oneTwoOfFiveBitPastTheLimit"}, kTwentyBytes, 1, 1, {}, std::nullopt},
        CraftedStream{{"zeroByteInsideTheLength"}, QByteArray("Owner: Jane\0Doe 2026", 20), 0, 0, {}, std::nullopt},
        CraftedStream{{"writtenBitsGoOnPastTheLength"}, kTwentyBytes, 0, 0, QByteArray("Z"), std::nullopt}),
    ::testing::PrintToStringParamName());

} // namespace
