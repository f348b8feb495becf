#pragma once

// PNG pictures decoded through libpng with handlers of our own, into the frame Qt's PNG reader
// makes of them (its formats, colour tables, colour space, resolution and offset; the texts are
// left to the {PNG} record, PngChunks_p.h). The rows are read one at a time, and the decode looks
// at DecodeCancel between them and in every read of the data: a decode given up ends there without
// a word. What the library finds wrong in a file comes back as the error's text, never on standard
// error (libpng's own handler prints there). Every read keeps the ancillary chunks within the
// layer's bounds (MetadataLimits_p.h): texts and EXIF are passed over unread, a profile past its
// bound is dropped. Private to platform/imageio.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qz::imageio {

// What the chunks before the pixels say.
struct PngHeader {
    int width = 0;
    int height = 0;
    int depth = 8;          // bits per channel: 16, or 8 for files of 8 bits and less
    bool grey = false;
    bool hasAlpha = false;  // an alpha channel or a transparent colour
    QImage::Format format = QImage::Format_Invalid;   // the frame decodePng() makes
};

// Reads the header; false with the reason in `error` (DecodeCancel::givenUpText() when given up).
[[nodiscard]] bool readPngHeader(const QByteArray &data, PngHeader &header, QString &error);

// The picture; null with the reason in `error` (DecodeCancel::givenUpText() when given up).
QImage decodePng(const QByteArray &data, QString &error);

} // namespace qz::imageio
