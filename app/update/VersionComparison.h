#pragma once

// The version comparison of software-update feeds. Each version is split into runs: digits, letters,
// and single other characters (separators). Runs are compared in turn: digits as numbers, letters as
// text; of two runs of different kinds, letters are older than anything else and digits newer than
// a separator. When one version runs out, the longer one is newer, unless its next run is letters:
// then it is a pre-release of the shorter ("2.1b1" is older than "2.1").
//
//   compareVersions("2.9", "2.10") < 0

#include <QString>

namespace qz::shell {

// Negative when a is older than b, 0 when they are the same version, positive when a is newer.
int compareVersions(const QString &a, const QString &b);

} // namespace qz::shell
