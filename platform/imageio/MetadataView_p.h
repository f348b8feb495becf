#pragma once

// What the metadata library is given to read a file's metadata from. The library parses every
// block it finds whole, whatever its size; the blocks past the layer's bounds (MetadataLimits_p.h)
// are kept from it here, each container by its own structure, so the same rule holds for every
// file the layer reads metadata from. Private to platform/imageio.

#include <QByteArray>

namespace qz::imageio {

// The file's bytes as the metadata library reads them: for a PNG, the header and the metadata
// chunks within their bounds alone (pngMetadataChunks); for a TIFF (and raw files built on TIFF),
// a JPEG 2000 or ISO media file, a WebP and a Photoshop file, a copy in which an XMP packet past
// kMaxXmpBytes is no longer one the library reads; other files as they are (a JPEG keeps each
// block within a segment of 64 KB). No copy is made when nothing is past a bound.
QByteArray metadataView(const QByteArray &file);

} // namespace qz::imageio
