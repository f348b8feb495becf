#pragma once

// Line breaking without a frame: where the next line of a text ends at a width, and a line made of
// any range of the text, for drawers that place lines themselves.
//
//   qz::Typesetter typesetter(text);
//   for (qsizetype start = 0; start < text.length();) {
//       const qsizetype count = typesetter.suggestLineBreak(start, width);
//       const qz::TextLine line = typesetter.createLine(start, count);
//       ...
//       start += count;
//   }

#include "platform/text/AttributedString.h"
#include "platform/typesetter/TextLine.h"

namespace qz {

class Typesetter
{
public:
    explicit Typesetter(AttributedString text);

    const AttributedString &attributedString() const { return m_text; }

    // The number of characters from start that make a line at most the width wide, broken as a
    // frame breaks it; it takes the paragraph break when the line ends its paragraph, and at
    // least one character while there are any. 0 at or after the end of the text.
    qsizetype suggestLineBreak(qsizetype start, double width) const;

    // The characters [start, start + length) (clipped to the text) on one line; string positions
    // of the line and its runs are those of the whole text.
    TextLine createLine(qsizetype start, qsizetype length) const;

private:
    AttributedString m_text;
};

} // namespace qz
