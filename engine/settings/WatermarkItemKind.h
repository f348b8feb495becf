#pragma once

// The kind of a watermark item as the renderer draws it: the kind stored under "watermarkType_iOS",
// or, for an item stored without one (the default watermarks are made so, and the load-side clean-up
// has not seen them yet), a graphic item when it names a "graphicsPath" and a text item otherwise,
// the same rule the clean-up applies when it loads a document.

#include "engine/settings/WatermarkItemKeys.h"

#include <QVariantMap>

namespace qz {

inline qint32 watermarkItemKind(const QVariantMap &item)
{
    const auto stored = item.constFind(kWmkItemWatermarkType);
    if (stored != item.constEnd())
        return stored->toInt();
    return item.contains(kWmkItemGraphicsPath) ? WatermarkTypeGraphic : WatermarkTypeText;
}

} // namespace qz
