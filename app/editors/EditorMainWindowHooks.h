#pragma once

// What the editors need of the main window controller: its current input image and the navigation
// through the input list, and the batch run over a range of it. The application installs the hooks
// when it makes the main window; a hook that is not set answers nothing (no image, index 0, count
// 0) and does nothing, so editors also run without a main window (the tests install their own).

#include <QString>
#include <QtGlobal>

#include <functional>

namespace qz::editors {

struct EditorMainWindowHooks {
    // Closes the main window's preview panel (an editor is about to open).
    std::function<void()> closePreview;
    // The path of the image the main preview shows (the sample image with an empty input list).
    std::function<QString()> currentImagePath;
    // The current image: 0-based index, 1-based number, and the number of images.
    std::function<qint64()> imageIndex;
    std::function<qint64()> currentImage;
    std::function<qint64()> totalImages;
    // The main window's next and previous image actions (after the last comes the first).
    std::function<void()> nextImputImage;
    std::function<void()> previousImputImage;
    // The batch run over the records first to last (1-based, inclusive), without the start lock.
    std::function<void(qint64 first, qint64 last)> startProcessingFrom;
};

// Installs the hooks for every editor of the process and answers the previous ones.
EditorMainWindowHooks setEditorMainWindowHooks(EditorMainWindowHooks hooks);
const EditorMainWindowHooks &editorMainWindowHooks();

} // namespace qz::editors
