#pragma once

// Whether a font a document names can be drawn as the document means it: the font itself is
// installed, or its metric-compatible stand-in is (so line breaks and sizes hold). A name that only
// the last-resort font would draw does not count. This is the test the drawers make where they
// fall back to another font name ("Palatino-Roman", "LucidaGrande"); the typesetter itself draws
// every name with the best face there is.

#include <QString>

namespace qz {

bool isFontAvailable(const QString &name);

} // namespace qz
