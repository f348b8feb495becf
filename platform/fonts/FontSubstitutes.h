#pragma once

// The one table of stand-ins for the fonts that documents made on the Mac name and this machine
// may lack. Each stand-in is an open font with the same advance widths as the font it replaces
// (URW's base-35 set for the PostScript standard fonts, Liberation for Arial, Times New Roman and
// Courier New), so text keeps its line breaks and its size against the image. DejaVu Sans is the
// last resort for every other name.
//
// Names are looked up as fontconfig compares them (case and blanks do not count); the style comes
// from the part after the family: "Helvetica-BoldOblique", "Arial-BoldItalicMT" and "Helvetica Bold
// Oblique" all ask for the bold italic face of the stand-in.

#include <QStringList>

namespace qz::fonts {

// PostScript names of the stand-ins for the named font, in the named style, best first; empty
// when the table has no row for the name.
QStringList substituteNames(const QString &name);

// PostScript names of the last resort in the style the name spells after its last "-" or blank.
QStringList lastResortNames(const QString &name);

} // namespace qz::fonts
