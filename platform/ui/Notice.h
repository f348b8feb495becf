#pragma once

// Telling the user something that asks no choice: an alert with one button, which Return, Escape
// and the box's close all answer.
//
//     ui::showNotice(ui::AlertStyle::Warning, tr("Network sharing could not start"), reason, tr("OK"));
//
// The button keeps the title it is given ("OK" when empty). From another thread the notice is shown
// from the main thread's event loop, and the caller does not wait for it. A notice of work no one
// watches passes that work's UnattendedAlerts (main thread only), which answers it unshown.

#include "platform/ui/UserInteraction.h"

namespace qz::ui {

void showNotice(AlertStyle style, const QString &message, const QString &informativeText, const QString &button,
                bool asSheet = false, UnattendedAlerts *unattended = nullptr);

} // namespace qz::ui
