#pragma once

// An alert shown as a sheet on a window, answered through a completion handler with the pressed
// button's response code: 1000, 1001 and 1002 for the first, second and third button added.
//
//   qz::shell::BeginAlertSheetWithHandler(tr("Delete?"), tr("Delete"), tr("Cancel"), QString(), window,
//       [](int response) { if (response == qz::shell::kAlertFirstButtonReturn) ... }, tr("No undo."));
//
// A null title adds no button (titles are added in the order given, so the first given is the
// default button); a null informative text shows none. Escape and the box's close answer with the
// cancelling button, as every alert does (platform/ui/AlertButtons.h). With a window the call
// returns at once and the handler runs when the box is answered (window-modal); without one the
// alert is modal for the application and the handler runs before the call returns.

#include <QString>

#include <functional>

class QWidget;

namespace qz::shell {

inline constexpr int kAlertFirstButtonReturn = 1000;
inline constexpr int kAlertSecondButtonReturn = 1001;
inline constexpr int kAlertThirdButtonReturn = 1002;

void BeginAlertSheetWithHandler(const QString &message, const QString &firstButton, const QString &secondButton,
                                const QString &thirdButton, QWidget *window, std::function<void(int)> handler,
                                const QString &informativeText = QString());

} // namespace qz::shell
