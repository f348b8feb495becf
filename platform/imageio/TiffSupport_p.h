#pragma once

// TIFF headers through libtiff, and the CMYK TIFFs that Qt's reader would convert without their
// profile. Private to platform/imageio.

#include "platform/imageio/ImageCodec_p.h"

namespace qz::imageio {

// Reads the first directory's header; `separated` tells whether its pixels are CMYK.
[[nodiscard]] bool readTiffInfo(const QByteArray &data, ImageInfo &info, bool &separated, QString &error);

// Decodes directory `index` of an 8- or 16-bit CMYK TIFF stored in strips, through its profile.
// A null image with a message when the layout is one this reader does not handle.
QImage decodeTiffCmyk(const QByteArray &data, int index, const QByteArray &iccProfile, QString &error);

} // namespace qz::imageio
