#pragma once

// HTML as styled text, through QTextDocument: font family and size, bold, italic, underline, text
// colour and paragraph alignment. Blocks become lines joined by "\n"; a <br> is a line separator
// (U+2028). Text without a size is 12 points; sizes in pixels count as points.

#include "platform/text/AttributedString.h"

#include <QByteArray>

class QTextDocument;

namespace qz::html {

AttributedString read(const QByteArray &utf8Html);
// The same for a document already made (a rich-text editor's).
AttributedString fromDocument(const QTextDocument &document);

} // namespace qz::html
