#include "app/shell/ScriptCommand.h"

#include "app/shell/MainViewController.h"
#include "app/shell/ScriptingTable.h"
#include "app/shell/ShellLog.h"
#include "app/shell/exportCommand.h"

#include <QCoreApplication>

namespace qz::shell {

ScriptCommand::ScriptCommand(MainViewController *controller, QString directParameter)
    : m_controller(controller)
    , m_directParameter(std::move(directParameter))
{
}

MainViewController *ScriptCommand::controller() const
{
    return m_controller.data();
}

namespace {

// Stands for a command whose text passes the scripting bound: it fails with that reason and does
// nothing else.
class refusedTextCommand : public ScriptCommand
{
public:
    using ScriptCommand::ScriptCommand;
    std::optional<int> performDefaultImplementation() override
    {
        setScriptErrorString(QCoreApplication::translate("ScriptCommand", "The text is longer than %1 characters.")
                                 .arg(scripting::kMaxTextLength));
        return std::nullopt;
    }
};

} // namespace

std::unique_ptr<ScriptCommand> ScriptCommand::make(const QString &className, MainViewController *controller,
                                                   const QString &directParameter)
{
    if (directParameter.size() > scripting::kMaxTextLength)
        return std::make_unique<refusedTextCommand>(controller, QString());
    if (className == QLatin1String("startProcessingCommand"))
        return std::make_unique<startProcessingCommand>(controller, directParameter);
    if (className == QLatin1String("setStatusCommand"))
        return std::make_unique<setStatusCommand>(controller, directParameter);
    if (className == QLatin1String("clearInputCommand"))
        return std::make_unique<clearInputCommand>(controller, directParameter);
    if (className == QLatin1String("rescanInputCommand"))
        return std::make_unique<rescanInputCommand>(controller, directParameter);
    if (className == QLatin1String("showPreviewCommand"))
        return std::make_unique<showPreviewCommand>(controller, directParameter);
    if (className == QLatin1String("exportCommand"))
        return std::make_unique<exportCommand>(controller, directParameter);
    return nullptr;
}

std::optional<int> startProcessingCommand::performDefaultImplementation()
{
    MainViewController *mainCtrl = controller();
    if (!mainCtrl) {
        QZ_LOG(lcShell) << QStringLiteral("startProcessing: no main window");
        return 0;
    }
    if (!directParameter().isEmpty())
        mainCtrl->setResultsString(directParameter());
    // A run keeps the event loop busy until it ends: the script has its answer first. A second
    // start while one runs is refused by the main window's run guard.
    QMetaObject::invokeMethod(mainCtrl, [mainCtrl] { mainCtrl->startProcessing(); }, Qt::QueuedConnection);
    return 0;
}

std::optional<int> setStatusCommand::performDefaultImplementation()
{
    if (MainViewController *mainCtrl = controller(); mainCtrl && !directParameter().isEmpty())
        mainCtrl->setResultsString(directParameter());
    return 0;
}

std::optional<int> clearInputCommand::performDefaultImplementation()
{
    // The reset cancels every queued operation of the scan before it empties the list.
    if (MainViewController *mainCtrl = controller())
        mainCtrl->doInputReset();
    return 0;
}

std::optional<int> rescanInputCommand::performDefaultImplementation()
{
    if (MainViewController *mainCtrl = controller())
        mainCtrl->rescanInput();
    return 0;
}

std::optional<int> showPreviewCommand::performDefaultImplementation()
{
    if (MainViewController *mainCtrl = controller())
        mainCtrl->previewWatermark(nullptr);
    return 0;
}

} // namespace qz::shell
