#pragma once

// HTML of styled text: the body of an HTML document (paragraphs with their alignment, runs with
// font, size, bold, italic, underline and text colour as inline styles), without the document's
// doctype, html, head and body elements.

#include "platform/text/AttributedString.h"

#include <QString>

namespace qz {

QString newHtmlForAttributedString(const qz::AttributedString &text);

} // namespace qz
