/*
 * Gives a new path its default colours and builds the one-line text of its bounds, emptiness and
 * line width.
 */
#include "engine/drawing/vector/svgPath.h"

namespace qz {

svgPath::svgPath()
    : m_fillColor(QColor(Qt::white))
    , m_strokeColor(QColor(Qt::black))
{
}

QString svgPath::description() const
{
    // The width is rounded to whole units and padded to two characters, so 1 prints as " 1".
    return vectorRectText(m_cgPath.boundingRect()) + QStringLiteral(" - CGPathIsEmpty %1, strokeWidth: ").arg(m_cgPath.elementCount() == 0 ? 1 : 0)
        + QString::asprintf("%2.0f", double(m_strokeWidth));
}

QString vectorRectText(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace qz
