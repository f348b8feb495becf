/*
 * Routes alerts, beeps and notifications to the installed presenter and notifier, which sit in two
 * slots that start out headless. runAlert and runAlertWithChoice first look for an
 * UnattendedAlerts and let it answer; without one the question goes to the presenter. The slots
 * have no lock, so a service must not be swapped while another thread uses it.
 */
#include "platform/ui/UserInteraction.h"

#include "platform/core/MainThread.h"
#include "platform/ui/AlertButtons.h"
#include "platform/ui/HeadlessInteraction.h"
#include "platform/ui/UiLog.h"

#include <QCoreApplication>

namespace qz::ui {

namespace {
std::unique_ptr<AlertPresenter> &alertSlot()
{
    // Built on first use, so even code that runs during static initialization finds a presenter.
    static std::unique_ptr<AlertPresenter> slot = std::make_unique<HeadlessAlertPresenter>();
    return slot;
}

std::unique_ptr<UserNotifier> &notifierSlot()
{
    static std::unique_ptr<UserNotifier> slot = std::make_unique<HeadlessNotifier>();
    return slot;
}
} // namespace

UnattendedAlerts::UnattendedAlerts(QString why)
    : m_why(std::move(why))
{
}

AlertAnswer UnattendedAlerts::answer(const AlertRequest &request)
{
    const QStringList buttons = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    const int count = int(buttons.size());
    const auto within = [count](int index) { return index >= 0 && index < count; };
    // With two buttons, a stopButton of 2 lies outside 0..1 and falls to cancellingAnswer, as the
    // default -1 does. An empty list counts as one OK button, so stopButton 0 is valid there.
    const int answer = within(request.stopButton) ? request.stopButton
                                                  : cancellingAnswer(request);
    const QString informative = request.informativeText.simplified();
    const QString reason = QStringLiteral("\"%1\"%2 answered \"%3\": %4, and no one can answer its questions")
                               .arg(request.message.simplified(),
                                    informative.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(informative),
                                    buttons.at(answer), m_why);
    QZ_LOG(lcUi) << reason;
    // The line's fixed text keeps it from being empty, so an empty m_reason means no question has
    // come yet.
    if (m_reason.isEmpty())
        m_reason = reason;
    return answer;
}

AlertPresenter &alerts()
{
    return *alertSlot();
}

UserNotifier &notifier()
{
    return *notifierSlot();
}

std::unique_ptr<AlertPresenter> setAlerts(std::unique_ptr<AlertPresenter> presenter)
{
    if (!presenter)
        presenter = std::make_unique<HeadlessAlertPresenter>();
    // After the swap the local pointer owns the former presenter, which lives on only if the
    // caller keeps the result; references obtained from alerts() before then refer to that one.
    std::swap(alertSlot(), presenter);
    return presenter;
}

std::unique_ptr<UserNotifier> setNotifier(std::unique_ptr<UserNotifier> notifier)
{
    if (!notifier)
        notifier = std::make_unique<HeadlessNotifier>();
    std::swap(notifierSlot(), notifier);
    return notifier;
}

AlertAnswer runAlert(const AlertRequest &request, UnattendedAlerts *unattended)
{
    if (unattended)
        return unattended->answer(request);
    return alerts().runAlert(request);
}

AlertChoice runAlertWithChoice(const AlertRequest &request, UnattendedAlerts *unattended)
{
    if (unattended)
        return {unattended->answer(request), false};
    return alerts().runAlertWithChoice(request);
}

void beep()
{
    // Work on other threads (an export for a listener client) may beep: the sound is the main
    // thread's to make.
    if (!onMainThread() && QCoreApplication::instance()) {
        // alerts() is called inside the lambda, so the presenter installed when the event runs
        // makes the sound.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { alerts().beep(); }, Qt::QueuedConnection);
        return;
    }
    alerts().beep();
}

} // namespace qz::ui
