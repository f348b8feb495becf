/*
 * Holds lines with their origins and draws them in list order, moving the context's text position
 * to each line first.
 */
#include "platform/typesetter/TextFrame.h"

#include "platform/graphics/CgContext.h"

namespace qz {

TextFrame::TextFrame(const QRectF &rect, QList<TextLine> lines, QList<QPointF> origins, qsizetype visibleStart,
                     qsizetype visibleLength)
    : m_rect(rect)
    , m_lines(std::move(lines))
    , m_origins(std::move(origins))
    , m_visibleStart(visibleStart)
    , m_visibleLength(visibleLength)
{
}

void TextFrame::draw(CgContext &context, const TextDrawOptions &options) const
{
    for (qsizetype i = 0; i < m_lines.size() && i < m_origins.size(); ++i) {
        // A rectangle at (10, 20) and a line origin of (0, 188) put the baseline start at (10,
        // 208).
        const QPointF origin = QPointF(m_rect.x(), m_rect.y()) + m_origins.at(i);
        context.setTextPosition(origin.x(), origin.y());
        m_lines.at(i).draw(context, options);
    }
}

} // namespace qz
