#pragma once

// What the items of the light-table editor's quick menus send their choice to: the editor window.
// Each item carries its data (QAction::data: the styled text, the plain text, a picture's path or
// the library folder) and calls one of these with itself when chosen.

class QAction;

namespace qz::shell {

class SupportMenuTarget
{
public:
    virtual ~SupportMenuTarget() = default;
    // A text item: its data is a qz::AttributedString or a QString; an unreadable library file
    // carries none (its title is the text then).
    virtual void newTextWatermark(QAction *sender) = 0;
    // A library picture: its data is the file's path.
    virtual void newGraphicWatermark(QAction *sender) = 0;
    // The reveal item: its data is the library folder (which may not exist yet).
    virtual void revealFolder(QAction *sender) = 0;
};

} // namespace qz::shell
