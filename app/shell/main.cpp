#include "app/editors/LightTableEditors.h"
#include "app/lighttable/LTWindowController.h"
#include "app/lighttable/LTWindowHooks.h"
#include "app/online/DropboxServices.h"
#include "app/online/OnlineServicesWindow.h"
#include "app/scripting/InstallScripting.h"
#include "app/shell/ApplicationEnd.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "app/desktop/ArgumentCopy.h"
#include "app/desktop/SingleInstance.h"
#include "app/shell/qzProcessSupportMenus.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/RunMemory.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "platform/core/LogSink.h"

#include <cstdio>

using namespace qz;

namespace {
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
int runApplication(int argc, char *argv[])
{
    // First of all: an address among the arguments (a login's callback) leaves the command line
    // that other users can read; Qt reads the copy.
    qz::shell::ArgumentCopy arguments(argc, argv);
    if (!hasDisplay()) {
        std::fputs("Quazel Pro needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n", stderr);
        return 1;
    }
    // Before any thread exists: batch runs reuse the heap's pages from image to image.
    qz::pipeline::useOneHeapArena();
    qz::installLogSink();
    qz::shell::ImageWatermarkApp app(arguments.argc(), arguments.argv());
    // The hidden-text codec is linked into the application only; the engine reaches it through this.
    qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
    // The Dropbox session made at launch is the online services' one, with its browser login.
    qz::online::registerDropboxServices();
    // Scripting lives in a library above the shell: the scripting object and the Scripts menu.
    qz::shell::installScripting(app);
    const QStringList uris = qz::shell::SingleInstance::urisFromArguments(app.arguments().mid(1));

    qz::shell::SingleInstance instance;
    const qz::shell::SingleInstance::Claim claim = instance.claim();
    switch (claim) {
    case qz::shell::SingleInstance::Claim::AnotherIsRunning:
        return instance.forward(uris) ? 0 : 1;
    case qz::shell::SingleInstance::Claim::Owned:
    case qz::shell::SingleInstance::Claim::NoBus:
        break;
    }

    app.loadMainInterface();
    // The light-table windows take their backgrounds from the main window's inputs or the built-in
    // templates, and refresh the main window's preview.
    qz::lighttable::setLTWindowHooks({
        [&app] {
            const qz::shell::MainViewController *controller = app.mvCtrl();
            return controller ? controller->tableRecords() : QList<QVariantMap>();
        },
        [&app] {
            if (qz::shell::MainViewController *controller = app.mvCtrl())
                controller->wmkChangedUpdatePreview();
        },
        [] {
            QList<QVariantMap> records;
            for (const QVariant &record : qz::shell::qzProcessSupportMenus::getTemplateImageList())
                records.append(record.toMap());
            return records;
        },
    });
    // Alt with New Watermark, or with the library's edit of a watermark without a kind, opens one.
    qz::editors::LightTableEditors::setMaker([] { return new qz::lighttable::LTWindowController; });
    // The online services live in a library above the shell, so their window's command is added here.
    if (MainWindow *window = app.mvCtrl() ? app.mvCtrl()->mainWin() : nullptr)
        qz::online::OnlineServicesWindow::addCommandTo(window->windowMenu(), window);
    QObject::connect(&instance, &qz::shell::SingleInstance::openRequested, &app, &qz::shell::ImageWatermarkApp::openUris);
    QObject::connect(&instance, &qz::shell::SingleInstance::activateRequested, &app,
                     &qz::shell::ImageWatermarkApp::activate);
    // Scripting is served by the copy that owns the bus name.
    if (claim == qz::shell::SingleInstance::Claim::Owned)
        app.startScripting();
    app.finishLaunching();
    app.openUris(uris);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    const int code = runApplication(argc, argv);
    // A picture whose decoder cannot be given up (a window's, or an image of a run the quit
    // cancelled) may still be decoded on a worker: the process ends without waiting for it.
    return qz::shell::ApplicationEnd::leave(code);
}
