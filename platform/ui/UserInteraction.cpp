#include "platform/ui/UserInteraction.h"

#include "platform/core/MainThread.h"
#include "platform/ui/HeadlessInteraction.h"

#include <QCoreApplication>

namespace qz::ui {

namespace {
std::unique_ptr<AlertPresenter> &alertSlot()
{
    static std::unique_ptr<AlertPresenter> slot = std::make_unique<HeadlessAlertPresenter>();
    return slot;
}

std::unique_ptr<UserNotifier> &notifierSlot()
{
    static std::unique_ptr<UserNotifier> slot = std::make_unique<HeadlessNotifier>();
    return slot;
}
} // namespace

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

AlertAnswer runAlert(const AlertRequest &request)
{
    return alerts().runAlert(request);
}

AlertChoice runAlertWithChoice(const AlertRequest &request)
{
    return alerts().runAlertWithChoice(request);
}

void beep()
{
    // Work on other threads (an export for a listener client) may beep: the sound is the main
    // thread's to make.
    if (!onMainThread() && QCoreApplication::instance()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { alerts().beep(); }, Qt::QueuedConnection);
        return;
    }
    alerts().beep();
}

} // namespace qz::ui
