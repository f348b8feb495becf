#include "app/shell/MainViewEditorHooks.h"

#include "app/shell/MainViewController.h"

namespace qz::shell {

// Builds the callbacks through which the editors reach the main window. Each one holds the bare
// controller pointer and forwards when it is called, so an editor gets the state of that moment,
// not of the time the hooks were made. The controller must outlive the hooks and their copies.
qz::editors::EditorMainWindowHooks editorHooksFor(MainViewController *controller)
{
    qz::editors::EditorMainWindowHooks hooks;
    hooks.closePreview = [controller] { controller->closePreview(); };
    hooks.currentImagePath = [controller] { return controller->currentImagePath(); };
    hooks.imageIndex = [controller] { return controller->imageIndex(); };
    hooks.currentImage = [controller] { return controller->currentImage(); };
    hooks.totalImages = [controller] { return controller->totalImages(); };
    hooks.nextImputImage = [controller] { controller->nextImputImage(); };
    hooks.previousImputImage = [controller] { controller->previousImputImage(); };
    hooks.startProcessingFrom = [controller](qint64 first, qint64 last) { controller->startProcessingFrom(first, last); };
    return hooks;
}

} // namespace qz::shell
