#pragma once

// The pseudo-random generator behind the pass-phrase permutations. Its algorithm and constants are
// part of the file format: an image written with one sequence decodes only with the same sequence,
// so nothing here may change. It is the PCG32 generator (64-bit linear congruential state, 32-bit
// xorshift-and-rotate output), seeded from the 32-bit seed of the pass phrase; unlike the C
// library's rand() it gives the same sequence on every machine and build and has no shared state.

#include <cstdint>

namespace qz::hiddentext {

class HiddenTextGenerator
{
public:
    static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

    explicit HiddenTextGenerator(std::int32_t seed);

    // The next 32-bit value of the sequence.
    std::uint32_t next();

private:
    std::uint64_t m_state = 0;
};

} // namespace qz::hiddentext
