#pragma once

// The placement block of one item in the HTML summary: location and offsets, scaling, opacity,
// rotation, blend mode, outline and drop shadow.

#include <QString>
#include <QVariantMap>

namespace qz {

// Appends the placement block of item (of the given WatermarkItemType) to page: the preview variant
// (a scaling line, blend mode, opacity, rotation, repeat, outline and drop-shadow lines) or the
// technical variant (one bracketed line). Values taken from the item are escaped for HTML.
void appendSummary(const QVariantMap &item, QString &page, bool technical, int kind);

} // namespace qz
