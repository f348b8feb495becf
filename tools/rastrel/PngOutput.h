#pragma once

#include "tools/rastrel/RastrelStatus.h"

#include <QImage>
#include <QString>

namespace rastrel {

// Encodes the bitmap as a non-interlaced PNG and writes it to the path as every file of the program
// is written (platform/core/FileWriting.h): never through a link or anything else that is not a
// plain file at the path, and a failed write never leaves a half-written image behind. Answers StatusConverted,
// StatusBadImage (nothing to encode; the path is left alone) or StatusPngNotWritten with the
// reason in errorText.
RastrelStatus writePng(const QImage &bitmap, const QString &pngPath, QString *errorText = nullptr);

} // namespace rastrel
