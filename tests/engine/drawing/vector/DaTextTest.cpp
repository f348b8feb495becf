/*
 * Pins down the edge cases of the text helpers: null input, missing delimiters, and results longer
 * than the limit. The parsing helpers return the position to go on from and fill a QByteArray, so
 * the tests check both. A null return has different meanings: the token reader also gives it when
 * the text ends in a good token.
 */
#include "engine/drawing/vector/DaText.h"

#include <gtest/gtest.h>

using namespace qz;

TEST(DaText, ComparisonsTreatNullAsNoText)
{
    EXPECT_TRUE(DaStrIsEmpty(nullptr));
    EXPECT_TRUE(DaStrIsEmpty(""));
    EXPECT_EQ(DaStrLen(nullptr), 0);
    EXPECT_EQ(DaStrCompare(nullptr, nullptr), 0);
    EXPECT_EQ(DaStrCompare("a", nullptr), 1);
    // One null argument gives 1 on either side, so the result tells equal from different but
    // cannot be used for sorting.
    EXPECT_EQ(DaStrCompare(nullptr, "a"), 1);
    EXPECT_TRUE(DaStrEqual("none", "none"));
    EXPECT_FALSE(DaStrEqual("none", "None"));
    EXPECT_TRUE(DaStrEqualNoCase("none", "NoNe"));
    const char *attribute = "a=\"b\"";
    EXPECT_EQ(DaStrFind(attribute, "=\""), attribute + 1);
    EXPECT_EQ(DaStrFind(attribute, "c"), nullptr);
}

TEST(DaText, NextLineEndsAtAnyLineBreakPair)
{
    const char *text = "one\r\ntwo\n\rthree\rfour";
    QByteArray line;
    const char *p = DaParseOutNextLine(text, line, 64);
    EXPECT_EQ(line, "one");
    p = DaParseOutNextLine(p, line, 64);
    EXPECT_EQ(line, "two");
    p = DaParseOutNextLine(p, line, 64);
    EXPECT_EQ(line, "three");
    p = DaParseOutNextLine(p, line, 64);
    EXPECT_EQ(line, "four");
    // The last line still returns a pointer, to the terminator; only the call after it gives null,
    // so a loop does not lose "four".
    EXPECT_EQ(*p, 0);
    EXPECT_EQ(DaParseOutNextLine(p, line, 64), nullptr);
    EXPECT_EQ(DaParseOutNextLine("\xc1rest", line, 64), nullptr);
    EXPECT_TRUE(line.isEmpty());
    // The limit counts a terminator: 4 leaves room for three characters.
    DaParseOutNextLine("abcdef", line, 4);
    EXPECT_EQ(line, "abc");
}

TEST(DaText, TokensSkipLeadingDelimiters)
{
    QByteArray token;
    const char *p = DaParseOutNextToken(",, 12,x", token, 64, ", ");
    EXPECT_EQ(token, "12");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(DaParseOutNextToken(p, token, 64, ", "), nullptr); // the text ended in the token
    EXPECT_EQ(token, "x");
    // Null with an empty token means nothing was found, unlike the null above that came with "x".
    EXPECT_EQ(DaParseOutNextToken(" , ", token, 64, ", "), nullptr);
    EXPECT_TRUE(token.isEmpty());

    float value = 0;
    p = DaParseOutNextFloat("2.5e1)", value, ")");
    EXPECT_EQ(value, 25.0f);
    EXPECT_NE(p, nullptr);
}

TEST(DaText, QuotedAndBoundedStrings)
{
    QByteArray text("untouched");
    EXPECT_EQ(DaParseOutQuotedStr("x\"a\"", text, 64), nullptr);
    EXPECT_EQ(text, "untouched");
    const char *source = "  \"abc\" rest";
    EXPECT_EQ(DaParseOutQuotedStr(source, text, 64), source + 7);
    EXPECT_EQ(text, "abc");
    // A quoted string over the limit fails outright, while lines and bounded strings are cut to
    // fit.
    EXPECT_EQ(DaParseOutQuotedStr("\"abcdef\"", text, 4), nullptr);
    EXPECT_EQ(DaParseOutQuotedStr("\"open", text, 64), nullptr);

    const char *svg = "<a><path d=\"1\"/><b/>";
    EXPECT_EQ(DaParseOutBoundedStr(svg, text, 64, "<path", "/>"), svg + 16);
    EXPECT_EQ(text, " d=\"1\"");
    // The text is cut to three characters, yet the returned position is still past the end mark,
    // so parsing can go on from there.
    EXPECT_EQ(DaParseOutBoundedStr(svg, text, 4, "<path", "/>"), svg + 16);
    EXPECT_EQ(text, " d=");
    EXPECT_EQ(DaParseOutBoundedStr(svg, text, 64, "<ellipse", "/>"), nullptr);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(DaParseOutBoundedStr("<path d", text, 64, "<path", "/>"), nullptr);
    const char *noStart = "x/>";
    // A null start mark takes the text from its beginning.
    EXPECT_EQ(DaParseOutBoundedStr(noStart, text, 64, nullptr, "/>"), noStart + 3);
    EXPECT_EQ(text, "x");
}

TEST(DaText, StripSpaces)
{
    QByteArray text(" \t a b \r\n");
    // Returns the new length: the three leading blanks stay and count towards the 6.
    EXPECT_EQ(DaParseStripTrailingSpaces(text), 6);
    EXPECT_EQ(text, " \t a b");
    DaParseStripSpaces(text);
    EXPECT_EQ(text, "a b");
    EXPECT_STREQ(DaParseStripLeadingSpaces("\n x"), "x");
}

TEST(DaText, TextToDoubleReadsTheLeadingDecimalNumber)
{
    EXPECT_EQ(DaTextToDouble(" -2.5e2xyz"), -250.0);
    // Hexadecimal is not understood: reading stops at the x, leaving the 0 before it.
    EXPECT_EQ(DaTextToDouble("0x10"), 0.0);
    EXPECT_EQ(DaTextToDouble("inf"), 0.0);
    EXPECT_EQ(DaTextToDouble("1.2.3"), 1.2);
    EXPECT_EQ(DaTextToDouble(""), 0.0);
}
