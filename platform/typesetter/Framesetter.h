#pragma once

// Lays styled text out in frames, in the manner of the platform's text engine: paragraphs (ended
// by "\n", "\r", "\r\n" or U+2029) break into lines of at most the frame's width at word
// boundaries (inside a word only when the word alone is wider; U+2028 breaks a line), every
// script shaped and right-to-left text ordered by QTextLayout, fonts at their point size with one
// point per pixel. Each paragraph is aligned by the paragraph style of its first character: left,
// centre, right, justified (lines but the last spread to the width), or, with no paragraph style,
// the natural side of its writing direction. A text that ends with a paragraph break has no empty
// line after it.
//
//   qz::Framesetter framesetter(text);
//   const QSizeF size = framesetter.suggestFrameSize(QSizeF(qz::Framesetter::kUnlimited,
//                                                          qz::Framesetter::kUnlimited));
//   const qz::TextFrame frame = framesetter.createFrame(QRectF(0, 0, size.width(), size.height()));

#include "platform/text/AttributedString.h"
#include "platform/typesetter/TextFrame.h"

#include <QRectF>
#include <QSizeF>

#include <limits>

namespace qz {

class Framesetter
{
public:
    // A width or height without limit.
    static constexpr double kUnlimited = std::numeric_limits<double>::max();

    explicit Framesetter(AttributedString text);

    const AttributedString &attributedString() const { return m_text; }

    // The size a frame needs for the characters [start, start + length) (length 0: up to the end
    // of the text) when its width is at most constraints.width() and its height at most
    // constraints.height(): the width of the widest line without its trailing white space, and
    // the height of the lines that fit, each ascent + descent + leading. The count of characters
    // that fit goes to *fitLength. kUnlimited (or any width from a million on) breaks lines only at
    // line breaks.
    QSizeF suggestFrameSize(const QSizeF &constraints, qsizetype start = 0, qsizetype length = 0,
                            qsizetype *fitLength = nullptr) const;

    // The frame of the characters [start, start + length) (length 0: to the end) in the rectangle
    // (a Core Graphics rectangle: origin at its lower-left corner): the lines that fit its height,
    // a line fitting when its ascent and descent lie inside.
    TextFrame createFrame(const QRectF &rect, qsizetype start = 0, qsizetype length = 0) const;

private:
    AttributedString m_text;
};

// The size of styled text drawn as one block, as the platform's string measurement gives it:
// lines break only at line breaks; the width of the widest line with its trailing white space;
// the sum of the line heights. Empty text measures (0, 0).
QSizeF measuredSize(const AttributedString &text);
QSizeF measuredSize(const QString &text, const TextAttributes &attributes);

} // namespace qz
