#pragma once

// Text turned into its glyph outlines, upright for a y-up space: the glyphs are laid out as one
// unwrapped block (line breaks start new lines), collected into a path in the layout's y-down space
// and flipped over the path's own height.
//
//   const QPainterPath outline = qz::editors::bezierWithFont(QStringLiteral("Proof"), font);

#include "platform/text/AttributedString.h"

#include <QFont>
#include <QPainterPath>
#include <QString>

namespace qz::editors {

// The outline of a styled text: each run in its font (Helvetica 12 when it names none), bold and
// italic.
QPainterPath bezierPath(const qz::AttributedString &text);
// The outline of a plain text in the font.
QPainterPath bezierWithFont(const QString &text, const QFont &font);

} // namespace qz::editors
