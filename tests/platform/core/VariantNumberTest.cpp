// Numbers read from stored values: which values count as numbers, and reals made whole.

#include "platform/core/VariantNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(VariantNumber, BooleansAndCharactersCountAsNumbersTextDoesNot)
{
    EXPECT_TRUE(qz::isNumber(QVariant(true)));
    EXPECT_TRUE(qz::isNumber(QVariant::fromValue(char('a'))));
    // Two to the 63rd is one more than the largest qint64, so unsigned values beyond the signed
    // range must count too.
    EXPECT_TRUE(qz::isNumber(QVariant(quint64(1) << 63)));
    EXPECT_TRUE(qz::isNumber(QVariant(0.5f)));
    EXPECT_FALSE(qz::isNumber(QVariant(QStringLiteral("12"))));
    EXPECT_FALSE(qz::isNumber(QVariant(QByteArray("12"))));
    EXPECT_FALSE(qz::isNumber(QVariant()));
}

TEST(VariantNumber, WholePartIsCutTowardZeroAndHeldToTheRange)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    // Doubles just below two to the 52nd, about 4.5e15, still hold halves, so the 0.5 added to
    // 4.0e15 is really there to be cut. The 1e30 rows and the infinities lie past about 9.2e18,
    // where a plain cast to qint64 is undefined; they are held to the nearer end, and NaN gives 0.
    const struct {
        double value;
        qint64 whole;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {-0.4, 0},
        {4.0e15 + 0.5, qint64(4000000000000000)},
        {std::nan(""), 0},
        {1e30, most},
        {-1e30, least},
        {std::numeric_limits<double>::infinity(), most},
        {-std::numeric_limits<double>::infinity(), least},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qz::saturatingWholePart(c.value), c.whole) << c.value;
}
