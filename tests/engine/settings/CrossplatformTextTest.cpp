/*
 * Checks how one AttributedString is spread over the keys of an item map: plain text, RTF, a
 * colour string, a font name and a font size. Each test builds a map, hands it to
 * QuazelGBSettings::crossplatformUpdate and reads the same map afterwards, because the call
 * changes its first argument in place. The RTF form is parsed back before it is compared, so the
 * tests depend on the text and its attributes and not on how the RTF is spelled.
 */
#include "engine/settings/QuazelGBSettings.h"

#include "engine/settings/WatermarkItemKeys.h"
#include "platform/text/Rtf.h"

#include <gtest/gtest.h>

using namespace qz;

using qz::AttributedString;
using qz::RgbaColor;
using qz::TextAttributes;

TEST(CrossplatformUpdate, WritesEveryFormFromTheFirstCharacter)
{
    TextAttributes first;
    first.font = qz::TextFont{QStringLiteral("Times-Roman"), 13.3};
    first.foregroundColor = RgbaColor::rgb(0, 0.5, 0, 1);
    TextAttributes second;
    second.font = qz::TextFont{QStringLiteral("Helvetica"), 40};
    second.foregroundColor = RgbaColor::rgb(1, 0, 0, 1);
    // "green " fills indices 0 to 5 and "red" 6 to 8. The item-wide colour and font expected below
    // are those of the first run, and index 7 probes the second run inside the RTF.
    AttributedString text(QStringLiteral("green "), first);
    text.append(QStringLiteral("red"), second);

    // The old HTML is planted to show that it is removed; left in place it would disagree with the
    // new text.
    QVariantMap item{{kWmkItemTextHTML, QStringLiteral("<p>old</p>")}};
    QuazelGBSettings::crossplatformUpdate(item, text);

    EXPECT_EQ(item.value(kWmkItemWatermarkType), QVariant(qint64(WatermarkTypeText)));
    EXPECT_EQ(item.value(kWmkItemTextUTF8), QStringLiteral("green red"));
    EXPECT_FALSE(item.contains(kWmkItemTextHTML));
    const std::optional<AttributedString> rtf = qz::rtf::read(item.value(kWmkItemTextRTF).toString().toUtf8());
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->string(), text.string());
    EXPECT_EQ(rtf->attributesAt(7).foregroundColor, second.foregroundColor);
    EXPECT_EQ(item.value(QStringLiteral("foregroundColorRGBA")), QStringLiteral("RGBA:0.000000,0.500000,0.000000,1.000000"));
    EXPECT_EQ(item.value(kLTViewWmkPropertyTextFontName), QStringLiteral("Times-Roman"));
    // 13.3 has no exact float, so double(13.3f) is about 13.3000002 and a size kept in double
    // precision would not match.
    EXPECT_EQ(item.value(kLTViewWmkPropertyTextFontSize), QVariant(double(13.3f))) << "a single-precision size";
}

TEST(CrossplatformUpdate, TakesTheDrawingColourWhenTheTextHasNoOther)
{
    TextAttributes drawn;
    drawn.drawingColor = RgbaColor::grey(0.5, 1);
    QVariantMap item{{kWmkItemWatermarkType, qint64(WatermarkTypeBannerText)}};
    QuazelGBSettings::crossplatformUpdate(item, AttributedString(QStringLiteral("x"), drawn));
    EXPECT_EQ(item.value(QStringLiteral("foregroundColorRGBA")), QStringLiteral("RGBA:0.500000,0.500000,0.500000,1.000000"));
    EXPECT_EQ(item.value(kWmkItemWatermarkType), QVariant(qint64(WatermarkTypeBannerText))) << "a kind stays";
}

TEST(CrossplatformUpdate, PlainOrEmptyTextLeavesColourAndFontAlone)
{
    const QVariantMap styled{{QStringLiteral("foregroundColorRGBA"), QStringLiteral("RGBA:1,0,0,1")},
                             {kLTViewWmkPropertyTextFontName, QStringLiteral("Keep")},
                             {kLTViewWmkPropertyTextFontSize, 20.0}};
    for (const QString &text : {QStringLiteral("plain"), QString()}) {
        QVariantMap item = styled;
        QuazelGBSettings::crossplatformUpdate(item, text);
        EXPECT_EQ(item.value(kWmkItemTextUTF8), text);
        const std::optional<AttributedString> rtf = qz::rtf::read(item.value(kWmkItemTextRTF).toString().toUtf8());
        ASSERT_TRUE(rtf);
        EXPECT_EQ(*rtf, AttributedString(text));
        // Colour, font name and size must survive both rounds, since text without attributes has
        // nothing to replace them with.
        for (auto it = styled.cbegin(); it != styled.cend(); ++it)
            EXPECT_EQ(item.value(it.key()), it.value()) << it.key().toStdString();
    }
}
