#pragma once

#include <QString>

namespace rastrel {

// The path of the PNG image that goes beside a PDF: the PDF's path with the extension of its last
// component replaced by "png", or with ".png" appended when that component has none. A leading dot
// names a hidden file and is not an extension; trailing slashes are dropped.
QString pngPathForPdf(const QString &pdfPath);

} // namespace rastrel
