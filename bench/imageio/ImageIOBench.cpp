// Image input and output of a 24-megapixel photograph with metadata:
//   DecodeEncode      decode a JPEG with its properties and encode it again with them
//   DjpegCjpeg        libjpeg-turbo's own "djpeg | cjpeg" on the same file at the same quality
//   FullDecode        the decode alone
//   Thumbnail512      a 512-pixel thumbnail made by scaled decoding
//   ThumbnailProgressive512  the same from the photograph saved as a progressive JPEG
//   Goals             the three goals as counters: time against djpeg | cjpeg (at most 1.25),
//                     thumbnail against full decode (under 0.2; for baseline and progressive
//                     files), peak memory of a decode and encode in decoded frames (at most 3)
//   Folder            with a folder named on the command line: every image file in it decoded and
//                     encoded again with its properties, one after the other, against
//                     "djpeg | cjpeg" over the JPEG files among them; counters per image
// Run: build/bin/bench_imageio [--benchmark_repetitions=5] [FOLDER]

#include "bench/support/BenchWorkDir.h"
#include "bench/support/ProcessMemory.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// The generated photograph has 24,000,000 pixels, which at 4 bytes each is a decoded frame of
// 96,000,000 bytes, the unit of the peak_frames counter.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kQuality = 0.9;

using qz::bench::workDir;

// Metadata for four dictionaries besides the orientation, so that the timed work includes reading
// and writing properties as well as pixels. Coordinates are positive numbers with a reference
// letter: 9.216 with W lies west of Greenwich.
QVariantMap cameraProperties()
{
    using namespace qz;
    return {
        {kCGImagePropertyOrientation, 1},
        {kCGImagePropertyTIFFDictionary,
         QVariantMap{{kCGImagePropertyTIFFMake, QStringLiteral("Canon")},
                     {kCGImagePropertyTIFFModel, QStringLiteral("Canon EOS 5D Mark IV")},
                     {kCGImagePropertyTIFFArtist, QStringLiteral("Jane Doe")},
                     {kCGImagePropertyTIFFCopyright, QStringLiteral("(c) 2024 Jane Doe")},
                     {kCGImagePropertyTIFFDateTime, QStringLiteral("2024:05:01 14:03:22")}}},
        {kCGImagePropertyExifDictionary,
         QVariantMap{{kCGImagePropertyExifExposureTime, 0.004},
                     {kCGImagePropertyExifFNumber, 2.8},
                     {kCGImagePropertyExifISOSpeedRatings, QVariantList{400}},
                     {kCGImagePropertyExifVersion, QVariantList{2, 3, 1}},
                     {kCGImagePropertyExifDateTimeOriginal, QStringLiteral("2024:05:01 14:03:22")},
                     {kCGImagePropertyExifFocalLength, 35.0},
                     {kCGImagePropertyExifLensModel, QStringLiteral("EF24-70mm f/2.8L II USM")},
                     {kCGImagePropertyExifUserComment, QStringLiteral("Shot from the pier")}}},
        {kCGImagePropertyGPSDictionary,
         QVariantMap{{kCGImagePropertyGPSLatitude, 38.6916},
                     {kCGImagePropertyGPSLatitudeRef, QStringLiteral("N")},
                     {kCGImagePropertyGPSLongitude, 9.216},
                     {kCGImagePropertyGPSLongitudeRef, QStringLiteral("W")},
                     {kCGImagePropertyGPSAltitude, 12.5}}},
        {kCGImagePropertyIPTCDictionary,
         QVariantMap{{kCGImagePropertyIPTCKeywords, QStringList{QStringLiteral("harbour"), QStringLiteral("dawn")}},
                     {kCGImagePropertyIPTCCity, QStringLiteral("Lisboa")},
                     {kCGImagePropertyIPTCCaptionAbstract, QStringLiteral("Fishing boats return at dawn.")},
                     {kCGImagePropertyIPTCCopyrightNotice, QStringLiteral("(c) 2024 Jane Doe")}}},
    };
}

QString progressivePath(const QString &baseline)
{
    return QString(baseline).replace(QStringLiteral(".jpg"), QStringLiteral("-progressive.jpg"));
}

// A photograph-like 24-megapixel picture (smooth light, edges, sensor noise) as a JPEG with
// EXIF, GPS, IPTC and XMP, written once.
QString photoPath()
{
    // The initialiser runs on the first call only and writes both the baseline and the progressive
    // file; later calls just return the baseline path. main() makes that first call before the
    // benchmarks run.
    static const QString path = [] {
        const QString file = workDir().path() + QStringLiteral("/photo-24mp.jpg");
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        // The fixed seed gives the same noise in each run of the program, so the pixels to encode
        // do not vary between runs.
        QRandomGenerator noise(42);
        for (int y = 0; y < kHeight; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                // bounded(17) yields 0 to 16, so n lies between -8 and 8. The same n goes to all
                // three channels, which varies the brightness of a pixel rather than its hue.
                const int n = int(noise.bounded(17)) - 8;
                // Cells of 700 x 500 pixels, brighter where column plus row is a multiple of 3:
                // cell (1, 0) gets 0 and cell (1, 2) gets 40. The steps between cells are the
                // picture's hard edges.
                const int band = ((x / 700) + (y / 500)) % 3 == 0 ? 40 : 0;
                // Red can leave the byte range: at x = 5999 in a bright cell with n = 8 it is 60 +
                // 149 + 40 + 8 = 257, cut to 255. Green and blue stay inside it with these
                // constants.
                const int r = std::clamp(60 + x * 150 / kWidth + band + n, 0, 255);
                const int g = std::clamp(80 + y * 120 / kHeight + n, 0, 255);
                const int b = std::clamp(200 - x * 80 / kWidth - y * 60 / kHeight + band / 2 + n, 0, 255);
                line[x] = qRgb(r, g, b);
            }
        }
        // Both files come from the same pixels, metadata and quality, so the two thumbnail
        // benchmarks differ only in the JPEG's coding.
        for (bool progressive : {false, true}) {
            auto destination = qz::ImageDestination::createWithFile(progressive ? progressivePath(file) : file,
                                                                    qz::kUTTypeJPEG);
            QVariantMap properties = cameraProperties();
            properties.insert(qz::kCGImageDestinationLossyCompressionQuality, kQuality);
            if (progressive)
                properties.insert(qz::kCGImagePropertyJFIFDictionary,
                                  QVariantMap{{qz::kCGImagePropertyJFIFIsProgressive, true}});
            destination->addImage(image, properties);
            // The other measurements read these files, so the program ends here rather than go on
            // without them.
            if (!destination->finalize())
                qFatal("the benchmark photograph cannot be written: %s", qPrintable(destination->errorString()));
        }
        return file;
    }();
    return path;
}

// The folder named on the command line; empty for none.
QString &folderArgument()
{
    static QString folder;
    return folder;
}

// Lists the folder itself, not its subfolders, in name order. The suffix is compared in lower
// case, so A.JPG counts as a JPEG. Both variants return absolute paths, which lets Folder() look
// up a file of one list in the other.
QStringList folderFiles(bool jpegOnly)
{
    QStringList files;
    const QDir dir(folderArgument());
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString suffix = info.suffix().toLower();
        if (!jpegOnly || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
            files << info.absoluteFilePath();
    }
    return files;
}

// Times the whole way from opening the file to the finished JPEG in memory, properties included. A
// negative result means that the file could not be opened, holds no image or could not be encoded;
// callers must not add it to a sum.
double decodeEncodeSeconds(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const auto source = qz::ImageSource::createWithFile(path);
    if (!source || source->count() == 0)
        return -1;
    QVariantMap properties = source->propertiesAtIndex(0);
    const QImage image = source->createImageAtIndex(0);
    properties.insert(qz::kCGImageDestinationLossyCompressionQuality, kQuality);
    // Encodes to memory, so no writing of an output file is in the time.
    auto destination = qz::ImageDestination::createWithData(qz::kUTTypeJPEG);
    destination->addImage(image, properties);
    if (!destination->finalize() || destination->data().isEmpty())
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

double decodeEncodeSeconds()
{
    return decodeEncodeSeconds(photoPath());
}

// The comparison figure: two processes joined by a pipe, timed from before their start until both
// have ended, so process start-up and the writing of cjpeg's output file are included. The result
// is -1 when either reports a nonzero exit code.
double djpegCjpegSeconds(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess djpeg;
    QProcess cjpeg;
    // The pipe and the output file have to be set before the processes start. Each call overwrites
    // the same output file.
    djpeg.setStandardOutputProcess(&cjpeg);
    cjpeg.setStandardOutputFile(workDir().path() + QStringLiteral("/cjpeg-out.jpg"));
    // cjpeg takes whole numbers up to 100, so 0.9 becomes 90.
    cjpeg.start(QStringLiteral("cjpeg"), {QStringLiteral("-quality"), QString::number(int(kQuality * 100))});
    djpeg.start(QStringLiteral("djpeg"), {path});
    // -1 waits without a limit; the default would give up after 30 seconds.
    djpeg.waitForFinished(-1);
    cjpeg.waitForFinished(-1);
    if (djpeg.exitCode() != 0 || cjpeg.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

double djpegCjpegSeconds()
{
    return djpegCjpegSeconds(photoPath());
}

// Opens a new source for each measurement, so opening the file belongs to the time. No properties
// are asked for here, unlike in decodeEncodeSeconds().
double fullDecodeSeconds()
{
    QElapsedTimer timer;
    timer.start();
    const QImage image = qz::ImageSource::createWithFile(photoPath())->createImageAtIndex(0);
    return image.isNull() ? -1 : timer.nsecsElapsed() / 1e9;
}

double thumbnailSeconds(bool progressive = false)
{
    QElapsedTimer timer;
    timer.start();
    qz::ImageSource::ThumbnailOptions options;
    options.maxPixelSize = 512;
    options.createFromImageAlways = true;
    // photoPath() is called while the clock runs, but the files exist by then and it only returns
    // a string.
    const QString file = progressive ? progressivePath(photoPath()) : photoPath();
    const QImage thumb = qz::ImageSource::createWithFile(file)->createThumbnailAtIndex(0, options);
    return thumb.isNull() ? -1 : timer.nsecsElapsed() / 1e9;
}

// Peak resident memory added by one decode and encode, in bytes: the high-water mark is reset to
// the current resident size first (Linux "clear_refs" 5).
qint64 decodeEncodePeakBytes()
{
    // Negative when the mark could not be reset; without the reset, an earlier and higher peak
    // would be measured instead.
    const qint64 before = qz::bench::resetPeakResident();
    if (before < 0)
        return -1;
    // The time is not needed here, only the memory the call leaves in the high-water mark.
    decodeEncodeSeconds();
    const qint64 peak = qz::bench::statusKilobytes("VmHWM:");
    // Both values are in kilobytes. A rise from 200000 to 480000 gives 286,720,000 bytes, about
    // 2.99 decoded frames.
    return (peak - before) * 1024;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty. Five values give
// the third smallest; an even number gives the upper of the two middle ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The measuring function keeps its own clock and hands over the seconds, which is why this
// benchmark and those like it are registered with UseManualTime().
void DecodeEncode(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(decodeEncodeSeconds());
}
BENCHMARK(DecodeEncode)->UseManualTime()->Unit(benchmark::kMillisecond);

void DjpegCjpeg(benchmark::State &state)
{
    // Has to return before the loop, since a skipped benchmark must not go on to measure. Finding
    // djpeg is taken to mean that cjpeg is there too.
    if (QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty()) {
        state.SkipWithError("djpeg and cjpeg (libjpeg-turbo-progs) are not installed");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(djpegCjpegSeconds());
}
BENCHMARK(DjpegCjpeg)->UseManualTime()->Unit(benchmark::kMillisecond);

void FullDecode(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(fullDecodeSeconds());
}
BENCHMARK(FullDecode)->UseManualTime()->Unit(benchmark::kMillisecond);

void Thumbnail512(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(thumbnailSeconds());
}
BENCHMARK(Thumbnail512)->UseManualTime()->Unit(benchmark::kMillisecond);

void ThumbnailProgressive512(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(thumbnailSeconds(true));
}
BENCHMARK(ThumbnailProgressive512)->UseManualTime()->Unit(benchmark::kMillisecond);

void Goals(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<double> ours, theirs, decode, thumb, progressiveThumb;
        // The five measurements take turns within each round, so a slow spell of the machine
        // touches them alike instead of spoiling one side of a ratio. The medians then drop single
        // outliers.
        for (int i = 0; i < 5; ++i) {
            ours.push_back(decodeEncodeSeconds());
            theirs.push_back(djpegCjpegSeconds());
            decode.push_back(fullDecodeSeconds());
            thumb.push_back(thumbnailSeconds());
            progressiveThumb.push_back(thumbnailSeconds(true));
        }
        const double frame = double(kWidth) * kHeight * 4;
        // A ratio of medians: 0.50 s against 0.40 s gives 1.25, just at the limit.
        state.counters["vs_djpeg_cjpeg"] = median(ours) / median(theirs);
        state.counters["thumb_vs_decode"] = median(thumb) / median(decode);
        state.counters["progressive_thumb_vs_decode"] = median(progressiveThumb) / median(decode);
        // The two peak counters come from separate decodes and encodes, so they need not agree to
        // the last digit.
        state.counters["peak_frames"] = double(decodeEncodePeakBytes()) / frame;
        state.counters["peak_MB"] = double(decodeEncodePeakBytes()) / (1024 * 1024);
        state.counters["file_MB"] = double(QFileInfo(photoPath()).size()) / (1024 * 1024);
    }
}
// One iteration is enough, as it already repeats each timing five times.
BENCHMARK(Goals)->Iterations(1)->Unit(benchmark::kSecond);

// Every file of the folder once through our decode and encode, and the JPEG files through
// djpeg | cjpeg; files that cannot be decoded are counted and left out of the times.
void Folder(benchmark::State &state)
{
    const QStringList all = folderFiles(false);
    const QStringList jpegs = folderFiles(true);
    // Without djpeg the folder is still measured; just the two comparison counters are missing.
    const bool haveFloor = !QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty();
    for (auto _ : state) {
        double ours = 0, oursJpeg = 0, floor = 0;
        int decoded = 0, failed = 0, floorCount = 0;
        for (const QString &file : all) {
            const double seconds = decodeEncodeSeconds(file);
            if (seconds < 0) {
                ++failed;
                continue;
            }
            ours += seconds;
            ++decoded;
            // The JPEG share is summed apart, so that the ratio below sets our time for JPEG files
            // against the tools' time for JPEG files.
            if (jpegs.contains(file))
                oursJpeg += seconds;
        }
        for (const QString &file : jpegs) {
            if (!haveFloor)
                break;
            const double seconds = djpegCjpegSeconds(file);
            if (seconds >= 0) {
                floor += seconds;
                ++floorCount;
            }
        }
        // Only our own time is reported as the iteration's time; the djpeg and cjpeg runs appear
        // in the counters alone.
        state.SetIterationTime(ours);
        state.counters["files"] = all.size();
        state.counters["unreadable"] = failed;
        // Divides by the files that worked: 10 files of which 2 are unreadable, done in 4 s, give
        // 500 ms per image. The test avoids a division by zero when none could be decoded.
        state.counters["ms_per_image"] = decoded ? ours * 1000 / decoded : 0;
        if (floorCount > 0) {
            state.counters["djpeg_cjpeg_ms_per_image"] = floor * 1000 / floorCount;
            state.counters["jpeg_vs_djpeg_cjpeg"] = oursJpeg / floor;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A platform chosen by the caller is kept. The variable must be set before QGuiApplication is
    // constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize() has taken the benchmark flags it knows out of argv, so what is left in first
    // place is the folder.
    if (argc > 1) {
        folderArgument() = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
        if (!QFileInfo(folderArgument()).isDir()) {
            std::fprintf(stderr, "%s is no folder\n", argv[1]);
            return 2;
        }
        // Registered at run time because it makes sense only with a folder, and before the
        // benchmarks are run, or it would not be among them.
        benchmark::RegisterBenchmark("Folder", Folder)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    // Generates the photographs up front, so that their making falls into no benchmark's time and
    // no memory peak.
    photoPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
