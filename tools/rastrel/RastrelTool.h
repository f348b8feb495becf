#pragma once

#include <QStringList>

namespace rastrel {

// The whole tool: parses the arguments (the program's name first), converts the PostScript file
// into the PDF, writes the PDF's first page as a PNG beside it and answers the exit status
// (see RastrelStatus.h).
int runRastrel(const QStringList &argv);

} // namespace rastrel
