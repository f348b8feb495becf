#pragma once

// Moves a file over another in one step: the destination is replaced atomically, so at every
// moment it holds either the old file or the whole new one. Returns false (and logs why) when the
// source does not exist or the move fails; the destination is then untouched. Across file systems
// the file is first copied beside the destination and then renamed over it.

#include <QString>

namespace qz {

bool OVKFileMove(const QString &source, const QString &destination);

} // namespace qz
