#pragma once

// What the benchmarks that drive the application's windows share: the application object set up
// as main() sets it up (offscreen, alerts printed and given their default button, the hidden-text
// codec installed, no disclaimer), turning its event loop until a condition holds, waiting until
// no window loads a picture, and choosing a watermark of the library.

#include "app/metadata/BackgroundLoad.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkListController.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

namespace qz::bench {

// The longest any step may take before a benchmark gives up on it.
inline constexpr int kStepLimitMs = 600000;

// Nobody answers alerts in a benchmark: each is printed and given its default button.
class PrintedAlerts final : public ui::AlertPresenter
{
public:
    ui::AlertAnswer runAlert(const ui::AlertRequest &request) override
    {
        std::printf("alert: %s | %s\n", qPrintable(request.message), qPrintable(request.informativeText));
        std::fflush(stdout);
        return request.defaultButton;
    }
    void beep() override {}
};

// The application object's start as main() has it, for a program whose windows a benchmark drives.
inline void launchApplication(shell::ImageWatermarkApp &app)
{
    ui::setAlerts(std::make_unique<PrintedAlerts>());
    setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
    PreferenceStore &defaults = PreferenceStore::application();
    defaults.setValue(shell::MainViewController::disclaimerKey(), qint64(10));
    static_cast<void>(defaults.synchronize());   // a fresh home: without it the disclaimer only asks
    app.loadMainInterface();
    app.finishLaunching();
}

// Turns the event loop until the condition holds; false when the step's time ran out.
inline bool turnUntil(const std::function<bool()> &condition, int limitMs = kStepLimitMs)
{
    const QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// No picture of the main window is being loaded, nor any other window's, for a little while.
inline bool settled(shell::MainViewController &controller)
{
    QElapsedTimer quiet;
    quiet.start();
    return turnUntil([&] {
        if (controller.isLoadingPictures() || BackgroundLoad::pool().activeThreadCount() > 0)
            quiet.restart();
        return quiet.elapsed() > 300;
    });
}

// Selects the library's watermark of that name; false (printed) when there is none.
inline bool chooseWatermark(const QString &name)
{
    WatermarkListController *list = ApplicationObjects::myWatermarksArrayCtrl();
    if (!list)
        return false;
    const QVariantList arranged = list->arrangedObjects();
    for (qsizetype i = 0; i < arranged.size(); ++i) {
        if (arranged.at(i).toMap().value(kWmkDocName).toString() == name)
            return list->setSelectionIndexes({i});
    }
    std::printf("no watermark named \"%s\" in the library\n", qPrintable(name));
    return false;
}

} // namespace qz::bench
