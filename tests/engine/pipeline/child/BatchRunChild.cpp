// A batch run in a process of its own, for the tests that kill a run or give it a small disk:
//
//     qz_batch_run_child WORKERS OUTPUT-FOLDER INPUT...
//
// It runs a text watermark over the inputs into the folder (JPEG, the inputs' names) with the
// given number of workers, then prints the run's account: "counts\t<counts>" and one
// "<outcome>\t<path>\t<reason>" line per input not plainly written. Exit status 0 when the run
// reached the end of its list, 1 when it stopped, 2 for wrong arguments.
//
//     qz_batch_run_child --leftover-drawing
//
// ends while the worker of an ended run (kept by the run's workers) is still drawing text, as a
// program does whose run stopped at a failed write: the exit is clean.

#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <QVariantList>
#include <QVariantMap>

#include <cstdio>
#include <memory>

using namespace qz;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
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
    bool numeric = false;
    const int workers = arguments.value(0).toInt(&numeric);
    if (arguments.size() < 3 || !numeric || workers < 1) {
        std::fprintf(stderr, "usage: qz_batch_run_child WORKERS OUTPUT-FOLDER INPUT...\n");
        return 2;
    }

    using Key = DrawWatermarkSettings::Key;
    QuazelGBSettings::sharedInstance()->setImageFormat(QStringLiteral("JPEG"));
    DrawWatermarkSettings settings = DrawWatermarkSettings::capture(*QuazelGBSettings::sharedInstance());
    settings.setValue(Key::outputFolder, arguments.at(1));
    settings.setValue(Key::watermarkImages, true);
    settings.setValue(Key::renameExt, QStringLiteral("jpg"));
    settings.setValue(Key::resizingPictures, false);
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
    DrawWatermark renderer(settings);
    QVariantMap iptc;
    const bool finished = renderer.workOnCurrentList(list, &iptc, watermark, 1, list.size());

    std::printf("counts\t%s\n", qPrintable(renderer.account.countsText(list.size())));
    for (const RunAccount::Entry &entry : renderer.account.problems())
        std::printf("%s\t%s\t%s\n", qPrintable(RunAccount::outcomeText(entry.outcome)), qPrintable(entry.path),
                    qPrintable(entry.reason));
    return finished ? 0 : 1;
}
