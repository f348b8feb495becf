// A decode the thread no longer wants is given up: a slow one stops where it is once its flag is
// set from another thread, and every decoder with a place to look gives up a decode whose flag is
// already set, by name and without a word on standard error or in the log, while the same file
// decodes whole without the flag. The JPEG encoder gives up too, midway.

#include "platform/imageio/DecodeCancel.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"
#include "tests/support/GrainPicture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManyScanJpeg.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ZeroPng.h"
#include "tests/support/NamedCase.h"
#include "tests/support/StderrCapture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

using namespace qz;
using namespace qz::test;

namespace {

// A picture whose whole decode takes libjpeg-turbo a minute or more on one core.
constexpr int kSlowSide = 4096;
constexpr int kSlowScans = 30000;
// When the flag is set, well into the decode.
constexpr unsigned long kSetAfterMs = 300;

QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x < width / 2 ? 200 : 30, y < height / 2 ? 180 : 60, (x + y) % 256));
    }
    return image;
}

struct FormatCase : NamedCase {
    std::function<QByteArray()> file;
    int minLongSide = 0;   // the decode's least longer side; 0: whole
    QString typeHint;      // what the file's name would say
};

const FormatCase kFormats[] = {
    {{"JPEG"}, [] { return encode(quadrants(640, 480), kUTTypeJPEG); }},
    {{"progressive JPEG, reduced decode"}, [] { return manyScanJpeg(640, 480, 20); }, 100},
    {{"PNG"}, [] { return encode(quadrants(640, 480), kUTTypePNG); }},
    {{"TIFF"}, [] { return encode(quadrants(640, 480), kUTTypeTIFF); }},
    {{"JPEG 2000"}, [] { return encode(quadrants(640, 480), kUTTypeJPEG2000); }},
    {{"camera raw (DNG)"}, [] { return linearDng(64, 48); }, 0, QStringLiteral("com.adobe.raw-image")},
};

class GivenUpDecode : public ::testing::TestWithParam<FormatCase>
{
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Formats, GivenUpDecode, ::testing::ValuesIn(kFormats));

TEST_P(GivenUpDecode, AFlagSetBeforeTheDecodeGivesItUpByNameAndTheFileStillDecodesWithout)
{
    const QByteArray file = GetParam().file();
    ASSERT_FALSE(file.isEmpty());
    const auto source = ImageSource::createWithData(file, GetParam().typeHint);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->count(), 1) << source->errorString().toStdString();
    const int reduced = GetParam().minLongSide;

    std::atomic<bool> wanted{false};
    {
        const DecodeCancel::Scope scope(&wanted);
        const QImage whole = source->createImageAtIndex(0, reduced);
        EXPECT_FALSE(whole.isNull()) << source->errorString().toStdString();
    }
    std::atomic<bool> cancelled{true};
    const DecodeCancel::Scope scope(&cancelled);
    // A decode given up is no error: nothing of it reaches standard error or the log.
    StderrCapture printed;
    ASSERT_TRUE(printed.capturing());
    const LogCapture logged;
    EXPECT_TRUE(source->createImageAtIndex(0, reduced).isNull());
    EXPECT_EQ(source->errorString(), DecodeCancel::givenUpText());
    EXPECT_EQ(printed.text().toStdString(), "");
    EXPECT_EQ(logged.lines(), QStringList());
}

// The flag of a slow decode is set from another thread while it goes on: the decode stops there,
// long before its end.
TEST(DecodeCancel, ASlowProgressiveDecodeStopsOnceItsFlagIsSet)
{
    const auto source = ImageSource::createWithData(manyScanJpeg(kSlowSide, kSlowSide, kSlowScans));
    ASSERT_TRUE(source);
    ASSERT_EQ(source->count(), 1) << source->errorString().toStdString();
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] {
        QThread::msleep(kSetAfterMs);
        cancelled = true;
    });
    QImage image;
    {
        const DecodeCancel::Scope scope(&cancelled);
        image = source->createImageAtIndex(0);
    }
    canceller.join();
    EXPECT_TRUE(image.isNull()) << "the decode went on to its end";
    EXPECT_EQ(source->errorString(), DecodeCancel::givenUpText());
}

// A PNG's rows are decoded one at a time, and the data read in pieces far apart (the rows of zeros
// of one piece make megabytes of pixels): a flag set once the rows are under way (a quarter of the
// frame's pages are filled) gives the decode up between two rows, by name and without a word, as
// one set before it does. A decode that ended before its flag was set is tried again.
TEST(DecodeCancel, APngDecodeGivenUpBetweenItsRowsSaysSoByName)
{
    constexpr int kSide = 6000;
    constexpr qint64 kFrameKiB = qint64(kSide) * kSide * 4 / 1024;
    const QString path = tempPath(QStringLiteral("zero-rows.png"));
    ASSERT_TRUE(writeZeroPng(path, kSide, kSide, 8));
    const auto source = ImageSource::createWithData(readFile(path));
    ASSERT_EQ(source->count(), 1) << source->errorString().toStdString();
    bool landed = false;
    for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
        QImage image;
        StderrCapture printed;
        const LogCapture logged;
        const qint64 before = statusKiB("VmRSS");
        std::thread decoder([&] {
            const DecodeCancel::Scope scope(&cancelled);
            image = source->createImageAtIndex(0);
            finished = true;
        });
        while (!finished && statusKiB("VmRSS") - before < kFrameKiB / 4) {
        }
        cancelled = true;
        decoder.join();
        if (!image.isNull())
            continue;
        landed = true;
        EXPECT_EQ(source->errorString(), DecodeCancel::givenUpText());
        EXPECT_EQ(printed.text().toStdString(), "");
        EXPECT_EQ(logged.lines(), QStringList());
    }
    EXPECT_TRUE(landed) << "every decode ended before its flag was set";
}

// A thread without a scope, or whose scope has ended, never gives a decode up.
TEST(DecodeCancel, OnlyTheThreadInTheScopeGivesUp)
{
    const QByteArray file = encode(quadrants(320, 240), kUTTypeJPEG);
    {
        std::atomic<bool> cancelled{true};
        const DecodeCancel::Scope scope(&cancelled);
        QImage elsewhere;
        std::thread other([&] { elsewhere = ImageSource::createWithData(file)->createImageAtIndex(0); });
        other.join();
        EXPECT_FALSE(elsewhere.isNull());
        EXPECT_TRUE(ImageSource::createWithData(file)->createImageAtIndex(0).isNull());
    }
    EXPECT_FALSE(ImageSource::createWithData(file)->createImageAtIndex(0).isNull());
}

// A load's own flag inside the scope of the application's end: either one set gives the decode up,
// whichever scope is the inner one.
TEST(DecodeCancel, NestedScopesGiveUpWhenAnyOfTheirFlagsIsSet)
{
    const QByteArray file = encode(quadrants(320, 240), kUTTypeJPEG);
    for (const bool outerSet : {false, true}) {
        for (const bool innerSet : {false, true}) {
            std::atomic<bool> outer{outerSet};
            std::atomic<bool> inner{innerSet};
            const DecodeCancel::Scope outerScope(&outer);
            const DecodeCancel::Scope innerScope(&inner);
            EXPECT_EQ(ImageSource::createWithData(file)->createImageAtIndex(0).isNull(), outerSet || innerSet)
                << "outer flag " << outerSet << ", inner flag " << innerSet;
        }
    }
}

// An encoding given up midway, its output already grown past the encoder's first buffer: it fails
// by name and leaves the memory sound.
TEST(DecodeCancel, AJpegEncodingGivenUpMidwayFailsByName)
{
    // Grain, so that the encoded bytes outgrow the first buffer within the first rows.
    const QImage grain = grainPicture(6000, 4000);
    auto destination = ImageDestination::createWithData(kUTTypeJPEG);
    ASSERT_TRUE(destination);
    destination->addImage(grain, {});
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] {
        QThread::msleep(kSetAfterMs / 3);
        cancelled = true;
    });
    bool finished = false;
    {
        const DecodeCancel::Scope scope(&cancelled);
        finished = destination->finalize();
    }
    canceller.join();
    EXPECT_FALSE(finished) << "the encoding went on to its end";
    EXPECT_EQ(destination->errorString(), QStringLiteral("the encoding was given up"));
}
