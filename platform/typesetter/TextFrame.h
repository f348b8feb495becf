#pragma once

// Styled text laid out in a rectangle (made by Framesetter::createFrame): the lines that fit, from
// the top of the rectangle down, each placed by the alignment of its paragraph.
//
// Line origins are relative to the rectangle's origin, its lower-left corner, with y up: the first
// line's baseline lies its ascent below the top edge, and each further line one line height
// (ascent + descent + leading) further down.
//
//   const qz::TextFrame frame = qz::Framesetter(text).createFrame(QRectF(0, 0, 300, 200));
//   frame.draw(context);   // draws every line at rect origin + its origin

#include "platform/typesetter/TextLine.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace qz {

class TextFrame
{
public:
    TextFrame() = default;
    TextFrame(const QRectF &rect, QList<TextLine> lines, QList<QPointF> origins, qsizetype visibleStart,
              qsizetype visibleLength);

    QRectF rect() const { return m_rect; }
    const QList<TextLine> &lines() const { return m_lines; }
    // One origin per line, relative to rect()'s lower-left corner, y up.
    const QList<QPointF> &lineOrigins() const { return m_origins; }
    // The characters the frame's lines hold.
    qsizetype visibleStringStart() const { return m_visibleStart; }
    qsizetype visibleStringLength() const { return m_visibleLength; }

    // Draws each line with its origin (rect origin + line origin, in user space) as the text
    // position; leaves the text position at the last line's origin.
    void draw(CgContext &context, const TextDrawOptions &options = {}) const;
    // The outlines draw fills (TextLine::inkPath of every line at its place), relative to the
    // rectangle's coordinates as draw uses them.
    QPainterPath inkPath() const;

private:
    QRectF m_rect;
    QList<TextLine> m_lines;
    QList<QPointF> m_origins;
    qsizetype m_visibleStart = 0;
    qsizetype m_visibleLength = 0;
};

} // namespace qz
