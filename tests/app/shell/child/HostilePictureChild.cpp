// A picture set as input in the application, as a user would: scanned into the input list, shown
// in the main window with the information panel and the preview open, then watermarked by a run
// into an output folder.
//
//     qz_hostile_picture_child [--address-space BYTES] WARM-UP-PICTURE PICTURE OUTPUT-FOLDER
//
// The application is set up as main() sets it up, with the sample watermark chosen. The warm-up
// picture goes through all of it first (what a first picture sets up for good, fonts, workers and
// windows, is not the picture's); then the picture does, and the program prints what it came to:
// "window\tsettled", "counts\t<the run's counts>" and one "<outcome>\t<path>\t<reason>" line per
// input not plainly written, "budget peak\t<bytes>" (the most the decode budget held for it) and
// "resident growth\t<bytes>" (how far the resident memory rose above what it was before it).
// --address-space limits the process's address space to that many bytes more than it took at
// its start (not under AddressSanitizer, whose shadow memory takes terabytes of it). Exit status 0
// when all of it was done, 1 when a step did not end, 2 for wrong arguments.

#include "tests/support/ResidentMemory.h"

#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/RunAccount.h"
#include "engine/pipeline/RunMemory.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkListController.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/ui/UserInteraction.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

using namespace qz;

namespace {

constexpr int kStepLimitMs = 240000;

// Alerts are answered with their default button and printed.
class PrintedAlerts final : public ui::AlertPresenter
{
public:
    ui::AlertAnswer runAlert(const ui::AlertRequest &request) override
    {
        std::printf("alert\t%s\t%s\n", qPrintable(request.message), qPrintable(request.informativeText));
        std::fflush(stdout);
        return request.defaultButton;
    }
    void beep() override {}
};

bool turnUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(kStepLimitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

bool chooseSampleWatermark()
{
    WatermarkListController *list = ApplicationObjects::myWatermarksArrayCtrl();
    const QVariantList arranged = list ? list->arrangedObjects() : QVariantList();
    for (qsizetype i = 0; i < arranged.size(); ++i) {
        if (arranged.at(i).toMap().value(kWmkDocName).toString() == QLatin1String("Sample Copyright"))
            return list->setSelectionIndexes({i});
    }
    std::printf("no watermark named \"Sample Copyright\" in the library\n");
    return false;
}

// Sets the picture as input, shows it in the main window with the panel and the preview, and
// runs it; false when a step did not end.
bool workOn(shell::MainViewController &controller, const QString &picture)
{
    const QString path = QFileInfo(picture).absoluteFilePath();
    const auto listed = [&] {
        for (qsizetype i = 0; i < controller.tableRecords().size(); ++i) {
            if (controller.tableRecords().at(i).value(QStringLiteral("path")).toString() == path)
                return i;
        }
        return qsizetype(-1);
    };
    controller.openFiles({path});
    if (!turnUntil([&] { return listed() >= 0 && controller.isScanIdle() && !controller.isScanning(); })) {
        std::printf("the scan did not list %s\n", qPrintable(path));
        return false;
    }
    for (qsizetype turns = 0; controller.currentImagePath() != path && turns <= controller.tableRecords().size(); ++turns)
        controller.nextImputImage();
    const ImageInfoPanel *panel = ImageInfoPanel::ImageInfoPanelShared();
    const bool shown = turnUntil([&] {
        return controller.currentImagePath() == path && panel && panel->path() == path && !panel->fileLoading()
            && !panel->thumbnailLoading() && !controller.isLoadingPictures() && !BackgroundLoad::anyRunning();
    });
    if (!shown) {
        std::printf("the main window did not show %s\n", qPrintable(path));
        return false;
    }
    const qsizetype record = listed() + 1;
    controller.startProcessingFrom(record, record);
    return turnUntil([&] { return !controller.isProcessing(); });
}

bool limitAddressSpace(qint64 extra)
{
#if defined(__SANITIZE_ADDRESS__)
    Q_UNUSED(extra)
    return true;
#else
    const qint64 size = test::statusKiB("VmSize");
    if (size < 0)
        return false;
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = rlim_t(size * 1024 + extra);
    return setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    pipeline::useOneHeapArena();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    qint64 addressSpace = 0;
    if (arguments.value(0) == QLatin1String("--address-space")) {
        addressSpace = arguments.value(1).toLongLong();
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 3 || addressSpace < 0) {
        std::fprintf(stderr, "usage: qz_hostile_picture_child [--address-space BYTES] WARM-UP-PICTURE PICTURE "
                             "OUTPUT-FOLDER\n");
        return 2;
    }
    bool done = false;
    {
        shell::ImageWatermarkApp app(argc, argv);
        const std::unique_ptr<ui::AlertPresenter> alerts = ui::setAlerts(std::make_unique<PrintedAlerts>());
        setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
        PreferenceStore &defaults = PreferenceStore::application();
        defaults.setValue(shell::MainViewController::disclaimerKey(), qint64(10));
        static_cast<void>(defaults.synchronize());
        app.loadMainInterface();
        app.finishLaunching();
        QTimer::singleShot(0, &app, [&] {
            const auto end = [&app] { app.quit(); };
            if (!turnUntil([&] { return app.didFinishLaunching(); }) || !app.mvCtrl() || !chooseSampleWatermark())
                return end();
            shell::MainViewController &controller = *app.mvCtrl();
            QuazelGBSettings *s = QuazelGBSettings::sharedInstance();
            s->setOutputFolder(arguments.at(2));
            s->setWatermarkImages(true);
            s->setResizingPictures(false);
            s->setThumbnails(false);
            s->setAutoProcess(false);
            s->setFilterFilesOn(false);
            s->setOutputStructure(0);
            s->setRenameExt(QStringLiteral("jpg"));
            controller.getInfoAction();
            controller.previewWatermark();
            if (addressSpace > 0 && !limitAddressSpace(addressSpace)) {
                std::printf("the address space cannot be limited\n");
                return end();
            }
            if (!workOn(controller, arguments.at(0)))
                return end();
            if (!test::resetPeakResidentSize()) {
                std::printf("the resident memory cannot be measured\n");
                return end();
            }
            const qint64 before = test::statusKiB("VmRSS");
            DecodeBudget::shared().resetPeak();
            if (!workOn(controller, arguments.at(1)))
                return end();
            std::printf("window\tsettled\n");
            const qint64 peak = test::statusKiB("VmHWM");
            const RunAccount &account = controller.lastRunAccount();
            std::printf("counts\t%s\n", qPrintable(account.countsText(controller.lastRunInputs())));
            for (const RunAccount::Entry &entry : account.problems())
                std::printf("%s\t%s\t%s\n", qPrintable(RunAccount::outcomeText(entry.outcome)), qPrintable(entry.path),
                            qPrintable(entry.reason));
            std::printf("budget peak\t%lld\n", static_cast<long long>(DecodeBudget::shared().peakHeld()));
            std::printf("resident growth\t%lld\n", static_cast<long long>((peak - before) * 1024));
            done = true;
            end();
        });
        app.exec();
    }
    std::fflush(stdout);
    return done ? 0 : 1;
}
