#pragma once

// The structural pass of the redaction: JSON texts found inside a text.

#include <QString>

namespace qz::redaction {

// The text with the value of every secret member of each JSON object or array found in it blanked
// ("***" for a string, which keeps its quotes, and "***" for any other value, objects and arrays
// whole). Text that is not JSON is left as it is.
QString blankJsonSecrets(const QString &text);

} // namespace qz::redaction
