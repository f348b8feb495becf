/*
 * Stands in for the user where no window exists: an alert returns at once with the index
 * defaultAnswer picks, while beeps and notifications end in the lcUi log category.
 */
#include "platform/ui/HeadlessInteraction.h"

#include "platform/ui/AlertButtons.h"
#include "platform/ui/UiLog.h"

namespace qz::ui {

AlertAnswer HeadlessAlertPresenter::runAlert(const AlertRequest &request)
{
    const QStringList buttons = buttonTitles(request);
    const int answer = defaultAnswer(request);
    // at() needs an index inside this list, so buttonTitles and defaultAnswer must agree on the
    // request's buttons.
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
