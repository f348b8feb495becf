/*
 * Drives the application's windows from a benchmark program, without anyone at the screen.
 * setUpSessionApplication() comes first, since the other steps work on the controllers and the
 * library it loads. Choosing the watermark and giving the input folder then act through the
 * application's own objects. Each wait goes through turnUntil(), which keeps the event loop
 * turning on the calling thread so that scans and picture loads can report back. Failures come
 * back as false.
 */
#include "bench/support/SessionSupport.h"

#include "app/metadata/BackgroundLoad.h"
#include "app/shell/ApplicationEnd.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkListController.h"
#include "platform/plist/PreferenceStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace qz::bench {

namespace {

const QString kWatermarkName = QStringLiteral("Sample Copyright");

} // namespace

ui::AlertAnswer PrintedAlerts::runAlert(const ui::AlertRequest &request)
{
    // Flushed at once, so that the line is out even if the program later hangs or is killed.
    std::printf("alert: %s | %s\n", qPrintable(request.message), qPrintable(request.informativeText));
    std::fflush(stdout);
    return request.defaultButton;
}

std::unique_ptr<ui::AlertPresenter> setUpSessionApplication(shell::ImageWatermarkApp &app)
{
    // The printing presenter goes in before the interface loads, so an alert raised during the
    // start is answered too. The caller owns the returned presenter; dropping the result destroys
    // it.
    std::unique_ptr<ui::AlertPresenter> own = ui::setAlerts(std::make_unique<PrintedAlerts>());
    setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
    PreferenceStore &defaults = PreferenceStore::application();
    defaults.setValue(shell::MainViewController::disclaimerKey(), qint64(10));
    static_cast<void>(defaults.synchronize());   // a fresh home: without it the disclaimer only asks
    app.loadMainInterface();
    app.finishLaunching();
    return own;
}

void useSessionSettings()
{
    QuazelGBSettings *s = QuazelGBSettings::sharedInstance();
    s->setImageQuality(85);
    s->setResizingPictures(false);
    s->setAutoOpenProgress(true);
    s->setWatermarkImages(true);
    s->setThumbnails(false);
    s->setAutoProcess(false);
    s->setResetInput(0);
    s->setFilterFilesOn(false);
    s->setOutputStructure(0);
    s->setRenameExt(QStringLiteral("jpg"));
}

bool turnUntil(const std::function<bool()> &condition, int limitMs)
{
    // The condition is tested before the deadline, so one that already holds answers true even
    // with a limit of 0. The limit is looked at only between passes: a slow event handler can
    // overrun it.
    const QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() returns as soon as no event is waiting; the short sleep keeps the loop
        // from taking a whole core.
        QThread::msleep(5);
    }
    return true;
}

bool settled(shell::MainViewController &controller)
{
    // Any load seen restarts the clock, so true needs more than 300 ms in which no pass saw one.
    // This bridges the gap between one load ending and the next starting, and makes even an idle
    // window cost that long.
    QElapsedTimer quiet;
    quiet.start();
    return turnUntil([&] {
        if (controller.isLoadingPictures() || BackgroundLoad::pool().activeThreadCount() > 0)
            quiet.restart();
        return quiet.elapsed() > 300;
    });
}

bool chooseSessionWatermark()
{
    WatermarkListController *list = ApplicationObjects::myWatermarksArrayCtrl();
    if (!list)
        return false;
    const QVariantList arranged = list->arrangedObjects();
    // The position in the arranged list is the index selected, and the first of several equal
    // names wins.
    for (qsizetype i = 0; i < arranged.size(); ++i) {
        if (arranged.at(i).toMap().value(kWmkDocName).toString() == kWatermarkName)
            return list->setSelectionIndexes({i});
    }
    std::printf("no watermark named \"%s\" in the library\n", qPrintable(kWatermarkName));
    return false;
}

bool setInput(shell::ImageWatermarkApp &app, const QString &folder)
{
    shell::MainViewController &controller = *app.mvCtrl();
    // Counted before the folder is opened, as the table is complete when it has as many records. A
    // file that the table does not list keeps the two numbers apart until the time limit, and the
    // answer is then false.
    const qsizetype files = filesIn(folder);
    app.openFiles({folder});
    return turnUntil([&] {
        return controller.tableRecords().size() == files && controller.isScanIdle() && !controller.isScanning();
    }) && settled(controller);
}

int endAsMainEnds(int code)
{
    return shell::ApplicationEnd::leave(code);
}

int filesIn(const QString &folder)
{
    // Hidden files are not counted, and a folder that does not exist gives 0.
    return int(QDir(folder).entryList(QDir::Files).size());
}

} // namespace qz::bench
