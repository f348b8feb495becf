// The engine reaches the hidden-text codec only through the hook the application installs.

#include "engine/pipeline/HiddenTextCodecHook.h"

#include "engine/pipeline/DecodeBudget.h"
#include "tests/support/BlankTiff.h"
#include "tests/support/BytesRead.h"
#include "tests/support/GrainPicture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include <sys/stat.h>

using namespace qz;

namespace {

int fakeEmbed(const char *passPhrase, const char *text, const char *, const char *, int strength)
{
    return std::strcmp(passPhrase, "pass") == 0 && std::strcmp(text, "text") == 0 && strength == 50 ? 0 : 3;
}

char *fakeRecover(const char *, const char *path)
{
    char *text = static_cast<char *>(std::malloc(std::strlen(path) + 1));
    std::strcpy(text, path);
    return text;
}

int fakeAnalyze(const char *)
{
    return 42;
}

// Puts the codec that was installed before the test back.
class HiddenTextCodecHook : public ::testing::Test
{
protected:
    void TearDown() override { qz::setHiddenTextCodec(m_saved); }
    qz::HiddenTextCodecFunctions m_saved = qz::setHiddenTextCodec({});
};

TEST_F(HiddenTextCodecHook, AnswersNotAvailableUntilInstalled)
{
    EXPECT_FALSE(qz::hiddenTextCodecInstalled());
    EXPECT_EQ(qz::hiddenTextEmbed("pass", "text", QStringLiteral("/in.jpg"), QStringLiteral("/out.jpg"), 50),
              qz::kHiddenTextUnavailable);
    EXPECT_EQ(qz::hiddenTextRecover("pass", QStringLiteral("/in.jpg")), std::nullopt);
    EXPECT_EQ(qz::hiddenTextCapacity(QStringLiteral("/in.jpg")), -1);
}

TEST_F(HiddenTextCodecHook, CallsTheInstalledCodec)
{
    qz::setHiddenTextCodec({&fakeEmbed, &fakeRecover, &fakeAnalyze});
    EXPECT_TRUE(qz::hiddenTextCodecInstalled());
    EXPECT_EQ(qz::hiddenTextEmbed("pass", "text", QStringLiteral("/in.jpg"), QStringLiteral("/out.jpg"), 50), 0);
    EXPECT_EQ(qz::hiddenTextEmbed("pass", "other", QStringLiteral("/in.jpg"), QStringLiteral("/out.jpg"), 50), 3);
    // The path reaches the codec in the file system's encoding; the answer is freed by the hook.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("f\u00e9.jpg"));
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::gray);
    ASSERT_TRUE(pixels.save(picture, "JPEG"));
    EXPECT_EQ(qz::hiddenTextRecover("pass", picture), QFile::encodeName(picture));
    EXPECT_TRUE(QFile::encodeName(picture).endsWith("/f\xC3\xA9.jpg"));
    EXPECT_EQ(qz::hiddenTextCapacity(QStringLiteral("/in.jpg")), 42);
}

// A window's read of the hidden text waits for its bytes in the decode budget, and reads nothing
// of its file meanwhile, not even to learn how many bytes it needs; dropped, it gives up.
TEST_F(HiddenTextCodecHook, AReadWaitingForItsBytesReadsNothingOfItsFile)
{
    qz::setHiddenTextCodec({&fakeEmbed, &fakeRecover, &fakeAnalyze});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Grain that does not compress: a file of a few megabytes.
    const QImage picture = test::grainPicture(1600, 1200);
    const QString path = dir.filePath(QStringLiteral("grain.jpg"));
    ASSERT_TRUE(picture.save(path, "JPEG", 100));
    const qint64 fileBytes = QFileInfo(path).size();
    ASSERT_GT(fileBytes, qint64(1) << 20);

    constexpr qint64 kLimit = qint64(64) << 20;
    DecodeBudget &budget = DecodeBudget::shared();
    budget.setLimit(kLimit);
    DecodeBudget::Lease run = budget.admit(budget.nextTicket(), kLimit - 1024);
    ASSERT_TRUE(run);

    std::atomic<bool> dropped{false};
    std::optional<std::optional<QByteArray>> recovered;
    const qint64 before = test::bytesRead();
    std::thread reader([&] { recovered = qz::hiddenTextRecover("pass", path, dropped); });
    QThread::msleep(500);
    const qint64 read = test::bytesRead() - before;
    dropped = true;
    reader.join();
    run.release();
    budget.setLimit(0);
    EXPECT_LT(read, fileBytes / 2) << "the file was read while its bytes did not fit";
    ASSERT_TRUE(recovered.has_value());
    EXPECT_EQ(*recovered, std::nullopt) << "read although dropped while it waited";
}

// A picture that cannot be read at all is not handed to the codec, and a window's read says why
// in the image layer's words: a file gone or swapped for a pipe, data that are no picture, and a
// picture the codec would hold more of than the image layer decodes at once (a TIFF of one strip,
// which the codec's decoder holds whole beside the picture).
struct UnreadableCase : test::NamedCase {
    std::function<bool(const QString &path)> make;
    const char *why;
};

class UnreadablePicture : public HiddenTextCodecHook, public ::testing::WithParamInterface<UnreadableCase>
{
};

int g_recoverCalls = 0;

char *countingRecover(const char *passPhrase, const char *path)
{
    ++g_recoverCalls;
    return fakeRecover(passPhrase, path);
}

TEST_P(UnreadablePicture, IsNotHandedToTheCodecAndTheReadSaysWhy)
{
    qz::setHiddenTextCodec({&fakeEmbed, &countingRecover, &fakeAnalyze});
    g_recoverCalls = 0;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.tif"));
    ASSERT_TRUE(GetParam().make(path));

    const std::atomic<bool> dropped{false};
    QString unreadable;
    EXPECT_EQ(qz::hiddenTextRecover("pass", path, dropped, &unreadable), std::nullopt);
    EXPECT_EQ(g_recoverCalls, 0) << "the codec was asked to read it";
    EXPECT_TRUE(unreadable.startsWith(QString::fromUtf8(GetParam().why))) << unreadable.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadablePicture,
    ::testing::Values(
        UnreadableCase{{"Gone"},
                       [](const QString &) { return true; },
                       "No such file or directory"},
        UnreadableCase{{"Pipe"},
                       [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
                       "not a regular file"},
        UnreadableCase{{"NoPicture"},
                       [](const QString &path) { return test::writeFile(path, QByteArrayLiteral("plain words, no picture")); },
                       "the data are no image this program reads"},
        UnreadableCase{{"OneStripLargerThanADecode"},
                       [](const QString &path) { return test::writeBlankTiff(path, {16000, 16000, 16000}); },
                       "the image is too large to decode (16000 x 16000): it needs "}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
