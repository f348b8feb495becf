#pragma once

// Item keys that only one drawer family reads (the shared item keys are in
// engine/settings/WatermarkItemKeys.h). Each constant holds its key text.

#include <QString>

namespace qz {

// Integer: non-zero turns the characters of a vertical banner by 90 degrees, zero by 270; the
// drawer base takes it as the item's rotation.
inline const QString kWmkItemTextRotation = QStringLiteral("textRotation");
// Boolean: the text casts the item's drop shadow.
inline const QString kWmkItemDropshadowText = QStringLiteral("dropshadowText");
// Boolean: white in the item's graphic becomes transparent.
inline const QString kWmkItemKnockOutWhite = QStringLiteral("knockOutWhite");

} // namespace qz
