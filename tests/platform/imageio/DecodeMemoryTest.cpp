// A decode keeps to the layer's memory limit whatever the file asks of the decoder: a progressive
// JPEG holds the coefficients of its whole image while it decodes, at any output scale, so a
// small file that names a huge picture is refused by name before they are allocated, by every
// entry point a run or a panel uses.

#include "platform/imageio/ImageSource.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qz;
using namespace qz::test;

namespace {

// The layer's limit on what one decode holds: one gigabyte.
constexpr qint64 kDecodeLimitKiB = qint64(1) << 20;

struct EntryPoint : NamedCase
{
    std::function<QImage(const ImageSource &)> decode;
};

const EntryPoint kEntryPoints[] = {
    // The information and preview panels.
    {{"Thumbnail"},
     [](const ImageSource &source) {
         ImageSource::ThumbnailOptions options;
         options.maxPixelSize = 256;
         options.createFromImageAlways = true;
         return source.createThumbnailAtIndex(0, options);
     }},
    // A run that fits its pictures into 2048 pixels.
    {{"ReducedDecode"}, [](const ImageSource &source) { return source.createImageAtIndex(0, 2048); }},
    {{"WholeDecode"}, [](const ImageSource &source) { return source.createImageAtIndex(0); }},
};

class ProgressiveJpegMemory : public ::testing::TestWithParam<EntryPoint>
{
};

} // namespace

TEST_P(ProgressiveJpegMemory, HugePictureIsRefusedByNameWithinTheLimit)
{
    // 594 bytes that name a progressive picture of 30000 x 30000 pixels (its coefficients would
    // take about 2.7 GB).
    const QByteArray file = readFile(dataPath(QStringLiteral("fuzz/jpeg/progressive-30000x30000.jpg")));
    ASSERT_FALSE(file.isEmpty());
    const auto source = ImageSource::createWithData(file);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->count(), 1) << source->errorString().toStdString();

    ASSERT_TRUE(resetPeakResidentSize());
    const qint64 before = statusKiB("VmRSS");
    const QImage image = GetParam().decode(*source);
    const qint64 peak = statusKiB("VmHWM");

    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(source->errorString().contains(QStringLiteral("too large to decode (30000 x 30000")))
        << source->errorString().toStdString();
    if (!kFreedMemoryIsKept)
        EXPECT_LT(peak - before, kDecodeLimitKiB) << "KiB held by the decode";
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, ProgressiveJpegMemory, ::testing::ValuesIn(kEntryPoints),
                         [](const auto &info) { return std::string(info.param.name); });
