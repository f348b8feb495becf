#pragma once

// Escaping of values for the HTML summary and the light table's information tip.

#include <QString>

namespace qz {

// Plain text as HTML text, replacing in this order (each step on the result of the one before):
// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;", line feed -> "<br>\n", '"' -> "  &quot;",
// "©" -> "&copy;\n", "®" -> "&reg;\n", U+2018 and U+2019 -> "&#39;". A null text stays null.
QString textToHTMLEntity(const QString &text);

// A value for a quoted attribute (either quote): "&", "<", ">", '"' and "'" as character references.
QString htmlAttributeText(const QString &text);

// A font name as the value of a "font-family" declaration inside a style attribute: letters, digits,
// blanks, "-" and "_" stay; every other character becomes a CSS escape ("\3b " for ";"), so the name
// can neither end the declaration nor the attribute.
QString cssFontFamilyText(const QString &name);

} // namespace qz
