#pragma once

// TIFF headers through libtiff, and the CMYK TIFFs that Qt's reader would convert without their
// profile. Private to platform/imageio.

#include "platform/imageio/ImageCodec_p.h"

namespace qz::imageio {

// How the first directory stores its pixels, from its header.
struct TiffLayout {
    // The pixels are CMYK.
    bool separated = false;
    // CMYK that decodeTiffCmyk() reads row by row; other CMYK layouts go through Qt's reader.
    bool cmykByRows = false;
    // One strip (RowsPerStrip rows) or one tile decoded, of every plane of the pixels: what the
    // library holds beside the frame while Qt's reader decodes the picture. A file can keep a
    // picture of hundreds of megabytes in one strip whatever the file's own size.
    qint64 blockBytes = 0;
};

// Reads the first directory's header.
[[nodiscard]] bool readTiffInfo(const QByteArray &data, ImageInfo &info, TiffLayout &layout, QString &error);

// Decodes directory `index` of an 8- or 16-bit CMYK TIFF stored in strips, through its profile.
// A null image with a message when the layout is one this reader does not handle (the layout's
// cmykByRows is false).
QImage decodeTiffCmyk(const QByteArray &data, int index, const QByteArray &iccProfile, QString &error);

} // namespace qz::imageio
