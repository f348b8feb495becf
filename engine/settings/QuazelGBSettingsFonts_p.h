#pragma once

// The process-wide lists of extra font files behind QuazelGBSettingsFonts, filled on first use.

#include <QList>
#include <QUrl>

#include <optional>

namespace qz::detail {

struct ExtraFontLists {
    std::optional<QList<QUrl>> iPhone;
    std::optional<QList<QUrl>> google;
};

// Tests reset it to read the folders again.
ExtraFontLists &extraFontLists();

} // namespace qz::detail
