#pragma once

// What the programs of the window session and of the quit cases share: the application object set
// up as main() sets it up (offscreen), the settings of their runs, the watermark they choose, and
// the waits on the event loop.

#include "platform/ui/UserInteraction.h"

#include <QString>

#include <functional>
#include <memory>

namespace qz::shell {
class ImageWatermarkApp;
class MainViewController;
} // namespace qz::shell

namespace qz::bench {

// The longest any step may take before the program gives up on it.
inline constexpr int kStepLimitMs = 600000;

// Nobody answers alerts in a benchmark: each is printed and given its default button.
class PrintedAlerts final : public ui::AlertPresenter
{
public:
    ui::AlertAnswer runAlert(const ui::AlertRequest &request) override;
    void beep() override {}
};

// Sets the application up as main() does, with its alerts printed and answered (PrintedAlerts);
// answers the application's own presenter, which a program may put back for a question that is
// to stay open.
std::unique_ptr<ui::AlertPresenter> setUpSessionApplication(shell::ImageWatermarkApp &app);

// The settings of every run of the session: JPEG quality 85, no resizing, no thumbnails, the
// progress panel opened, output structure 0.
void useSessionSettings();

// Turns the event loop until the condition holds; false when the time ran out.
bool turnUntil(const std::function<bool()> &condition, int limitMs = kStepLimitMs);

// No picture of the main window is being loaded, nor any other window's, for a little while.
bool settled(shell::MainViewController &controller);

// The watermark "Sample Copyright" of the library, selected; false (with a line) when there is none.
bool chooseSessionWatermark();

// The folder given as the input, its scan ended and its pictures shown; false when it took too long.
bool setInput(shell::ImageWatermarkApp &app, const QString &folder);

// The end of the application's main(), once the application object has gone: when a picture whose
// decoder cannot be given up is still decoded on a worker, the process ends without waiting for
// it (a line says so); otherwise answers `code`.
int endAsMainEnds(int code);

// The number of files (not folders) in `folder`.
int filesIn(const QString &folder);

} // namespace qz::bench
