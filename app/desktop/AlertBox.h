#pragma once

// The application's message box for an alert request, shared by the alert presenter and the alert
// sheets: the style's icon, the message and informative text shown as plain text, and the buttons
// in the request's order, each with the role of what it means (ui::meaningOf), so the desktop's
// style lays them out as it expects; Return answers the default button, Escape and the box's close
// the cancelling answer (ui::cancellingAnswer).
//
//     QMessageBox box;
//     const QList<QAbstractButton *> buttons = setUpAlertBox(box, request);
//     box.exec();
//     const int answer = alertAnswerOf(box, buttons, request);

#include "platform/ui/UserInteraction.h"

#include <QList>

class QAbstractButton;
class QMessageBox;

namespace qz::shell {

// Fills the box; answers its buttons in the request's order.
QList<QAbstractButton *> setUpAlertBox(QMessageBox &box, const ui::AlertRequest &request);

// The answer of a finished box: the index of the pressed button, else the cancelling answer.
ui::AlertAnswer alertAnswerOf(const QMessageBox &box, const QList<QAbstractButton *> &buttons,
                              const ui::AlertRequest &request);

} // namespace qz::shell
