#include "engine/pipeline/hiddentext/HiddenTextGenerator.h"

namespace qz::hiddentext {

HiddenTextGenerator::HiddenTextGenerator(std::int32_t seed)
{
    // The seed's 32 bits, zero-extended, mixed in as PCG's reference seeding does.
    next();
    m_state += static_cast<std::uint32_t>(seed);
    next();
}

std::uint32_t HiddenTextGenerator::next()
{
    const std::uint64_t old = m_state;
    m_state = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rotation = static_cast<std::uint32_t>(old >> 59U);
    return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

} // namespace qz::hiddentext
