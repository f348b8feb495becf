#pragma once

// How engine code reaches the user: alerts and sheets with buttons, the alert sound and user
// notifications. The application installs widget-based implementations at start-up; until then
// (and in the preview plug-in and headless runs) the headless implementation logs and answers the
// default button. Tests install a scripted double.

#include <QString>
#include <QStringList>

#include <memory>

namespace qz::ui {

enum class AlertStyle { Warning, Informational, Critical };

struct AlertRequest {
    AlertStyle style = AlertStyle::Warning;
    QString message;           // the bold first line
    QString informativeText;   // the smaller text below it
    QStringList buttons;       // left to right as read; an empty list means one "OK" button
    int defaultButton = 0;     // index into buttons answered by Return (and by a headless run)
    int escapeButton = -1;     // index answered by Escape and by closing the box; -1: its Cancel (AlertButtons.h)
    bool asSheet = false;      // attached to the front window where the application has one
    QString suppressionTitle;  // title of a checkbox below the text ("Apply to All..."); empty: none
    // The answer that stops what asks (its Stop or Abort, the one button of a notice), given without
    // showing the alert when the work that asks is one no one can answer (UnattendedAlerts); -1:
    // its cancelling answer.
    int stopButton = -1;
};

// The answer of an alert: the index of the pressed button, 0 for the first.
using AlertAnswer = int;

// The answer of an alert with a suppression checkbox: the button and whether the box was ticked.
struct AlertChoice {
    AlertAnswer button = 0;
    bool suppressionChecked = false;
};

class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    virtual AlertAnswer runAlert(const AlertRequest &request) = 0;
    // An alert that shows its suppressionTitle checkbox. A presenter without a checkbox answers
    // the button of runAlert with the box unticked.
    virtual AlertChoice runAlertWithChoice(const AlertRequest &request) { return {runAlert(request), false}; }
    virtual void beep() = 0;
};

struct UserNotification {
    QString title;
    QString subtitle;
    QString informativeText;
};

class UserNotifier
{
public:
    virtual ~UserNotifier() = default;
    virtual void post(const UserNotification &notification) = 0;
};

// The installed services. Both are never null: the headless ones stand in until another is set.
AlertPresenter &alerts();
UserNotifier &notifier();

// Installs a service and answers the previous one (so a test can put it back). Passing null puts
// the headless service back.
std::unique_ptr<AlertPresenter> setAlerts(std::unique_ptr<AlertPresenter> presenter);
std::unique_ptr<UserNotifier> setNotifier(std::unique_ptr<UserNotifier> notifier);

// The answers of one piece of work that no one can answer (a batch run a script started): every
// question the work puts to it is answered at once with its stop answer (AlertRequest::stopButton),
// unshown and with its box unticked. The question and its answer are logged, with why no one could
// answer, and reason() keeps the first for whoever started the work to tell why it stopped.
//
// Only the work's own questions are answered so: the work hands its UnattendedAlerts to what asks
// on its behalf, which passes it to runAlert. A question any window asks meanwhile (with no
// UnattendedAlerts) goes to the user as ever, whatever work no one watches goes on. Main thread.
//
//     ui::UnattendedAlerts unattended(QStringLiteral("a script started the run"));
//     renderer.unattended = &unattended;
//     ... the run; its questions: ui::runAlert(request, renderer.unattended) ...
//     if (!unattended.reason().isEmpty())
//         ... why it stopped
class UnattendedAlerts
{
public:
    explicit UnattendedAlerts(QString why);
    UnattendedAlerts(const UnattendedAlerts &) = delete;
    UnattendedAlerts &operator=(const UnattendedAlerts &) = delete;

    // The first question answered, in one line: its texts, its answer and why; empty when none was.
    QString reason() const { return m_reason; }

    // Answers the question with its stop answer, unshown.
    AlertAnswer answer(const AlertRequest &request);

private:
    QString m_why;
    QString m_reason;
};

// Shorthands: the question goes to the user through the installed presenter, or, when the work
// that asks is one no one watches, to its `unattended`, which answers it.
AlertAnswer runAlert(const AlertRequest &request, UnattendedAlerts *unattended = nullptr);
AlertChoice runAlertWithChoice(const AlertRequest &request, UnattendedAlerts *unattended = nullptr);
// From any thread: off the main thread the beep is made there, from the event loop.
void beep();

} // namespace qz::ui
