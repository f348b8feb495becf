#pragma once

// Truth values written as text in documents and preferences ("YES", "true", "1", ...).

#include <QString>

namespace qz {

// True when the first significant character of the text, after blanks, one sign and zeros, is Y,
// y, T, t or a digit 1 to 9; false for anything else, the empty text included.
bool flagFromText(const QString &text);

} // namespace qz
