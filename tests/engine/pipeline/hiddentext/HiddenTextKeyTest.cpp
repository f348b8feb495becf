// The pass-phrase seed, the generator and the permutations are part of the file format: these
// values were taken once and must never change, or files written earlier no longer decode.

#include "engine/pipeline/hiddentext/HiddenTextGenerator.h"
#include "engine/pipeline/hiddentext/HiddenTextKey.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

using namespace qz;

namespace {

using qz::hiddentext::HiddenTextGenerator;
using qz::hiddentext::passPhraseSeed;
using qz::hiddentext::permutation;

// The first outputs of a generator freshly made from the seed, in the order drawn.
struct SequenceCase : qz::test::NamedCase {
    std::int32_t seed;
    std::array<std::uint32_t, 6> values;
};

class HiddenTextGeneratorSequence : public ::testing::TestWithParam<SequenceCase>
{
};

TEST_P(HiddenTextGeneratorSequence, IsFrozen)
{
    const SequenceCase &c = GetParam();
    HiddenTextGenerator generator(c.seed);
    // Each call to next() moves the generator on, so the order of the values matters as much as
    // the values. EXPECT lets the loop go on after a mismatch, so a failure shows whether one
    // output or the whole sequence moved.
    for (const std::uint32_t expected : c.values)
        EXPECT_EQ(generator.next(), expected);
}

// The seed is signed and pass phrases can give negative ones, such as -44536 below, so -1 pins how
// a negative seed enters the generator's unsigned arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Seeds, HiddenTextGeneratorSequence,
    ::testing::Values(
        SequenceCase{{"zero"}, 0, {3894649422U, 2055130073U, 2315086854U, 2925816488U, 3443325253U, 1644475139U}},
        SequenceCase{{"one"}, 1, {1412771199U, 1791099446U, 124312908U, 1968572995U, 1080415314U, 2578637408U}},
        SequenceCase{{"minusOne"}, -1, {1690806306U, 1175666736U, 601713809U, 1455133790U, 2659000460U, 4270424894U}},
        SequenceCase{{"positive"}, 2026, {1425719730U, 915299857U, 1028619527U, 2578754178U, 2172864081U, 3211174337U}}),
    ::testing::PrintToStringParamName());

TEST(HiddenTextGenerator, ConstantsAreFrozen)
{
    EXPECT_EQ(HiddenTextGenerator::kMultiplier, 6364136223846793005ULL);
    EXPECT_EQ(HiddenTextGenerator::kIncrement, 1442695040888963407ULL);
}

struct SeedCase : qz::test::NamedCase {
    const char *passPhrase;
    std::int32_t seed;
};

class HiddenTextSeed : public ::testing::TestWithParam<SeedCase>
{
};

TEST_P(HiddenTextSeed, IsFrozen)
{
    EXPECT_EQ(passPhraseSeed(QByteArrayView(GetParam().passPhrase)), GetParam().seed);
}

// The codec test's stored JPEG is read with the fixtureKey phrase, so a changed seed here also
// makes that picture unreadable.
INSTANTIATE_TEST_SUITE_P(PassPhrases, HiddenTextSeed,
                         ::testing::Values(SeedCase{{"fourBytes"}, "abcd", 198923},
                                           SeedCase{{"words"}, "Correct Horse", 369228},
                                           SeedCase{{"fixtureKey"}, "Quazel fixture key", 514601},
                                           // Bytes above 127 count as negative values.
                                           SeedCase{{"utf8"}, "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", -44536}),
                         ::testing::PrintToStringParamName());

// The pairs differ by one byte, once at the start and once at the end, so a seed that ignored
// either end would fail.
TEST(HiddenTextSeed, TellsNearPassPhrasesApart)
{
    EXPECT_NE(passPhraseSeed("Correct Horse"), passPhraseSeed("correct Horse"));
    EXPECT_NE(passPhraseSeed("Correct Horse"), passPhraseSeed("Correct Horsf"));
}

TEST(HiddenTextPermutation, IsFrozenAndComplete)
{
    // Entry i is the place where bit i of a field is stored: bit 0 goes to place 9, bit 1 to place
    // 12. Sixteen is the size of the length field.
    const std::vector<std::uint32_t> expected{9, 12, 5, 3, 7, 6, 2, 13, 1, 0, 4, 14, 15, 11, 10, 8};
    EXPECT_EQ(permutation(passPhraseSeed("Correct Horse"), 16), expected);

    // Every element exactly once, also for long fields.
    std::vector<std::uint32_t> long_ = permutation(-44536, 8 * 1000);
    // Sorted, a complete permutation of 8000 elements must read 0 to 7999; a repeated element
    // would push another out and break the match.
    std::sort(long_.begin(), long_.end());
    std::vector<std::uint32_t> identity(long_.size());
    std::iota(identity.begin(), identity.end(), 0U);
    EXPECT_EQ(long_, identity);
    // An empty text has a field of no bits, so size 0 must give an empty order.
    EXPECT_TRUE(permutation(1, 0).empty());
}

} // namespace
