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
    // showing the alert while no one can answer (UnattendedAlerts); -1: its cancelling answer.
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

// While one lives, no alert waits for an answer that no one can give: every alert is answered at
// once with its stop answer (AlertRequest::stopButton), unshown and with its box unticked. The
// question and its answer are logged, with why no one could answer, and reason() keeps the first
// for whoever started the work to tell why it stopped. Made around a batch run that a script
// started, on the main thread; the innermost one answers.
//
//     const ui::UnattendedAlerts unattended(QStringLiteral("a script started the run"));
//     ... the run ...
//     if (!unattended.reason().isEmpty())
//         ... why it stopped
class UnattendedAlerts
{
public:
    explicit UnattendedAlerts(QString why);
    ~UnattendedAlerts();
    UnattendedAlerts(const UnattendedAlerts &) = delete;
    UnattendedAlerts &operator=(const UnattendedAlerts &) = delete;

    // Whether alerts are answered so now.
    static bool active();
    // The first alert answered meanwhile, in one line: its texts, its answer and why; empty when
    // none was.
    QString reason() const { return m_reason; }

    // Answers the alert as runAlert does while this lives.
    AlertAnswer answer(const AlertRequest &request);

private:
    UnattendedAlerts *m_outer = nullptr;
    QString m_why;
    QString m_reason;
};

// Shorthands.
AlertAnswer runAlert(const AlertRequest &request);
AlertChoice runAlertWithChoice(const AlertRequest &request);
// From any thread: off the main thread the beep is made there, from the event loop.
void beep();

} // namespace qz::ui
