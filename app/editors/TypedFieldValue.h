#pragma once

// Shows an item's value in a numeric field of an option panel without undoing what the user is
// typing there. Each key typed into a field writes the item at once (the preview follows), and the
// item's change refreshes every control of the panel; rewriting the field being typed in would
// reformat its text ("0" becomes "0.00") and the next keys ("." then "75") would be refused. So a
// field that has the focus and already stands for the value keeps its text as typed; any other
// value, or a field without the focus, is shown as usual. The refresh of every option panel sets
// its numeric fields through these.
//
//   showFieldValue(m_opacity, values.value(kLTViewWmkPropertyOpacity).toDouble());

class QDoubleSpinBox;
class QSpinBox;

namespace qz::editors {

void showFieldValue(QDoubleSpinBox *field, double value);
void showFieldValue(QSpinBox *field, int value);

} // namespace qz::editors
