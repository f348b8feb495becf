#pragma once

// The editor window's views that in-place text editing on the canvas shows, hides and fills: the
// rich-text editor laid over the canvas, the lower tool box with its OK button, and the tool strip
// the tool box stands in for while text is edited. The window hands them to its canvas; a canvas
// without a window has none and opens no editor.

class QAbstractButton;
class QTextEdit;
class QWidget;

namespace qz::lighttable {

struct LTTextEditorViews {
    QTextEdit *textViewEditor = nullptr;
    QWidget *bottomTools = nullptr;
    QWidget *toolbarView = nullptr;
    QAbstractButton *textOkButton = nullptr;
};

} // namespace qz::lighttable
