#pragma once

// PackBits run-length coding, as Photoshop documents and PICT pictures use it.

#include <QByteArray>

namespace qz::imageio {

// Appends the packed form of `size` bytes to `out`.
void packBits(const uchar *data, qsizetype size, QByteArray &out);

} // namespace qz::imageio
