#pragma once

// The scripting commands of the application (the command rows of ScriptingTable.h). A command
// object lives for one execution: it is made with the command's direct parameter, runs its default
// implementation on the main thread and answers the number 0, or, on failure, no value with its
// script error text set.
//
//   startProcessingCommand command(controller, QStringLiteral("from script"));
//   const std::optional<int> answer = command.performDefaultImplementation();

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace qz::shell {

class MainViewController;

class ScriptCommand
{
public:
    ScriptCommand(MainViewController *controller, QString directParameter);
    virtual ~ScriptCommand() = default;

    // 0, or no value when the command failed (see scriptErrorString).
    virtual std::optional<int> performDefaultImplementation() = 0;

    QString directParameter() const { return m_directParameter; }
    QString scriptErrorString() const { return m_scriptErrorString; }

    // The command of a table row's class name ("exportCommand"); null for an unknown one. A
    // parameter longer than scripting::kMaxTextLength gives a command that only fails, saying so.
    static std::unique_ptr<ScriptCommand> make(const QString &className, MainViewController *controller,
                                               const QString &directParameter);

protected:
    void setScriptErrorString(const QString &text) { m_scriptErrorString = text; }
    MainViewController *controller() const;

private:
    QPointer<MainViewController> m_controller;
    QString m_directParameter;
    QString m_scriptErrorString;
};

// With a text, the text becomes the results line; then a batch run starts at the next turn of the
// event loop, after the command has been answered. When no run can start (one is running, an alert
// is open, or the main window's run checks refuse: no input, no usable output folder, no
// watermark, or a question the run would ask), the command fails with the reason and changes
// nothing. A question the run meets later is answered with its Stop, and the status says why.
class startProcessingCommand : public ScriptCommand
{
public:
    using ScriptCommand::ScriptCommand;
    std::optional<int> performDefaultImplementation() override;

    // Why no run would start now; empty when one would.
    static QString refusal(const MainViewController &mainCtrl);
};

// With a text, the text becomes the results line.
class setStatusCommand : public ScriptCommand
{
public:
    using ScriptCommand::ScriptCommand;
    std::optional<int> performDefaultImplementation() override;
};

// Cancels the queued file loads of the input scan and empties the input list.
class clearInputCommand : public ScriptCommand
{
public:
    using ScriptCommand::ScriptCommand;
    std::optional<int> performDefaultImplementation() override;
};

// Scans the remembered input again.
class rescanInputCommand : public ScriptCommand
{
public:
    using ScriptCommand::ScriptCommand;
    std::optional<int> performDefaultImplementation() override;
};

// Opens the preview panel, or closes it when it is open.
class showPreviewCommand : public ScriptCommand
{
public:
    using ScriptCommand::ScriptCommand;
    std::optional<int> performDefaultImplementation() override;
};

} // namespace qz::shell
