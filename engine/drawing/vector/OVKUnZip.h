#pragma once

// The "dpiz" block: a 16-byte header ("dpiz", version, uncompressed size, compressed size, all
// little-endian int32) followed by one zlib stream. Vector art and compressed embedded graphics
// are stored in it.

#include <QByteArray>
#include <QByteArrayView>

namespace qz {

// Largest size either header field may state.
inline constexpr qsizetype kOVKZipMaxSize = 0x10000000;

// Largest inflated size accepted for vector art. Real clip art and border pieces stay far below
// it; a block that claims more is refused before anything is allocated.
inline constexpr qsizetype kVectorArtMaxSize = 16 * 1024 * 1024;

// True when the data starts with the magic "dpiz" and a version from 1 to 100. Data shorter than
// the eight bytes looked at is no block.
bool OVKIsZipBuffer(QByteArrayView data);

// Inflates a dpiz block. On success `out` holds the uncompressed bytes and the result is their
// count; on failure the result is -1 and `out` is empty. The compressed bytes must lie inside
// `block`, and the stated uncompressed size must not exceed `maxSize` (nor kOVKZipMaxSize).
// zlib failures are printed to standard output as "zlib error (...): message".
qsizetype OVKUnZip(QByteArrayView block, QByteArray &out, qsizetype maxSize = kOVKZipMaxSize);

} // namespace qz
