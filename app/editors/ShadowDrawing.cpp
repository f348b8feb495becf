#include "app/editors/ShadowDrawing.h"

#include "platform/graphics/CgContext.h"

#include <QColor>

#include <cmath>

namespace qz::editors {

void fillWithShadowAtDegrees(const QPainterPath &path, CgContext &context, float degrees, float withDistance)
{
    // Degrees to radians with pi as 3.141592, kept in single precision like the offsets.
    const float factor = 3.141592f / 180.0f;
    const float radians = degrees * factor;
    const QSizeF offset(double(withDistance * std::cos(radians)), double(withDistance * std::sin(radians)));
    context.saveGState();
    context.setShadowWithColor(offset, 3.0, QColor::fromRgbF(0, 0, 0, 0.3f));
    context.beginPath();
    context.addPath(CgPath(path));
    context.fillPath();
    context.restoreGState();
}

} // namespace qz::editors
