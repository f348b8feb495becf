// The layer's own text drawing: its string from the top of its bounds, lines broken only at line
// breaks, each line placed by the alignment mode.

#include "engine/drawing/ZUPTextLayer.h"

#include "engine/drawing/DrawWatermarkAttrText.h"
#include "platform/graphics/CgContext.h"
#include "platform/typesetter/Framesetter.h"
#include "platform/typesetter/Typesetter.h"

namespace qz {

// Draws the stored string down from the top edge of the bounds in y-up coordinates. The loop does
// not test the bottom edge, so lines past it are still sent to the context.
void ZUPTextLayer::drawInContext(qz::CgContext *context)
{
    if (!context || !m_hasString || m_string.isEmpty())
        return;
    // Works on a copy, so the attribute changes below leave m_string as it was.
    qz::AttributedString text = m_string;
    // A plain string drops its own attributes for opaque white Helvetica in the layer's font size.
    if (m_plainString) {
        qz::TextAttributes plain;
        plain.font = qz::TextFont{QStringLiteral("Helvetica"), m_fontSize};
        plain.foregroundColor = qz::RgbaColor::rgb(1, 1, 1, 1);
        text = qz::AttributedString(m_string.string(), plain);
    }
    // Glyphs are filled with the text colour.
    DrawWatermarkAttrText::fixNSForegroundColorAttribute(&text);

    const qz::Typesetter typesetter(text);
    const double width = m_bounds.width();
    double baseline = m_bounds.y() + m_bounds.height();
    context->saveGState();
    context->setTextMatrix(QTransform());
    for (qsizetype start = 0; start < text.length();) {
        const qsizetype count = typesetter.suggestLineBreak(start, qz::Framesetter::kUnlimited);
        // A count of zero or less would leave start where it is and loop forever.
        if (count <= 0)
            break;
        const qz::TextLine line = typesetter.createLine(start, count);
        const qz::TextLineBounds b = line.typographicBounds();
        double flush = 0.0;
        switch (m_alignmentMode) {
        case AlignmentMode::Center:
            flush = 0.5;
            break;
        case AlignmentMode::Right:
            flush = 1.0;
            break;
        case AlignmentMode::Natural:
            flush = line.isRightToLeft() ? 1.0 : 0.0;
            break;
        case AlignmentMode::Left:
        case AlignmentMode::Justified:
            break;
        }
        // The ascent comes off first, so the first line's top touches the bounds' top. With a top
        // at 100, ascent 15, descent 4 and leading 1, the baselines are 85 and 65.
        baseline -= b.ascent;
        context->setTextPosition(m_bounds.x() + line.penOffsetForFlush(flush, width), baseline);
        line.draw(*context);
        baseline -= b.descent + b.leading;
        start += count;
    }
    context->restoreGState();
}

} // namespace qz
