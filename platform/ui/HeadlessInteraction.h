#pragma once

#include "platform/ui/UserInteraction.h"

namespace qz::ui {

// Logs every alert and answers its default button; the alert sound and notifications are log lines.
class HeadlessAlertPresenter final : public AlertPresenter
{
public:
    AlertAnswer runAlert(const AlertRequest &request) override;
    void beep() override;
};

class HeadlessNotifier final : public UserNotifier
{
public:
    void post(const UserNotification &notification) override;
};

} // namespace qz::ui
