// Small files whose pictures are large for their decoder, and a large picture of each decoder the
// program uses, as input, in a run and in the main window (DecodePictures.h): a JPEG 2000 of 16
// components, progressive JPEGs of 18000 x 18000 and 13000 x 13000 (4:4:4), PNGs of 16 bits a
// channel (11500 x 11500, with and without transparency) and of 8 bits RGBA (16000 x 16000, about
// a megabyte of zeros), a grey and a CMYK JPEG, a TIFF of 16000 x 16000 RGB in one strip (746 KB
// of deflated zeros, written with libtiff); a 10-bit HEIC of 8000 x 6000 and a HEIC grid, WebP,
// GIF, BMP, PSD, DNG, JPEG 2000, a 16-bit TIFF and a 100-megapixel JPEG. For each it prints what
// the image layer counts for one whole decode (ImageSource::decodeCost) beside what the resident
// memory grew by while it was decoded once (in a program of its own, --cost-child PATH, whose
// allocator maps large blocks apart), then the peak resident memory of the process while the
// picture is made into a thumbnail (512 pixels), the information panel's picture (1024) and a
// preview (the whole picture, as a preview that draws it whole asks it), each on its own, then
// while a run of 8 copies on 8 workers fits them into 1000 pixels; what was refused is named with
// the decoder's reason. Then the main window, each case in a program of its own (WindowCases.h):
// the 16-bit RGBA PNG chosen alone, the same with the information panel and then the preview
// opened, and 100 picture changes over 16 pictures (the hostile ones above and 100-megapixel
// photographs) with the panel and the preview open, and a run started at once after the scan of
// two uncompressed 16000 x 16000 TIFFs while the main window still reads the first
// (RunBesideWindow.h). Then the goals: the window alone at most 1.5 GB, no other figure past
// 2.5 GB, and the run beside the window ends.
//
// Run: build/bin/bench_decodememory [--workers N] [--only TEXT] [--no-window | --window-only |
//                                    --window-case alone|panel-preview|changes|run-beside-window]
// (--only: the pictures whose name holds TEXT, e.g. --only HEIC; the window cases need them all)
// The pictures are made once in $QZ_BENCH_DIR/decode-memory, or in the temporary folder, and
// kept (the 16-bit PNG without transparency is written whole, a minute or so, as are the 10-bit
// HEIC and the JPEG 2000 photograph; the others take seconds). The JPEG 2000 of 16 components
// needs opj_compress (libopenjp2-tools), the CMYK JPEG and the GIF convert (imagemagick), the HEIC
// heif-enc (libheif-examples).

#include "bench/decodememory/DecodePictures.h"
#include "bench/decodememory/RunBesideWindow.h"
#include "bench/decodememory/WindowCases.h"
#include "bench/support/BenchApplication.h"
#include "bench/support/ChildPeak.h"
#include "bench/support/LargePhoto.h"
#include "bench/support/ProcessMemory.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/RunMemory.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/imageio/ImageSource.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace qz;

namespace {

constexpr double kGoalGB = 2.5;
// The main window showing one picture, nothing else open.
constexpr double kWindowAloneGoalGB = 1.5;

struct Figure {
    double peakGB = -1;
    QString refused;
};

// The peak resident size of the process (not its growth: the goal is the process's) while `step`
// runs, after the peak was set back to the present size.
Figure measure(const std::function<QString()> &step)
{
    Figure f;
    if (qz::bench::resetPeakResident() < 0)
        return f;
    f.refused = step();
    f.peakGB = qz::bench::statusKilobytes("VmHWM:") / 1024.0 / 1024.0;
    return f;
}

QString thumbnailOf(const QString &path, int side)
{
    const auto source = ImageSource::createWithFile(path);
    if (!source)
        return QStringLiteral("cannot be read");
    ImageSource::ThumbnailOptions options;
    options.maxPixelSize = side;
    options.createFromImageIfAbsent = true;
    options.withTransform = true;
    return source->createThumbnailAtIndex(0, options).isNull() ? source->errorString() : QString();
}

// What the image layer counts for one whole decode, and what the process's resident memory grew by
// while it decoded the picture once (-1 when it could not be measured), in bytes: measured in a
// program of its own whose allocator maps every large block apart, so that what it keeps for later
// is no part of it.
struct Cost {
    qint64 counted = 0;
    qint64 grew = -1;
};

constexpr char kCostChild[] = "--cost-child";

int costChild(int &argc, char **argv, const QString &path)
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QGuiApplication app(argc, argv);
    const auto source = ImageSource::createWithFile(path);
    if (!source || source->count() < 1)
        return 1;
    const qint64 counted = source->decodeCost(0, 0);
    const qint64 before = qz::bench::resetPeakResident();
    const QImage image = source->createImageAtIndex(0);
    const qint64 grew = image.isNull() || before < 0 ? -1 : (qz::bench::statusKilobytes("VmHWM:") - before) * 1024;
    std::printf("%lld %lld\n", static_cast<long long>(counted), static_cast<long long>(grew));
    return 0;
}

Cost costOf(const QString &path)
{
    Cost cost;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kCostChild), path});
    if (!child.waitForStarted() || !child.waitForFinished(-1))
        return cost;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() == 2) {
        cost.counted = figures.at(0).toLongLong();
        cost.grew = figures.at(1).toLongLong();
    }
    return cost;
}

QString wholeOf(const QString &path)
{
    const auto source = ImageSource::createWithFile(path);
    if (!source)
        return QStringLiteral("cannot be read");
    return source->createImageAtIndex(0).isNull() ? source->errorString() : QString();
}

// A run of 8 copies, fitted into 1000 pixels, with a text mark; what the history says of them
// when they were not written.
QString runOf(const QString &path, const QString &work, int workers)
{
    const QString in = work + QStringLiteral("/in");
    const QString out = work + QStringLiteral("/out");
    QDir(in).removeRecursively();
    QDir(out).removeRecursively();
    QDir().mkpath(in);
    QDir().mkpath(out);
    QVariantList list;
    for (int i = 1; i <= 8; ++i) {
        const QString copy = in + QStringLiteral("/copy%1.%2").arg(i).arg(QFileInfo(path).suffix());
        QFile::link(path, copy);
        list << QVariantMap{{QStringLiteral("path"), copy}};
    }
    DrawWatermarkSettings settings = DrawWatermarkSettings::capture(*QuazelGBSettings::sharedInstance());
    using Key = DrawWatermarkSettings::Key;
    settings.setValue(Key::outputFolder, out);
    settings.setValue(Key::watermarkImages, true);
    settings.setValue(Key::renameExt, QStringLiteral("jpg"));
    settings.setValue(Key::resizingPictures, true);
    settings.setValue(Key::resizeType, 0);
    settings.setValue(Key::resizingWidth, 1000.0);
    settings.setValue(Key::resizingHeight, 1000.0);
    settings.setValue(Key::thumbnails, false);
    settings.setValue(Key::copyCreationDate, false);
    settings.setValue(Key::outputStructure, 0);
    const QVariantMap text{{QStringLiteral("watermarkType_iOS"), 1},
                           {QStringLiteral("string_UTF8TEXT"), QStringLiteral("Quazel")},
                           {QStringLiteral("opacity"), 1.0},
                           {QStringLiteral("location"), 4}};
    const QVariantMap wtk{{QStringLiteral("Name"), QStringLiteral("Bench")}, {QStringLiteral("WatermarkItems"), QVariantList{text}}};
    qz::pipeline::setRunWorkerCount(workers);
    QVariantMap iptc;
    DrawWatermark renderer(settings);
    renderer.workOnCurrentList(list, &iptc, wtk, 1, list.size());
    qz::pipeline::setRunWorkerCount(0);
    const int written = int(QDir(out).entryList(QDir::Files).size());
    return written == 8 ? QString() : QStringLiteral("%1 of 8 written").arg(written);
}

// The window case in a program of its own; its lines are printed once it has ended. The process's
// peak in GB, or -1 when the program did not say it.
double windowCase(const QString &kase, const QString &folder)
{
    return qz::bench::childPeak({QStringLiteral("--window-child"), kase, folder}, qz::bench::kWindowPeakLine, "window");
}

// A folder of the files, named in order: symbolic links, and copies of a file named again (the
// input list takes a file once); empty when it cannot be made.
QString linkFolder(const QString &path, const QStringList &files)
{
    QDir(path).removeRecursively();
    if (!QDir().mkpath(path))
        return QString();
    int n = 0;
    QStringList linked;
    for (const QString &file : files) {
        const QString entry = path + QStringLiteral("/%1-%2").arg(++n, 2, 10, QLatin1Char('0')).arg(QFileInfo(file).fileName());
        const bool again = linked.contains(file);
        if (!(again ? QFile::copy(file, entry) : QFile::link(file, entry)))
            return QString();
        linked << file;
    }
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    qz::pipeline::useOneHeapArena();
    if (argc == 3 && QByteArray(argv[1]) == kCostChild) {
        int childArgc = 1;
        return costChild(childArgc, argv, QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 4 && QByteArray(argv[1]) == "--window-child") {
        int childArgc = 1;
        return qz::bench::runWindowCase(childArgc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    int workers = 8;
    QString only;
    bool pictures = true;
    bool window = true;
    QString onlyCase;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--workers") && i + 1 < argc) {
            workers = std::max(1, std::atoi(argv[++i]));
        } else if (arg == QLatin1String("--only") && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]);
            window = false;
        } else if (arg == QLatin1String("--no-window")) {
            window = false;
        } else if (arg == QLatin1String("--window-only")) {
            pictures = false;
        } else if (arg == QLatin1String("--window-case") && i + 1 < argc) {
            pictures = false;
            onlyCase = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_decodememory [--workers N] [--only TEXT] [--no-window | --window-only | "
                                 "--window-case alone|panel-preview|changes|run-beside-window]\n");
            return 2;
        }
    }
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qz-bench-home-XXXXXX"));
    qz::bench::usePrivateHome(home);
    QApplication app(argc, argv);
    const QString folder = qz::bench::decodePicturesFolder();
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/qz-bench-decode-XXXXXX"));

    double worst = 0;
    bool measured = true;
    QStringList made;
    if (pictures)
        std::printf("%-44s %9s %9s %10s %10s %10s %10s\n", "picture (counted and grown MB; peak GB)", "counted",
                    "grew", "thumbnail", "panel", "preview", "run");
    std::vector<const qz::bench::BenchPicture *> all;
    for (const qz::bench::BenchPicture &picture : qz::bench::hostilePictures())
        all.push_back(&picture);
    for (const qz::bench::BenchPicture &picture : qz::bench::decoderPictures())
        all.push_back(&picture);
    for (const qz::bench::BenchPicture *picture : all) {
        if (!QString::fromLatin1(picture->name).contains(only, Qt::CaseInsensitive))
            continue;
        const QString path = qz::bench::madePicture(*picture, folder);
        if (path.isEmpty()) {
            measured = false;
            continue;
        }
        made << path;
        if (!pictures)
            continue;
        const Cost cost = costOf(path);
        const Figure figures[] = {
            measure([&] { return thumbnailOf(path, 512); }),
            measure([&] { return thumbnailOf(path, 1024); }),
            measure([&] { return wholeOf(path); }),
            measure([&] { return runOf(path, work.path(), workers); }),
        };
        std::printf("%-44s %9.0f %9.0f", picture->name, cost.counted / 1e6, cost.grew / 1e6);
        QStringList refusals;
        for (const Figure &f : figures) {
            std::printf(" %9.2f%s", f.peakGB, f.refused.isEmpty() ? " " : "*");
            worst = std::max(worst, f.peakGB);
            measured = measured && f.peakGB >= 0;
            if (!f.refused.isEmpty() && !refusals.contains(f.refused))
                refusals << f.refused;
        }
        std::printf("\n");
        for (const QString &refusal : std::as_const(refusals))
            std::printf("    * %s\n", qPrintable(refusal));
        std::fflush(stdout);
    }
    double windowAlone = -1;
    bool runBesideEnded = false;
    if (window) {
        const QString deep = folder + QStringLiteral("/rgba16-11500.png");
        const QString photo = folder + QStringLiteral("/large-12000.jpg");
        if (!QFileInfo::exists(photo) && !qz::bench::makeLargePhoto(photo, 12000, 9000))
            std::printf("the 100-megapixel photograph could not be made\n");
        // A photograph first (the preview opens on it), then the others in turn.
        QStringList mixed;
        for (int i = 0; i < 8 && QFileInfo::exists(photo); ++i)
            mixed << photo << made.value(i);
        mixed.removeAll(QString());
        const QString one = linkFolder(work.path() + QStringLiteral("/window-one"), {deep});
        const QString many = linkFolder(work.path() + QStringLiteral("/window-mixed"), mixed);
        struct Case {
            const char *title;
            const char *name;
            QString folder;
        };
        const Case cases[] = {
            {"main window: the 16-bit RGBA PNG alone", "alone", one},
            {"main window: the same, panel and preview opened at once", "panel-preview", one},
            {"main window: 100 changes over the pictures, panel and preview", "changes", many},
            {"main window: a run started at once after the scan beside it", qz::bench::kRunBesideWindowCase,
             qz::bench::runBesideWindowPictures(folder)},
        };
        std::printf("%s pictures for the changes: %lld\n", "main window (each a program of its own);",
                    static_cast<long long>(mixed.size()));
        for (const Case &c : cases) {
            if (!onlyCase.isEmpty() && onlyCase != QLatin1String(c.name))
                continue;
            std::printf("%s\n", c.title);
            std::fflush(stdout);
            const double peak = c.folder.isEmpty() ? -1 : windowCase(QString::fromLatin1(c.name), c.folder);
            std::printf("%-62s %9.2f\n", c.title, peak);
            measured = measured && peak >= 0;
            if (QByteArray(c.name) == "alone")
                windowAlone = peak;
            else if (QByteArray(c.name) == qz::bench::kRunBesideWindowCase)
                runBesideEnded = peak >= 0;   // its goal: it ends
            else
                worst = std::max(worst, peak);
        }
    }
    std::printf("Goals: peak %.2f GB (at most %.1f)", worst, kGoalGB);
    if (window)
        std::printf("; the main window alone %.2f GB (at most %.1f)", windowAlone, kWindowAloneGoalGB);
    if (window && (onlyCase.isEmpty() || onlyCase == QLatin1String(qz::bench::kRunBesideWindowCase)))
        std::printf("; the run beside the window %s", runBesideEnded ? "ended" : "did not end");
    std::printf("%s\n", measured ? "" : ", not every figure measured");
    return measured && worst <= kGoalGB && windowAlone <= kWindowAloneGoalGB ? 0 : 1;
}
