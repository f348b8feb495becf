/*
 * Wraps the construction of both scripting parts in two lambdas, so that nothing is created here:
 * each object comes into being when the application calls its maker with a controller, and the
 * caller owns it.
 */
#include "app/scripting/InstallScripting.h"

#include "app/scripting/ImageWatermarkAppScripts.h"
#include "app/scripting/ScriptingDBusObject.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"

#include <QDBusConnection>

namespace qz::shell {

void installScripting(ImageWatermarkApp &app)
{
    ImageWatermarkApp::ScriptingMakers makers;
    makers.server = [](MainViewController *controller) -> std::unique_ptr<QObject> {
        auto scripting = std::make_unique<ScriptingDBusObject>(controller);
        // A failed registration answers null and destroys the unregistered object on the way out,
        // so a non-null result means that registerOn succeeded.
        if (!scripting->registerOn(QDBusConnection::sessionBus()))
            return nullptr;
        return scripting;
    };
    makers.scriptMenu = [](MainViewController *controller, std::function<void()> activate) -> std::unique_ptr<QObject> {
        MainWindow *window = controller->mainWin();
        auto scripts = std::make_unique<ImageWatermarkAppScripts>(window->menuBar(), window, controller);
        scripts->setActivate(std::move(activate));
        scripts->makeScriptMenu();
        return scripts;
    };
    app.setScriptingMakers(std::move(makers));
}

} // namespace qz::shell
