// A frame scaled down for a thumbnail, a preview or a run's output gives the picture the 8-bit
// premultiplied smooth scaling gives, whatever the format its decoder handed over: half-transparent
// pixels keep their alpha and their colour (16-bit frames with alpha included), portrait and
// landscape, by half and to the sizes of the web.

#include "platform/imageio/FrameScaling.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>

using namespace qz;
using namespace qz::test;

namespace {

struct FormatCase : NamedCase {
    QImage::Format format;
};

const FormatCase kFormats[] = {
    {{"RGB32"}, QImage::Format_RGB32},
    {{"ARGB32"}, QImage::Format_ARGB32},
    {{"RGBA64"}, QImage::Format_RGBA64},
    {{"RGBX64"}, QImage::Format_RGBX64},
    {{"RGBA8888"}, QImage::Format_RGBA8888},
};

// Grain with squares of half-transparent and opaque pixels.
QImage grainWithAlpha(const QSize &size)
{
    QImage picture(size, QImage::Format_ARGB32);
    quint32 state = 7;
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = (state & 0x00ffffffu) | (((x / 64 + y / 64) % 2 ? 255u : 128u) << 24);
        }
    }
    return picture;
}

int largestDifference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

class ScaledFrame : public ::testing::TestWithParam<FormatCase>
{
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Formats, ScaledFrame, ::testing::ValuesIn(kFormats));

TEST_P(ScaledFrame, GivesThePremultipliedSmoothScalingOfThePicture)
{
    for (const QSize frameSize : {QSize(768, 1024), QSize(1500, 1000)}) {
        const QImage picture = grainWithAlpha(frameSize);
        const QImage frame = picture.convertToFormat(GetParam().format);
        const int longer = std::max(frameSize.width(), frameSize.height());
        for (const QSize size : {frameSize / 2, frameSize * 300 / longer, frameSize * 1000 / longer}) {
            SCOPED_TRACE(testing::Message() << frameSize.width() << " x " << frameSize.height() << " to "
                                            << size.width() << " x " << size.height());
            // What the frame's own pixels scale to, premultiplied at 8 bits.
            const QImage expected = frame.convertToFormat(QImage::Format_ARGB32)
                                        .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QImage scaled = scaledFrame(frame.copy(), size);
            ASSERT_EQ(scaled.size(), size);
            EXPECT_EQ(scaled.format(), scalingFormat(GetParam().format));
            EXPECT_LE(largestDifference(scaled, expected), 3);
        }
    }
}
