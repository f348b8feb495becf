#pragma once

// How the editors follow the main window: its current image, the moves through its input list and
// the batch run over a range of it, answered by the main window's controller.

#include "app/editors/EditorMainWindowHooks.h"

namespace qz::shell {

class MainViewController;

qz::editors::EditorMainWindowHooks editorHooksFor(MainViewController *controller);

} // namespace qz::shell
