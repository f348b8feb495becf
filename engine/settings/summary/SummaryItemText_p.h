#pragma once

// The styled text of an item as the drawers see it.

#include "platform/text/AttributedString.h"

#include <QVariantMap>

#include <optional>

namespace qz::summary {

// The item's attributed text, or none when the item holds no text.
std::optional<qz::AttributedString> itemAttributedText(const QVariantMap &item);

} // namespace qz::summary
