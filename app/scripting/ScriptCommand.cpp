/*
 * Carries out the scripting commands by passing each on to the main view controller.
 * ScriptCommand::make picks the class by name and puts a failing command in place of one whose
 * text is too long. startProcessingCommand asks refusal first, then sets the results line and
 * queues the run. The status, clear, rescan and preview commands call the controller directly and
 * answer 0 even when it is gone.
 */
#include "app/scripting/ScriptCommand.h"

#include "app/shell/MainViewController.h"
#include "app/scripting/ScriptingTable.h"
#include "app/scripting/ScriptingLog.h"
#include "app/scripting/exportCommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

namespace qz::shell {

ScriptCommand::ScriptCommand(MainViewController *controller, QString directParameter)
    : m_controller(controller)
    , m_directParameter(std::move(directParameter))
{
}

MainViewController *ScriptCommand::controller() const
{
    // The QPointer turns null once the controller is destroyed, so a command has to test this
    // result before using it.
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
    // Tested before the class name, so an overlong text gives the refusing command even for an
    // unknown name. A text of exactly kMaxTextLength characters still passes. The text itself is
    // dropped, not handed on.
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
    // The caller has to test for null; Runner::command turns it into a script error.
    return nullptr;
}

QString startProcessingCommand::refusal(const MainViewController &mainCtrl)
{
    if (mainCtrl.isProcessing())
        return QStringLiteral("No run started: a run is already in progress.");
    // A run started under an open alert or dialog would wait behind it, and its own sheets with it.
    if (const QWidget *modal = QApplication::activeModalWidget()) {
        // A message box is quoted by its text, other modal widgets or a box without text by the
        // window title. The cut to 120 characters keeps the error line short.
        const auto *box = qobject_cast<const QMessageBox *>(modal);
        const QString what = box && !box->text().isEmpty() ? box->text() : modal->windowTitle();
        return QStringLiteral("No run started: an alert is open in Quazel Pro (\"%1\"); answer it first.")
            .arg(what.left(120));
    }
    const QString reason = mainCtrl.runStartRefusal(MainViewController::RunStarter::Script).text;
    return reason.isEmpty() ? QString() : QStringLiteral("No run started: %1").arg(reason);
}

std::optional<int> startProcessingCommand::performDefaultImplementation()
{
    MainViewController *mainCtrl = controller();
    if (!mainCtrl) {
        setScriptErrorString(QStringLiteral("No run started: the main window is not open."));
        return std::nullopt;
    }
    // This check has to stay ahead of setResultsString, or a refused command would still change
    // the results line.
    if (const QString reason = refusal(*mainCtrl); !reason.isEmpty()) {
        QZ_LOG(lcScripting) << reason;
        setScriptErrorString(reason);
        return std::nullopt;
    }
    if (!directParameter().isEmpty())
        mainCtrl->setResultsString(directParameter());
    // A run keeps the event loop busy until it ends: the script has its answer first.
    QMetaObject::invokeMethod(
        mainCtrl, [mainCtrl] { mainCtrl->startProcessing(MainViewController::RunStarter::Script); },
        Qt::QueuedConnection);
    // The 0 says that the start was queued, not that the run succeeded. mainCtrl is also the
    // context object of the queued call, so Qt drops the call if the controller is destroyed first
    // and the captured pointer is not used.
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
