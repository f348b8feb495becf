// Resizing a 24-megapixel camera-like JPEG to an output 2048 pixels wide:
//   ReducedDecodeResize  decoded at a reduced DCT scale, then the area filter (what a run does)
//   FullDecodeResize     the full decode, then the area filter
//   ImageMagickResize    ImageMagick's "convert -resize" (Lanczos) to the same size, same file
//   Goals                reduced against full (goal under 0.5) and the mean absolute difference of
//                        our output from ImageMagick's, in percent of full scale (goal under 1)
// Run: build/bin/bench_resize [--benchmark_repetitions=5]

#include "bench/support/BenchWorkDir.h"
#include "engine/pipeline/OutputBitmap.h"
#include "engine/pipeline/OutputSizing.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/PictureDifference.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

using namespace qz;

namespace {

// 6000 x 4000 is 24 megapixels. The resize calls take these numbers as the source size instead of
// reading it from the file, so they must match what photoPath() draws.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kOutputWidth = 2048;

using qz::bench::workDir;
using qz::test::meanAbsoluteDifference;

// Smooth light, hard edges, fine lines and sensor noise, as a quality-90 JPEG written once.
QString photoPath()
{
    // The static initialiser draws and encodes once per process; later calls only return the path.
    static const QString path = [] {
        const QString file = workDir().filePath(QStringLiteral("resize-24mp.jpg"));
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        // The fixed seed repeats the same noise in each process, so figures from separate runs
        // compare the same picture.
        QRandomGenerator noise(7);
        for (int y = 0; y < kHeight; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                // bounded(13) gives 0 to 12, so n is -6 to 6. One n goes to all three channels,
                // which makes the noise grey rather than coloured.
                const int n = int(noise.bounded(13)) - 6;
                // At x = 5999 the ramp adds 169, so red stays within 34 to 215 even with noise.
                const int r = std::clamp(40 + x * 170 / kWidth + n, 0, 255);
                const int g = std::clamp(70 + y * 140 / kHeight + n, 0, 255);
                const int b = std::clamp(128 + int(90 * std::sin(x * 0.004 + y * 0.007)) + n, 0, 255);
                line[x] = qRgb(r, g, b);
            }
        }
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(20, 20, 20), 3));
        // The last line, i = 59, runs from x = 5360 to 5760, still inside the picture.
        for (int i = 0; i < 60; ++i)
            painter.drawLine(QPointF(3000 + i * 40, 500), QPointF(3400 + i * 40, 3500));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(240, 230, 30));
        painter.drawEllipse(QRectF(600, 800, 1600, 1600));
        painter.end();
        auto destination = qz::ImageDestination::createWithFile(file, qz::kUTTypeJPEG);
        destination->addImage(image, {{qz::kCGImageDestinationLossyCompressionQuality, 0.9}});
        if (!destination->finalize())
            qFatal("the benchmark photograph cannot be written: %s", qPrintable(destination->errorString()));
        return file;
    }();
    return path;
}

// Both variants share the size calculation and the final scaling, so their times differ only by
// the decode. The clock covers opening the source, decoding and scaling, but no encoding of the
// result.
QImage resized(bool reduced, double *seconds)
{
    QElapsedTimer timer;
    timer.start();
    const auto source = qz::ImageSource::createWithFile(photoPath());
    const OutputSizing::Result size = OutputSizing::outputSize(kWidth, kHeight, 1, true, 2, kOutputWidth, 0);
    const QImage image = reduced ? OutputBitmap::decodeForOutput(*source, 0, kWidth, kHeight, size.outputWidth,
                                                                 size.outputHeigh)
                                 : source->createImageAtIndex(0);
    const QImage bitmap = OutputBitmap::scaledUpright(image, int(size.outputWidth), int(size.outputHeigh), 1,
                                                      OutputBitmap::deviceRGB());
    *seconds = timer.nsecsElapsed() / 1e9;
    return bitmap;
}

// Besides the time, this leaves magick.png in the work folder, which Goals compares against. The
// time includes starting the process and writing that PNG. Any non-zero exit code, or a failure to
// start, gives -1.
double imageMagickSeconds()
{
    QElapsedTimer timer;
    timer.start();
    // Our sides are rounded up (1365.3 gives 1366) where ImageMagick rounds: its size is given
    // exactly, "-resize 2048x1366!".
    const OutputSizing::Result size = OutputSizing::outputSize(kWidth, kHeight, 1, true, 2, kOutputWidth, 0);
    const QString geometry = QStringLiteral("%1x%2!").arg(int(size.outputWidth)).arg(int(size.outputHeigh));
    const int rc = QProcess::execute(QStringLiteral("convert"), {photoPath(), QStringLiteral("-resize"), geometry,
                                                                 workDir().filePath(QStringLiteral("magick.png"))});
    return rc == 0 ? timer.nsecsElapsed() / 1e9 : -1;
}

// Takes a copy, so the caller's order is kept. Five values give index 2, the true middle; an even
// count gives the upper of the two middle values. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void ReducedDecodeResize(benchmark::State &state)
{
    for (auto _ : state) {
        double seconds = 0;
        resized(true, &seconds);
        state.SetIterationTime(seconds);
    }
}
// With manual time the library reports the seconds passed to SetIterationTime, not its own clock
// around the loop body.
BENCHMARK(ReducedDecodeResize)->UseManualTime()->Unit(benchmark::kMillisecond);

void FullDecodeResize(benchmark::State &state)
{
    for (auto _ : state) {
        double seconds = 0;
        resized(false, &seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(FullDecodeResize)->UseManualTime()->Unit(benchmark::kMillisecond);

void ImageMagickResize(benchmark::State &state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) {
        state.SkipWithError("convert (imagemagick) is not installed");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(imageMagickSeconds());
}
BENCHMARK(ImageMagickResize)->UseManualTime()->Unit(benchmark::kMillisecond);

void Goals(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<double> reduced, full;
        QImage ours;
        // Reduced and full runs alternate, so a slow spell of the machine tends to touch both, and
        // the medians damp single outliers.
        for (int i = 0; i < 5; ++i) {
            double seconds = 0;
            ours = resized(true, &seconds);
            reduced.push_back(seconds);
            resized(false, &seconds);
            full.push_back(seconds);
        }
        // Medians of 120 ms and 300 ms, for example, give 0.4, which meets the goal of under 0.5.
        state.counters["reduced_vs_full"] = median(reduced) / median(full);
        // Called mainly for the file it writes. If the conversion fails, the difference counter is
        // left out of the report.
        if (imageMagickSeconds() > 0)
            state.counters["mad_vs_magick_pct"] =
                100.0 * meanAbsoluteDifference(ours, QImage(workDir().filePath(QStringLiteral("magick.png"))));
    }
}
// One iteration is enough, as the body repeats the measurements itself. The results are the
// counters; the reported time covers all the runs together.
BENCHMARK(Goals)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when constructed. A
    // value already set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Makes the photograph up front; otherwise the first timed call would include drawing and
    // encoding it.
    photoPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
