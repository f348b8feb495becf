// A whole batch run over a folder of photographs, the way the application runs one: a text item
// and a logo drawn on every picture, JPEG quality 85, the input's metadata kept. It prints the
// images per second with one worker and with all cores, the peak resident memory of each run, and
// the same figures for libjpeg-turbo's "djpeg | cjpeg -quality 85" over the same files (the floor
// of decoding and encoding alone), then the goals as ratios. The run is measured twice: the
// engine's loop alone, and the application's own start of a run (the main window's controller
// with the progress and information panels attached, offscreen, over its scanned input list),
// which is what users run.
//
// Run: build-bench/bin/bench_pipeline [FOLDER] [--repeat N] [--workers N] [--app] [--baseline] [--fit N]
// (--baseline: baseline JPEG output and floor instead of the default progressive ones)
// (--fit N: every picture is resized to fit N x N; the floor decodes at the smallest DCT scale that
// covers N, "djpeg -scale K/8", and encodes that)
// (--workers N: only the run with N workers, for a profiler; no floor and no goals; with --app
// the application's run, else the engine's loop)
// Without a folder it makes 40 camera-like 24-megapixel JPEGs with EXIF (make-camera-photos.sh,
// which needs imagemagick and libimage-exiftool-perl) in $QZ_BENCH_DIR/pipeline-photos, or in
// the temporary folder, and keeps them for the next run. The floor needs libjpeg-turbo-progs.

#include "bench/support/BenchApplication.h"
#include "bench/support/ProcessMemory.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/RunMemory.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace qz;

namespace {

constexpr int kQuality = 85;
// The run writes progressive JPEG files as its settings do by default; --baseline writes baseline
// ones. The floor encodes the same kind, so the two do the same work.
bool g_progressive = true;
// The box every picture is resized into; 0 keeps the size.
int g_fit = 0;
constexpr int kDefaultCount = 40;

QString defaultFolder()
{
    return qz::bench::keptFolder(QStringLiteral("qz-bench-pipeline"), QStringLiteral("pipeline-photos"));
}

bool makePhotos(const QString &folder, int count)
{
    std::printf("making %d camera-like photographs in %s ...\n", count, qPrintable(folder));
    std::fflush(stdout);
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(QZ_BENCH_PHOTO_SCRIPT), {folder, QString::number(count)});
    return script.waitForFinished(-1) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

QStringList photos(const QString &folder)
{
    QStringList list;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.JPG"),
                                              QStringLiteral("*.JPEG")},
                                             QDir::Files, QDir::Name))
        list << dir.filePath(name);
    return list;
}

// A logo: a translucent rounded plate with a mark and a word, 800 x 260 pixels.
QString makeLogo(const QString &folder)
{
    QImage logo(800, 260, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(20, 30, 60, 150));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 792, 252), 40, 40);
    painter.setBrush(QColor(250, 190, 40, 230));
    painter.drawEllipse(QRectF(40, 40, 180, 180));
    painter.setPen(QColor(255, 255, 255, 235));
    QFont font;
    font.setPixelSize(110);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(250, 0, 540, 260), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Quazel"));
    painter.end();
    const QString path = folder + QStringLiteral("/logo.png");
    logo.save(path, "PNG");
    return path;
}

QVariantMap watermark(const QString &logoPath)
{
    const QVariantMap text{{QStringLiteral("watermarkType_iOS"), 1},
                           {QStringLiteral("string_UTF8TEXT"), QStringLiteral("(c) 2024 Jane Doe, all rights reserved")},
                           {QStringLiteral("opacity"), 0.8},
                           {QStringLiteral("location"), 1}};
    const QVariantMap logo{{QStringLiteral("watermarkType_iOS"), 3},
                           {QStringLiteral("graphicsPath"), logoPath},
                           {QStringLiteral("opacity"), 0.9},
                           {QStringLiteral("location"), 8},
                           {QStringLiteral("locationUnits"), 1}};
    return {{QStringLiteral("Name"), QStringLiteral("Bench")}, {QStringLiteral("WatermarkItems"), QVariantList{text, logo}}};
}

struct Figures {
    double seconds = -1;
    double peakMB = -1;
    int done = 0;
};

// Times one run with the given worker count: its wall time, the growth of the peak resident size
// and the files it left in `out`.
template<typename Run>
Figures measure(const QString &out, int workers, Run run)
{
    qz::pipeline::setRunWorkerCount(workers);
    const qint64 before = qz::bench::resetPeakResident();
    QElapsedTimer timer;
    timer.start();
    run();
    Figures f;
    f.seconds = timer.nsecsElapsed() / 1e9;
    f.peakMB = (qz::bench::statusKilobytes("VmHWM:") - before) / 1024.0;
    f.done = int(QDir(out).entryList(QDir::Files).size());
    qz::pipeline::setRunWorkerCount(0);
    return f;
}

Figures runOnce(const QStringList &files, const QString &work, int workers, const QVariantMap &wtk)
{
    const QString out = work + QStringLiteral("/out-%1").arg(workers);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    DrawWatermarkSettings settings = DrawWatermarkSettings::capture(*QuazelGBSettings::sharedInstance());
    using Key = DrawWatermarkSettings::Key;
    settings.setValue(Key::outputFolder, out);
    settings.setValue(Key::watermarkImages, true);
    settings.setValue(Key::renameExt, QStringLiteral("jpg"));
    settings.setValue(Key::imageQuality, double(kQuality));
    settings.setValue(Key::useJPEGProgressive, g_progressive);
    settings.setValue(Key::savingEmbed, true);
    settings.setValue(Key::resizingPictures, g_fit > 0);
    settings.setValue(Key::resizeType, 0);
    settings.setValue(Key::resizingWidth, double(g_fit));
    settings.setValue(Key::resizingHeight, double(g_fit));
    settings.setValue(Key::thumbnails, false);
    settings.setValue(Key::copyCreationDate, false);
    settings.setValue(Key::outputStructure, 0);
    QVariantList list;
    for (const QString &file : files)
        list << QVariantMap{{QStringLiteral("path"), file}};
    QVariantMap iptc;
    return measure(out, workers, [&] {
        DrawWatermark renderer(settings);
        renderer.workOnCurrentList(list, &iptc, wtk, 1, list.size());
    });
}

// The application as it is after start-up, with the run's settings and the folder scanned into its
// input list.
class Application
{
public:
    Application(const QString &folder, const QVariantMap &wtk)
        : m_application(folder, wtk, [](QuazelGBSettings &s) {
            s.setImageQuality(kQuality);
            s.setUseJPEGProgressive(g_progressive);
            s.setResizingPictures(g_fit > 0);
            if (g_fit > 0) {
                s.setResizeType(0);
                s.setResizingWidth(g_fit);
                s.setResizingHeight(g_fit);
            }
        })
    {
    }

    qsizetype inputs() const { return m_application.inputs(); }

    Figures runOnce(const QString &work, int workers)
    {
        const QString out = work + QStringLiteral("/app-out-%1").arg(workers);
        m_application.useOutputFolder(out);
        return measure(out, workers, [this] { m_application.run(); });
    }

private:
    qz::bench::BenchApplication m_application;
};

// The DCT scale (K of K/8) at which djpeg decodes a picture whose longer side is `longSide` to
// cover the --fit box.
int floorScale(int longSide)
{
    for (int k = 1; k < 8; ++k)
        if (g_fit > 0 && (longSide * k + 7) / 8 >= g_fit)
            return k;
    return 8;
}

// djpeg [-scale K/8] | cjpeg -quality 85 [-progressive] over every file, `parallel` pipelines at a time.
Figures floorOnce(const QStringList &files, const QString &work, int parallel)
{
    const QSize size = QImageReader(files.first()).size();
    const int scale = floorScale(std::max(size.width(), size.height()));
    const QString out = work + QStringLiteral("/floor");
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    Figures f;
    QElapsedTimer timer;
    timer.start();
    struct Pipe {
        std::unique_ptr<QProcess> djpeg, cjpeg;
    };
    std::vector<Pipe> running;
    int next = 0;
    const auto start = [&](int index) {
        Pipe p{std::make_unique<QProcess>(), std::make_unique<QProcess>()};
        p.djpeg->setStandardOutputProcess(p.cjpeg.get());
        p.cjpeg->setStandardOutputFile(out + QStringLiteral("/%1.jpg").arg(index));
        QStringList options{QStringLiteral("-quality"), QString::number(kQuality)};
        if (g_progressive)
            options << QStringLiteral("-progressive");
        p.cjpeg->start(QStringLiteral("cjpeg"), options);
        QStringList decode;
        if (scale < 8)
            decode << QStringLiteral("-scale") << QStringLiteral("%1/8").arg(scale);
        p.djpeg->start(QStringLiteral("djpeg"), decode << files.at(index));
        running.push_back(std::move(p));
    };
    while (next < files.size() || !running.empty()) {
        while (next < files.size() && int(running.size()) < parallel)
            start(next++);
        Pipe &first = running.front();
        first.djpeg->waitForFinished(-1);
        first.cjpeg->waitForFinished(-1);
        if (first.djpeg->exitCode() == 0 && first.cjpeg->exitCode() == 0)
            ++f.done;
        running.erase(running.begin());
    }
    f.seconds = timer.nsecsElapsed() / 1e9;
    return f;
}

Figures best(int repeat, const std::function<Figures()> &once)
{
    Figures chosen;
    for (int i = 0; i < repeat; ++i) {
        const Figures f = once();
        if (chosen.seconds < 0 || f.seconds < chosen.seconds) {
            const double peak = std::max(chosen.peakMB, f.peakMB);
            chosen = f;
            chosen.peakMB = peak;
        }
    }
    return chosen;
}

void print(const char *label, const Figures &f, int images)
{
    std::printf("%-40s %7.2f images/s  %7.1f ms/image  %8.1f s  done %d/%d", label, images / f.seconds,
                f.seconds * 1000 / images, f.seconds, f.done, images);
    if (f.peakMB >= 0)
        std::printf("  peak +%.0f MB", f.peakMB);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // As the application does before its first thread.
    qz::pipeline::useOneHeapArena();
    QString folder;
    int repeat = 1;
    int onlyWorkers = 0;
    bool onlyApp = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--repeat") && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == QLatin1String("--baseline"))
            g_progressive = false;
        else if (arg == QLatin1String("--app"))
            onlyApp = true;
        else if (arg == QLatin1String("--workers") && i + 1 < argc)
            onlyWorkers = std::max(1, std::atoi(argv[++i]));
        else if (arg == QLatin1String("--fit") && i + 1 < argc)
            g_fit = std::max(1, std::atoi(argv[++i]));
        else if (arg.startsWith(QLatin1String("-"))) {
            std::fprintf(stderr, "usage: bench_pipeline [FOLDER] [--repeat N] [--workers N] [--app] [--baseline] [--fit N]\n");
            return 2;
        } else
            folder = QFileInfo(arg).absoluteFilePath();
    }

    // A private home, so that the run reads no one's preferences and writes no one's history.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qz-bench-home-XXXXXX"));
    const QString root = home.path();
    qz::bench::usePrivateHome(home);
    QApplication app(argc, argv);

    if (folder.isEmpty()) {
        folder = defaultFolder();
        if (photos(folder).size() < kDefaultCount && !makePhotos(folder, kDefaultCount)) {
            std::fprintf(stderr, "the photographs could not be made (see above)\n");
            return 1;
        }
    }
    const QStringList files = photos(folder);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no JPEG files in %s\n", qPrintable(folder));
        return 1;
    }
    const int cores = std::max(1, QThread::idealThreadCount());
    const QString logo = makeLogo(root);
    const QVariantMap wtk = watermark(logo);
    std::printf("%d files from %s, %d cores, %s JPEG quality %d, metadata kept, text item and logo%s\n",
                int(files.size()), qPrintable(folder), cores, g_progressive ? "progressive" : "baseline", kQuality,
                g_fit > 0 ? qPrintable(QStringLiteral(", fitted into %1 x %1").arg(g_fit)) : "");

    const int images = int(files.size());
    if (onlyWorkers > 0 && !onlyApp) {
        const Figures f = best(repeat, [&] { return runOnce(files, root, onlyWorkers, wtk); });
        print(qPrintable(QStringLiteral("run, %1 workers").arg(onlyWorkers)), f, images);
        return 0;
    }
    Application application(folder, wtk);
    if (application.inputs() != images) {
        std::fprintf(stderr, "the application's input list has %d of the %d files\n", int(application.inputs()), images);
        return 1;
    }
    if (onlyWorkers > 0) {
        const Figures f = best(repeat, [&] { return application.runOnce(root, onlyWorkers); });
        print(qPrintable(QStringLiteral("application's run, %1 workers").arg(onlyWorkers)), f, images);
        return 0;
    }
    const Figures one = best(repeat, [&] { return runOnce(files, root, 1, wtk); });
    print("run, 1 worker", one, images);
    const Figures all = best(repeat, [&] { return runOnce(files, root, cores, wtk); });
    print(qPrintable(QStringLiteral("run, %1 workers").arg(cores)), all, images);
    const Figures appOne = best(repeat, [&] { return application.runOnce(root, 1); });
    print("application's run, 1 worker", appOne, images);
    const Figures appAll = best(repeat, [&] { return application.runOnce(root, cores); });
    print(qPrintable(QStringLiteral("application's run, %1 workers").arg(cores)), appAll, images);

    const bool haveFloor = !QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("cjpeg")).isEmpty();
    if (!haveFloor) {
        std::printf("djpeg | cjpeg: missing, install the Debian package libjpeg-turbo-progs\n");
        return 0;
    }
    const Figures floor1 = best(repeat, [&] { return floorOnce(files, root, 1); });
    print(g_progressive ? "djpeg | cjpeg -progressive, 1 at a time" : "djpeg | cjpeg, 1 at a time", floor1, images);
    const Figures floorN = best(repeat, [&] { return floorOnce(files, root, cores); });
    print(qPrintable(QStringLiteral("djpeg | cjpeg%1, %2 at a time")
                         .arg(g_progressive ? QStringLiteral(" -progressive") : QString())
                         .arg(cores)),
          floorN, images);

    const double frameMB = 6000.0 * 4000 * 4 / (1024 * 1024);
    std::printf("Goals: 1 worker / floor time per image %.2f (at most 1.3); %d workers / 1 worker rate %.2f "
                "(at least %.1f on 8 cores); peak %.2f decoded 24-megapixel frames per worker with %d workers "
                "(at most 2), %.2f with 1; application's run on %d cores / floor %d at a time %.2f (at most 0.8), "
                "on 1 / floor 1 at a time %.2f; application's run / engine's loop on %d cores %.2f\n",
                one.seconds / floor1.seconds, cores, one.seconds / all.seconds, 6.5, all.peakMB / frameMB / cores,
                cores, one.peakMB / frameMB, cores, cores, appAll.seconds / floorN.seconds,
                appOne.seconds / floor1.seconds, cores, appAll.seconds / all.seconds);
    return 0;
}
