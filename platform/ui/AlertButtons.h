#pragma once

// What the buttons of an alert mean, read from the request: which one is the cancelling answer
// (the answer nobody pressed: Escape, the box's close, a question no one can answer) and which
// ones destroy or give up something. Every presenter lays its buttons out and answers Escape by
// these, so that no alert is answered with a destructive choice that nobody made.
//
//     const int escape = ui::cancellingAnswer(request);
//     for (int i = 0; i < ui::buttonTitles(request).size(); ++i)
//         ... a button with the role of ui::meaningOf(request, i)
//
// The cancelling answer is the button the request names (escapeButton), else the one titled
// "Cancel", else its refusal ("No", "Don't Replace", "Discard", "Continue Editing", "Stop"), else
// the one button of a notice. A request that offers a choice without any of these, or names a
// destructive one, is a fault of the code that asks (cancellingAnswerFault); its cancelling answer
// is then the first button that destroys nothing.

#include "platform/ui/UserInteraction.h"

namespace qz::ui {

enum class ButtonMeaning {
    Affirmative,   // does what the alert offers (OK, Save, Download, Merge ...)
    Cancelling,    // leaves things as they are (Cancel, No, Don't Replace, Continue Editing ...)
    Destructive,   // removes or gives up something (Remove, Unlock & Delete, Don't Save, Replace ...)
};

// The titles of the buttons shown, left to right: the request's, or one "OK".
QStringList buttonTitles(const AlertRequest &request);

// The button Return answers: the request's default, within the buttons.
AlertAnswer defaultAnswer(const AlertRequest &request);

// The answer nobody pressed: see above. Never a destructive button while another one exists.
AlertAnswer cancellingAnswer(const AlertRequest &request);

// What the button at the index means: its title's meaning, and Cancelling for the cancelling
// answer that is not also the default (the "Set name" of a prompt whose other choice discards).
ButtonMeaning meaningOf(const AlertRequest &request, int index);

// Why the request has no sound cancelling answer, in one line; empty when it has one.
QString cancellingAnswerFault(const AlertRequest &request);

} // namespace qz::ui
