/*
 * Turns a pass phrase into a 32-bit seed, and a seed into a repeatable shuffled order of bit
 * positions. The codec computes one seed per call and asks for an order for the length field and
 * another for the text field, so embedding and reading must arrive at identical results. Sums and
 * products run in unsigned 32-bit arithmetic, where wrapping is defined.
 */
#include "engine/pipeline/hiddentext/HiddenTextKey.h"

#include "engine/pipeline/hiddentext/HiddenTextGenerator.h"

#include <numeric>
#include <utility>

namespace qz::hiddentext {

namespace {
// The seed's fixed constants.
constexpr std::uint32_t kSumFactor = 7;
constexpr std::uint32_t kFirstFactor = 11;
constexpr std::uint32_t kSecondFactor = 13;
constexpr std::uint32_t kMiddleOffset = 17;
constexpr std::int32_t kDivisorRange = 5;
constexpr std::int32_t kDivisorBase = 3;
constexpr std::uint32_t kBeforeMiddleFactor = 19;

// A byte as the signed value it contributes, in wrapping unsigned arithmetic.
std::uint32_t signedByte(char byte)
{
    // Passing through signed char gives the same result whether plain char is signed or not: byte
    // 0xE9 becomes -23, then 0xFFFFFFE9.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(byte)));
}
} // namespace

std::int32_t passPhraseSeed(QByteArrayView passPhrase)
{
    const qsizetype n = passPhrase.size();
    if (n < kMinimumPassPhraseBytes)
        return 0;
    std::uint32_t sum = 0;
    for (const char byte : passPhrase)
        sum += signedByte(byte);
    // Four bytes are enough for all the reads below: n = 4 gives middle 2, so middle + 1 is 3, the
    // last index.
    const qsizetype middle = n / 2;
    const std::uint32_t first = signedByte(passPhrase[0]);
    const std::uint32_t second = signedByte(passPhrase[1]);
    const std::uint32_t beforeMiddle = signedByte(passPhrase[middle - 1]);
    const std::uint32_t atMiddle = signedByte(passPhrase[middle]);
    const std::uint32_t afterMiddle = signedByte(passPhrase[middle + 1]);
    const auto last = static_cast<std::int32_t>(static_cast<signed char>(passPhrase[n - 1]));

    const std::uint32_t mixed = (sum * kSumFactor + first * kFirstFactor + second * kSecondFactor) * (atMiddle + kMiddleOffset);
    // The divisor lies in 3..7, so it is never zero and the quotient never overflows.
    const std::int32_t divisor = (last < 0 ? -last : last) % kDivisorRange + kDivisorBase;
    // The division must be signed: a mixed value with its top bit set counts as negative here and
    // truncates toward zero, which an unsigned division would not reproduce.
    const std::int32_t quotient = static_cast<std::int32_t>(mixed) / divisor;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(quotient) + beforeMiddle * kBeforeMiddleFactor - afterMiddle);
}

std::vector<std::uint32_t> permutation(std::int32_t seed, std::uint32_t count)
{
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0U);
    HiddenTextGenerator generator(seed);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The divisor count - i is at least 1, and k never falls below i, so places already
        // settled stay put. The last turn swaps an element with itself.
        const std::uint32_t k = i + generator.next() % (count - i);
        std::swap(order[i], order[k]);
    }
    return order;
}

} // namespace qz::hiddentext
