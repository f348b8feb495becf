#pragma once

// PNG pictures decoded through libpng with handlers of our own, into the frame Qt's PNG reader
// makes of them (its formats, colour tables, colour space, resolution, offset and texts). The rows
// are read one at a time, and the decode looks at DecodeCancel between them and in every read of
// the data: a decode given up ends there without a word. What the library finds wrong in a file
// comes back as the error's text, never on standard error (libpng's own handler prints there).
// Private to platform/imageio.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qz::imageio {

// The picture; null with the reason in `error` (DecodeCancel::givenUpText() when given up).
QImage decodePng(const QByteArray &data, QString &error);

} // namespace qz::imageio
