// Colour swatches of stored colours: colour strings, archived colours and absent colours.

#include "engine/summary/HTMLColorSwatch.h"

#include "platform/text/ArchivedText.h"

#include <gtest/gtest.h>

using namespace qz;

using qz::getHTMLColorSpanStr;
using qz::getHTMLColorSpanVStr;

namespace {

QVariantMap colourString(const char *text)
{
    return {{QStringLiteral("fillRGBA"), QString::fromLatin1(text)}};
}

QString swatch(const QVariantMap &dict, bool vertical = false)
{
    const std::optional<QString> text = getHTMLColorSpanVStr(QStringLiteral("fill"), dict, vertical);
    return text ? *text : QStringLiteral("<absent>");
}

} // namespace

TEST(ColorSwatch, HorizontalSwatchOfAColourString)
{
    const QString text = swatch(colourString("RGBA:1,0.5,0,0.25"));
    EXPECT_EQ(text, QStringLiteral("<span style=\"border: 1px solid #000; background-color:#ff7f00; opacity:0.250000;\">"
                                   "&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;RGB: 255, 127, 0, Opacity 0.25"));
    EXPECT_TRUE(text.contains(QStringLiteral("#ff7f00")));
    EXPECT_TRUE(text.contains(QStringLiteral("opacity:0.250000")));
    EXPECT_TRUE(text.contains(QStringLiteral("RGB: 255, 127, 0, Opacity 0.25")));
    // The short form is the horizontal layout.
    EXPECT_EQ(getHTMLColorSpanStr(QStringLiteral("fill"), colourString("RGBA:1,0.5,0,0.25")), text);
}

TEST(ColorSwatch, VerticalLayoutBreaksAfterTheBox)
{
    EXPECT_EQ(swatch(colourString("RGBA:0,0,1,1"), true),
              QStringLiteral("<span style=\"border: 1px solid #000; background-color:#0000ff; opacity:1.000000;\">"
                             "&nbsp;&nbsp;&nbsp;&nbsp;</span><br>&nbsp;RGB: 0, 0, 255, Opacity 1.00"));
}

TEST(ColorSwatch, TransparentColourStringsAreClear)
{
    EXPECT_EQ(swatch(colourString("RGBA:0,0,0,0")), QStringLiteral("&nbsp;Clear ie., Opacity 0.00"));
    EXPECT_EQ(swatch(colourString("RGBA:0,0,0,0"), true), QStringLiteral("&nbsp;Clear ie. Opacity 0.00"));
    // A text that cannot be read leaves every channel at 0.
    EXPECT_EQ(swatch(colourString("garbage")), QStringLiteral("&nbsp;Clear ie., Opacity 0.00"));
}

TEST(ColorSwatch, ComponentsBecomeBytesByTheirWholePartKeptToEightBits)
{
    struct Case {
        const char *text;
        const char *hex;
        const char *decimal;
    };
    const Case cases[] = {
        {"RGBA:1 0.5 0.2 1", "#ff7f33", "RGB: 255, 127, 51,"},   // separators are optional
        {"RGBA:0.999,0.004,0.003922,1", "#fe0101", "RGB: 254, 1, 1,"},
        {"RGBA:2,-0.5,1.5,1", "#fe817e", "RGB: 254, 129, 126,"},  // out-of-range channels wrap
    };
    for (const Case &c : cases) {
        const QString text = swatch(colourString(c.text));
        EXPECT_TRUE(text.contains(QLatin1String(c.hex))) << c.text << " -> " << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.decimal))) << c.text << " -> " << text.toStdString();
    }
}

TEST(ColorSwatch, AbsentColoursGiveTheEmptyText)
{
    const std::optional<QString> text = getHTMLColorSpanStr(QStringLiteral("fill"), {{QStringLiteral("other"), 1}});
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->isEmpty());
}

TEST(ColorSwatch, ArchivedColoursUnderThePlainName)
{
    const QVariantMap opaque{{QStringLiteral("fill"), qz::typedstream::archiveColor(qz::RgbaColor::rgb(1, 0.5, 0, 0.5))}};
    EXPECT_EQ(swatch(opaque), QStringLiteral("#ff7f00; opacity:0.500000;"));

    const QVariantMap clear{{QStringLiteral("fill"), qz::typedstream::archiveColor(qz::RgbaColor::rgb(1, 0, 0, 0))}};
    EXPECT_EQ(swatch(clear), QStringLiteral("<absent>"));

    const QVariantMap unreadable{{QStringLiteral("fill"), QByteArray("not an archive")}};
    EXPECT_EQ(swatch(unreadable), QStringLiteral("<absent>"));

    // The colour string wins over the archive.
    QVariantMap both = opaque;
    both.insert(QStringLiteral("fillRGBA"), QStringLiteral("RGBA:0,0,0,0"));
    EXPECT_EQ(swatch(both), QStringLiteral("&nbsp;Clear ie., Opacity 0.00"));
}

TEST(ColorSwatch, ColourTextUnderThePlainNameReadsAsAColourString)
{
    const QVariantMap dict{{QStringLiteral("fill"), QStringLiteral("RGBA:1,0.5,0,0.25")}};
    EXPECT_EQ(swatch(dict), swatch(colourString("RGBA:1,0.5,0,0.25")));
}
