#pragma once

// Alerts as message boxes. An alert asked for as a sheet is window-modal on the application's
// front window (the user can still move other windows); without a front window, and for every
// other alert, the box is application-modal. Either way the call returns the pressed button.

#include "platform/ui/UserInteraction.h"

class QWidget;

namespace qz::shell {

class WidgetAlertPresenter final : public ui::AlertPresenter
{
public:
    ui::AlertAnswer runAlert(const ui::AlertRequest &request) override;
    // runAlert with the request's suppression checkbox under the text.
    ui::AlertChoice runAlertWithChoice(const ui::AlertRequest &request) override;
    void beep() override;

    // The window a sheet attaches to: the active window, else the first visible top-level window
    // that is no dialog. Null when there is none.
    static QWidget *sheetParent();

private:
    // Whether the last alert's suppression checkbox was ticked.
    bool m_suppressionChecked = false;
};

} // namespace qz::shell
