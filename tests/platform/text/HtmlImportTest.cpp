#include "platform/text/HtmlImport.h"

#include <gtest/gtest.h>

using qz::RgbaColor;
using qz::TextAlignment;

TEST(HtmlImport, ReadsFontsColoursAndAlignment)
{
    const qz::AttributedString text = qz::html::read(
        R"(<html><body><p align="center"><span style="font-family:'Times New Roman'; font-size:24pt; color:#ff0000; font-weight:bold">Red</span> plain<br>next</p>)"
        R"(<p style="text-align:right"><i><u>right</u></i></p></body></html>)");
    ASSERT_EQ(text.string(), QStringLiteral("Red plain") + QChar(0x2028) + QStringLiteral("next\nright"));

    const qz::TextAttributes red = text.attributesAt(0);
    ASSERT_TRUE(red.font);
    EXPECT_EQ(red.font->postScriptName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(red.font->pointSize, 24);
    EXPECT_TRUE(red.bold);
    EXPECT_EQ(red.foregroundColor, RgbaColor::rgb(1, 0, 0, 1));
    EXPECT_EQ(red.paragraphStyle, qz::ParagraphStyle{TextAlignment::Center});

    const qz::TextAttributes plain = text.attributesAt(4);
    ASSERT_TRUE(plain.font);
    EXPECT_EQ(plain.font->pointSize, 12) << "text without a size is 12 points";
    EXPECT_FALSE(plain.foregroundColor);

    const qz::TextAttributes right = text.attributesAt(text.length() - 1);
    EXPECT_TRUE(right.italic);
    EXPECT_TRUE(right.underline);
    EXPECT_EQ(right.paragraphStyle, qz::ParagraphStyle{TextAlignment::Right});
}
