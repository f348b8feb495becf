// A batch run in a process of its own, for the tests that kill a run or give it a small disk:
//
//     qz_batch_run_child [--fit SIDE] [--budget BYTES] [--hold-first MS] [--memory]
//                        [--window-first PICTURE] WORKERS OUTPUT-FOLDER INPUT...
//
// It runs a text watermark over the inputs into the folder (JPEG, the inputs' names) with the
// given number of workers, then prints the run's account: "counts\t<counts>" and one
// "<outcome>\t<path>\t<reason>" line per input not plainly written. Exit status 0 when the run
// reached the end of its list, 1 when it stopped, 2 for wrong arguments. The heap is set up as the
// application's main() sets it up. --fit resizes the outputs into SIDE x SIDE pixels; --budget
// sets the limit of the decode budget; --hold-first keeps the first record's worker that long
// before it starts, so the others are worked on ahead of their turn; --window-first has the first
// record's worker, before it starts, decode PICTURE whole as a window's picture (its bytes in the
// windows' share of the budget, given back once it is decoded), as a preview does beside a run;
// --memory warms the run up on
// a small picture first, then prints "budget peak\t<bytes>", the most the decode budget held,
// and "resident growth\t<bytes>", how far the process's resident memory rose above what it
// was before the run.
//
//     qz_batch_run_child --leftover-drawing
//
// ends while the worker of an ended run (kept by the run's workers) is still drawing text, as a
// program does whose run stopped at a failed write: the exit is clean.

#include "tests/support/ResidentMemory.h"

#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/RunMemory.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/pipeline/WindowDecodeLease.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/imageio/ImageSource.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QVariantList>
#include <QVariantMap>

#include <cstdio>
#include <memory>

using namespace qz;

namespace {

struct Options {
    int fit = 0;
    qint64 budget = 0;
    int holdFirstMs = 0;
    bool memory = false;
    QString windowFirst;
};

// The leading options, taken off the arguments; false for one not known or without its value.
bool takeOptions(QStringList &arguments, Options &options)
{
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--memory")) {
            options.memory = true;
            continue;
        }
        if (option == QLatin1String("--window-first")) {
            if (arguments.isEmpty())
                return false;
            options.windowFirst = arguments.takeFirst();
            continue;
        }
        bool numeric = false;
        const qint64 value = arguments.isEmpty() ? 0 : arguments.takeFirst().toLongLong(&numeric);
        if (!numeric || value < 0)
            return false;
        if (option == QLatin1String("--fit"))
            options.fit = int(value);
        else if (option == QLatin1String("--budget"))
            options.budget = value;
        else if (option == QLatin1String("--hold-first"))
            options.holdFirstMs = int(value);
        else
            return false;
    }
    return true;
}

// The picture decoded whole as a window's: its file's bytes admitted before it is read, raised to
// the picture's, given back once it is decoded.
void decodeAsWindow(const QString &path)
{
    WindowDecodeLease lease = WindowDecodeLease::admitFile(QFileInfo(path).size(), nullptr);
    const auto source = ImageSource::createWithFile(path);
    if (!lease || !source || source->count() < 1
        || !lease.raise(source->dataSize() + source->decodeCost(0, 0), nullptr)
        || source->createImageAtIndex(0).isNull())
        std::fprintf(stderr, "the window's picture %s could not be decoded\n", qPrintable(path));
}

} // namespace

int main(int argc, char **argv)
{
    qz::pipeline::useOneHeapArena();
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--leftover-drawing")}) {
        auto pool = std::make_unique<QThreadPool>();
        pool->start([] {
            QThread::msleep(300);
            QImage picture(200, 50, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Quazel 2024"));
        });
        qz::pipeline::keepLeftoverWorkers(std::move(pool));
        std::printf("ended with %d pool busy\n", qz::pipeline::leftoverWorkersBusy());
        std::fflush(stdout);
        return 0;
    }
    Options options;
    bool numeric = false;
    const bool optionsRead = takeOptions(arguments, options);
    const int workers = arguments.value(0).toInt(&numeric);
    if (!optionsRead || arguments.size() < 3 || !numeric || workers < 1) {
        std::fprintf(stderr, "usage: qz_batch_run_child [--fit SIDE] [--budget BYTES] [--hold-first MS] [--memory] "
                             "[--window-first PICTURE] WORKERS OUTPUT-FOLDER INPUT...\n");
        return 2;
    }

    using Key = DrawWatermarkSettings::Key;
    QuazelGBSettings::sharedInstance()->setImageFormat(QStringLiteral("JPEG"));
    DrawWatermarkSettings settings = DrawWatermarkSettings::capture(*QuazelGBSettings::sharedInstance());
    settings.setValue(Key::outputFolder, arguments.at(1));
    settings.setValue(Key::watermarkImages, true);
    settings.setValue(Key::renameExt, QStringLiteral("jpg"));
    settings.setValue(Key::resizingPictures, options.fit > 0);
    settings.setValue(Key::resizeType, 0);
    settings.setValue(Key::resizingWidth, double(options.fit));
    settings.setValue(Key::resizingHeight, double(options.fit));
    settings.setValue(Key::thumbnails, false);
    settings.setValue(Key::copyCreationDate, false);
    settings.setValue(Key::sepiaSave, false);
    settings.setValue(Key::greyScaleSave, false);
    settings.setValue(Key::outputStructure, 0);

    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), 1},
                           {QStringLiteral("string_UTF8TEXT"), QStringLiteral("Quazel 2024")},
                           {QStringLiteral("opacity"), 1.0},
                           {QStringLiteral("location"), 4}};
    const QVariantMap watermark{{QStringLiteral("Name"), QStringLiteral("Stamp")},
                                {QStringLiteral("WatermarkItems"), QVariantList{item}}};
    QVariantList list;
    for (const QString &input : arguments.mid(2))
        list << QVariantMap{{QStringLiteral("path"), input}};

    qz::pipeline::setRunWorkerCount(workers);
    if (options.memory) {
        // What a first run sets up for good (fonts, the workers' stacks) is not the run's images.
        QTemporaryDir warmUp;
        QImage small(64, 64, QImage::Format_RGB32);
        small.fill(Qt::gray);
        const QString smallPath = warmUp.filePath(QStringLiteral("small.png"));
        DrawWatermarkSettings warmSettings = settings;
        warmSettings.setValue(Key::outputFolder, warmUp.path());
        if (!small.save(smallPath)) {
            std::fprintf(stderr, "the warm-up picture cannot be written\n");
            return 2;
        }
        DrawWatermark warm(warmSettings);
        QVariantMap warmIptc;
        static_cast<void>(warm.workOnCurrentList(QVariantList{QVariantMap{{QStringLiteral("path"), smallPath}}},
                                                 &warmIptc, watermark, 1, 1));
    }
    if (options.budget > 0)
        DecodeBudget::shared().setLimit(options.budget);
    DecodeBudget::shared().resetPeak();
    if (options.holdFirstMs > 0 || !options.windowFirst.isEmpty())
        qz::pipeline::setRunWorkerHook([ms = options.holdFirstMs, window = options.windowFirst](qint64 counter) {
            if (counter != 1)
                return;
            if (!window.isEmpty())
                decodeAsWindow(window);
            QThread::msleep(ulong(ms));
        });
    const bool reset = qz::test::resetPeakResidentSize();
    const qint64 before = qz::test::statusKiB("VmRSS");
    DrawWatermark renderer(settings);
    QVariantMap iptc;
    const bool finished = renderer.workOnCurrentList(list, &iptc, watermark, 1, list.size());
    const qint64 peak = qz::test::statusKiB("VmHWM");
    qz::pipeline::setRunWorkerHook({});
    if (options.memory) {
        if (!reset || before < 0 || peak < 0) {
            std::fprintf(stderr, "the resident memory cannot be measured\n");
            return 2;
        }
        std::printf("budget peak\t%lld\n", static_cast<long long>(DecodeBudget::shared().peakHeld()));
        std::printf("resident growth\t%lld\n", static_cast<long long>((peak - before) * 1024));
    }

    std::printf("counts\t%s\n", qPrintable(renderer.account.countsText(list.size())));
    for (const RunAccount::Entry &entry : renderer.account.problems())
        std::printf("%s\t%s\t%s\n", qPrintable(RunAccount::outcomeText(entry.outcome)), qPrintable(entry.path),
                    qPrintable(entry.reason));
    return finished ? 0 : 1;
}
