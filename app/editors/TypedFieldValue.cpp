#include "app/editors/TypedFieldValue.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace qz::editors {

void showFieldValue(QDoubleSpinBox *field, double value)
{
    if (!field)
        return;
    // Equal as the field shows numbers: the item holds what the field holds.
    if (field->hasFocus() && field->textFromValue(value) == field->textFromValue(field->value()))
        return;
    field->setValue(value);
}

void showFieldValue(QSpinBox *field, int value)
{
    if (!field)
        return;
    if (field->hasFocus() && field->value() == value)
        return;
    field->setValue(value);
}

} // namespace qz::editors
