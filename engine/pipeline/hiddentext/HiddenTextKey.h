#pragma once

// What the pass phrase decides: the seed and the orders in which the length and text bits are
// stored. Both are part of the file format and must never change.

#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace qz::hiddentext {

// The shortest pass phrase the codec accepts, in bytes.
inline constexpr qsizetype kMinimumPassPhraseBytes = 4;

// The 32-bit seed of a pass phrase of at least kMinimumPassPhraseBytes bytes (each byte taken as a
// signed 8-bit value): the sum of its bytes, its first two bytes, the bytes before, at and after
// its middle and its last byte, combined in wrapping 32-bit arithmetic with one division.
std::int32_t passPhraseSeed(QByteArrayView passPhrase);

// The permutation of count elements for a seed: P[i] = i, then for every i in turn P[i] is
// exchanged with P[i + next() % (count - i)] of a generator freshly seeded with the seed.
// A field F is stored as G[P[i]] = F[i] and read back as F[i] = G[P[i]].
std::vector<std::uint32_t> permutation(std::int32_t seed, std::uint32_t count);

} // namespace qz::hiddentext
