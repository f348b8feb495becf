#pragma once

// What the two notarisation sheets (sign-in and albums) share: the window they are shown over,
// how a sheet is run, and their texts, which are translated in the context "Register" (the
// strings file resources/strings/Register.ts).

#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace qz::online::sheets {

// The window the sheets are shown over; the active window while none is set (or it is gone).
void setMainWindow(QWidget *window);
QWidget *mainWindow();

// Runs the dialog as a window-modal sheet over the main window (application-modal without one)
// until it is done, then hides it and takes it off the main window again, so that closing the
// main window never destroys the shared sheet. A sheet that is showing already is left alone.
void runSheet(QDialog *sheet);

// The translation of the text in the context "Register"; the text itself without one.
QString registerText(const char *text);
// Replaces the texts of the labels, text fields and buttons under the view by their
// translations in the context "Register"; other widgets are walked in turn.
void localizeViews(QWidget *view);

// A push button of a sheet with its (untranslated) title and object name; Return in the sheet's
// fields does not press it.
QPushButton *makeButton(QWidget *parent, const char *title, const char *name);

} // namespace qz::online::sheets
