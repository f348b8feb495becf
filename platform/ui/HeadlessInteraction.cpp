#include "platform/ui/HeadlessInteraction.h"

#include "platform/ui/UiLog.h"

namespace qz::ui {

AlertAnswer HeadlessAlertPresenter::runAlert(const AlertRequest &request)
{
    const QStringList buttons = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    const int answer = qBound(0, request.defaultButton, int(buttons.size()) - 1);
    QZ_LOG(lcUi) << QStringLiteral("Alert: %1 %2 [%3] -> %4")
                              .arg(request.message, request.informativeText,
                                   buttons.join(QStringLiteral(", ")), buttons.at(answer));
    return answer;
}

void HeadlessAlertPresenter::beep()
{
    QZ_LOG_IF(DebugGeneral, lcUi) << QStringLiteral("beep");
}

void HeadlessNotifier::post(const UserNotification &notification)
{
    QZ_LOG(lcUi) << QStringLiteral("Notification: %1 %2 %3")
                              .arg(notification.title, notification.subtitle, notification.informativeText);
}

} // namespace qz::ui
