#pragma once

// Whether a value read from a property list, a dictionary or a metadata record holds a number.
// Booleans and characters count as numbers, as the stored forms mix them freely.

#include <QVariant>

namespace qz {

bool isNumber(const QVariant &value);

// The whole part of a real (toward zero), held to qint64's range; NaN gives 0.
qint64 saturatingWholePart(double value);

} // namespace qz
