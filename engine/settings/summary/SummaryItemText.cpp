#include "engine/settings/summary/SummaryItemText_p.h"

namespace qz::summary {

std::optional<qz::AttributedString> itemAttributedText(const QVariantMap &item)
{
    Q_UNUSED(item);
    return std::nullopt; // PENDING: styled item text
}

} // namespace qz::summary
