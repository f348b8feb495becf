// Truth values read from text: the first significant character decides.

#include "platform/core/TextFlag.h"

#include <gtest/gtest.h>

TEST(TextFlag, FirstSignificantCharacterDecides)
{
    // Blanks, then a single sign, then zeros are passed over before the deciding character: "0007"
    // is decided by 7 and "0y" by y, while "++1" stops at the second plus and "0.5" at the point,
    // so both are false.
    const struct {
        const char *text;
        bool flag;
    } cases[] = {
        {"YES", true},       {"yes", true},   {"true", true},   {"T", true},   {"1", true},
        {"9 lives", true},   {"  \tY", true}, {"+7", true},     {"-3", true},  {"0007", true},
        {"NO", false},       {"false", false}, {"0", false},    {"-0", false}, {"000", false},
        {"", false},         {"   ", false},  {"+", false},     {"++1", false}, {" x1", false},
        {"0.5", false},      {"0y", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qz::flagFromText(QString::fromUtf8(c.text)), c.flag) << '"' << c.text << '"';
}
