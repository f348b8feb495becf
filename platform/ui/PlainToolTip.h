#pragma once

// Tool tips of texts that come from outside (file and folder names, metadata values, watermark and
// album names, replies of the online services). A tool tip has no text format of its own: Qt shows
// a text that looks like markup as markup, so a file named "<i>a<img src=x>.jpg" would be shown in
// italics with a picture drawn. A text Qt would take for markup becomes rich text that shows its
// characters as they are (line breaks and runs of spaces kept); any other text stays as it is,
// which Qt already shows literally.
//
//   label->setToolTip(qz::ui::plainToolTip(path));

#include <QString>

namespace qz::ui {

// The tool tip that shows the text literally; empty for an empty text (no tool tip).
QString plainToolTip(const QString &text);

} // namespace qz::ui
