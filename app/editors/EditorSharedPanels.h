#pragma once

// The application's one colour panel and one font panel, shared by every editor window. Both are
// non-modal; their changes go to the editor of the active window (WMK4Editor::activeEditor()).

class QColorDialog;
class QFontDialog;

namespace qz::editors {

class EditorSharedPanels
{
public:
    EditorSharedPanels() = delete;

    // Made on first use, with an opacity control and white as its colour.
    static QColorDialog *colorPanel();
    static QFontDialog *fontPanel();
    // What an editor's wake-up does to the colour panel: opacity shown, white as its colour.
    static void prepareColorPanel();
};

} // namespace qz::editors
