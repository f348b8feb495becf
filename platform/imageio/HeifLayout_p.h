#pragma once

// What the memory of a HEIF decode depends on that libheif does not tell through its interface:
// whether the primary image is coded itself or derived from others (the tiles of a grid, an
// overlay, an identity transform), and the largest of the other images the file names. Read from
// the file's boxes (the primary item, the item information, the images' spatial extents and which
// image has which), bounded by the data. Private to platform/imageio.

#include <QByteArray>

namespace qz::imageio {

struct HeifLayout {
    // The primary item is a grid, an overlay or another derived image: libheif decodes the images
    // it is made of one by one and assembles them into the picture's planes.
    bool derived = false;
    // The most pixels of the spatial extent ("ispe") of any image but the primary one: a grid's
    // largest tile; 0 when the file names none.
    qint64 largestOtherPixels = 0;
};

// The layout of the file's boxes; a file whose boxes cannot be walked gives the default (a coded
// picture of no known extent).
HeifLayout readHeifLayout(const QByteArray &data);

} // namespace qz::imageio
