#pragma once

// Border items for the border drawer's tests, with the drawer tests' item and drawing helpers.

#include "ItemTestSupport.h"

#include "platform/graphics/CgContext.h"

#include <QVariantMap>

namespace qz {

namespace bordertest {

using drawingtest::colorText;
using drawingtest::drawn;

// A border item at full opacity with the values given.
inline QVariantMap borderItem(std::initializer_list<drawingtest::ItemValue> values)
{
    return drawingtest::withValues({{QStringLiteral("watermarkType_iOS"), 5}, {QStringLiteral("opacity"), 1.0}}, values);
}

inline bool isClear(const qz::CgContext &context)
{
    const QImage &bitmap = context.bitmap();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y) != 0)
                return false;
    return true;
}

} // namespace bordertest

} // namespace qz
