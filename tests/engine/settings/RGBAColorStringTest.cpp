/*
 * Checks how colours are turned into text of the form "RGBA:r,g,b,a" in a settings map and read
 * back from it. Writers store the text under the colour's name with "RGBA" appended, and readers
 * look there before trying the plain name. The parameterised tests run under two locales, because
 * the decimal point in the text must not follow the user's number format. That locale is
 * process-wide state, set before and put back after each such test. The remaining tests cover the
 * key lookup and the conversions between colours with different component counts.
 */
#include "engine/settings/QuazelGBSettingsBoth_RGBAColor.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WMKCGColor.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <array>
#include <clocale>

using namespace qz;

using qz::RgbaColor;

namespace {

// Runs each case twice: in the test process's English locale, and with a comma as decimal
// separator in Qt's default locale and, where the system has one, in the C library's.
class ColourStrings : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (!GetParam())
            return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Makes sure the comma is really in force; without it the second run would pass without
        // testing anything new.
        ASSERT_EQ(QLocale().toString(0.5), QStringLiteral("0,5"));
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
            // setlocale() returns null for a locale the system lacks, so the first installed name
            // wins. If none is found the test goes on with only Qt's locale changed.
            if (std::setlocale(LC_NUMERIC, name))
                break;
        }
    }

    // Runs after both variants, and also when the assertion in SetUp() fails, so the comma does
    // not leak into later tests. It sets fixed locales and does not restore remembered ones.
    void TearDown() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        std::setlocale(LC_NUMERIC, "C.UTF-8");
    }
};

struct Channels
{
    double red, green, blue, alpha;
};

// The comparison is made in float precision, so a channel such as 0.1 matches whether it was held
// as a float or a double. The text passed in names the failing case, as the line reported is the
// same for each of them.
void expectChannels(const RgbaColor &color, Channels expected, const char *what)
{
    EXPECT_FLOAT_EQ(color.red(), expected.red) << what;
    EXPECT_FLOAT_EQ(color.green(), expected.green) << what;
    EXPECT_FLOAT_EQ(color.blue(), expected.blue) << what;
    EXPECT_FLOAT_EQ(color.alpha(), expected.alpha) << what;
}

} // namespace

TEST_P(ColourStrings, WritersUseTheFixedNumberForm)
{
    struct Case
    {
        RgbaColor color;
        const char *text;
    };
    // Six decimals are written, with rounding: 0.1234567 becomes 0.123457. Grey is repeated in the
    // three colour channels, values outside 0 to 1 are kept, and a colour without components is
    // written as four zeros.
    const Case cases[] = {
        {RgbaColor::rgb(1, 0, 0, 1), "RGBA:1.000000,0.000000,0.000000,1.000000"},
        {RgbaColor::grey(0.25, 0.5), "RGBA:0.250000,0.250000,0.250000,0.500000"},
        {RgbaColor::grey(0.8, 1.0), "RGBA:0.800000,0.800000,0.800000,1.000000"},
        {RgbaColor::rgb(1.5, -0.25, 0.1234567, 2), "RGBA:1.500000,-0.250000,0.123457,2.000000"},
        {RgbaColor(), "RGBA:0.000000,0.000000,0.000000,0.000000"},
    };
    for (const Case &c : cases) {
        QVariantMap settings;
        QuazelGBSettings_RGBAColor::addRGBAColor(QStringLiteral("backgroundColor"), c.color, settings);
        // Comparing the whole map shows that the writer adds the suffixed key and nothing else.
        EXPECT_EQ(settings, (QVariantMap{{QStringLiteral("backgroundColorRGBA"), QString::fromLatin1(c.text)}}));
        QVariantMap drawing;
        QuazelGBSettings_RGBAColor::addRGBAFromCGColor(QStringLiteral("lineColorStart"), c.color, drawing);
        EXPECT_EQ(drawing.value(QStringLiteral("lineColorStartRGBA")).toString(), QString::fromLatin1(c.text));
    }
}

TEST_P(ColourStrings, ReaderIsLenient)
{
    struct Case
    {
        const char *text;
        Channels channels;
    };
    // Channels are filled from the left and those not reached stay 0, alpha included. In
    // "RGBA:0,5,0,5,1,0,1" the first four numbers are taken as the channels and the other three
    // are ignored.
    const Case cases[] = {
        {"RGBA:1.000000,0.500000,0.250000,1.000000", {1, 0.5, 0.25, 1}},
        {"rgba:0.5,0.25,1,1", {0.5, 0.25, 1, 1}},          // the prefix in lower case
        {"Rgba:1,1,0,0.5", {1, 1, 0, 0.5}},
        {"RGBA:1,0,0", {1, 0, 0, 0}},                      // three numbers: transparent
        {"", {0, 0, 0, 0}},
        {"red", {0, 0, 0, 0}},                             // a letter other than the prefix
        {"0.5,0.5,0.5,1", {0.5, 0.5, 0.5, 1}},             // no prefix
        {"RGBA:1 0 0 1", {1, 0, 0, 1}},                    // no separators
        {" \tRGBA: 0.25 ,\n0.5, .75,1e0 and more", {0.25, 0.5, 0.75, 1}},
        {"RGBA:1.5,-0.25,2,1", {1.5, -0.25, 2, 1}},         // not clamped
        {"RGBA:1,x,1,1", {1, 0, 0, 0}},                    // an unreadable number stops the rest
        {"RGBA:0,5,0,5,1,0,1", {0, 5, 0, 5}},              // a comma-decimal writer is not understood
    };
    for (const Case &c : cases) {
        const QVariantMap settings{{QStringLiteral("foregroundColorRGBA"), QString::fromLatin1(c.text)}};
        const std::optional<RgbaColor> platform = QuazelGBSettings_RGBAColor::NSColorFromRGBA(QStringLiteral("foregroundColor"), settings);
        const std::optional<RgbaColor> drawing =
            QuazelGBSettingsBoth_RGBAColor::CGColorRefCreateFromRGBA(QStringLiteral("foregroundColor"), settings);
        // Text that cannot be read still gives a colour, with zero channels; no result at all is
        // kept for a missing or non-text entry.
        ASSERT_TRUE(platform && drawing) << c.text;
        EXPECT_EQ(platform->componentCount(), 4);
        expectChannels(*platform, c.channels, c.text);
        EXPECT_EQ(*drawing, *platform);
    }
}

TEST_P(ColourStrings, WrittenColoursReadBackToSixDecimals)
{
    // 1e-6 is the smallest step the text can hold, and 0.999999 must not turn into 1. Rounding to
    // six decimals is off by at most 0.0000005, so the tolerance of 1e-6 leaves some room.
    for (const RgbaColor &color : {RgbaColor::rgb(0.1, 0.2, 0.3, 0.4), RgbaColor::rgb(0.999999, 1e-6, 0.333333, 1)}) {
        QVariantMap settings;
        QuazelGBSettings_RGBAColor::addRGBAColor(QStringLiteral("outlineColor"), color, settings);
        const std::optional<RgbaColor> back = QuazelGBSettings_RGBAColor::NSColorFromRGBA(QStringLiteral("outlineColor"), settings);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->red(), color.red(), 1e-6);
        EXPECT_NEAR(back->green(), color.green(), 1e-6);
        EXPECT_NEAR(back->blue(), color.blue(), 1e-6);
        EXPECT_NEAR(back->alpha(), color.alpha(), 1e-6);
    }
}

// The Boolean picks the locale in SetUp() and the name shown for the run; true is the comma
// variant.
INSTANTIATE_TEST_SUITE_P(Locales, ColourStrings, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "CommaDecimal" : "English"; });

TEST(ColourStringLookup, SuffixedKeyFirstThenPlainKey)
{
    const QString name = QStringLiteral("backgroundColor");
    // The two keys hold different colours, green under the suffixed one and red under the plain
    // one, so the result shows which was read. The map is not const because it is written to at
    // the end.
    QVariantMap both{{QStringLiteral("backgroundColorRGBA"), QStringLiteral("RGBA:0,1,0,1")},
                     {QStringLiteral("backgroundColor"), QStringLiteral("RGBA:1,0,0,1")}};
    EXPECT_EQ(RGBAColorString::read(name, both), RgbaColor::rgb(0, 1, 0, 1));

    const QVariantMap plainOnly{{QStringLiteral("backgroundColor"), QStringLiteral("RGBA:1,0,0,1")}};
    EXPECT_EQ(RGBAColorString::read(name, plainOnly), RgbaColor::rgb(1, 0, 0, 1));

    EXPECT_FALSE(RGBAColorString::read(name, QVariantMap()));
    // A key holding something other than text gives no colour, even when the other key could.
    const QVariantMap archived{{QStringLiteral("backgroundColor"), QByteArray("\x04\x0bstreamtyped")}};
    EXPECT_FALSE(RGBAColorString::read(name, archived));
    // The number under the suffixed key ends the lookup, although the plain key holds readable
    // text.
    const QVariantMap number{{QStringLiteral("backgroundColorRGBA"), 1},
                             {QStringLiteral("backgroundColor"), QStringLiteral("RGBA:1,0,0,1")}};
    EXPECT_FALSE(RGBAColorString::read(name, number));

    // Writing never removes the plain key.
    QuazelGBSettings_RGBAColor::addRGBAColor(name, RgbaColor::rgb(0, 0, 1, 1), both);
    EXPECT_TRUE(both.contains(QStringLiteral("backgroundColor")));
    EXPECT_EQ(both.value(QStringLiteral("backgroundColorRGBA")).toString(), QStringLiteral("RGBA:0.000000,0.000000,1.000000,1.000000"));
}

TEST(ColourConversions, ChannelsFollowTheComponentCount)
{
    // Starting from 9, a value none of the colours has, exposes any channel the call leaves
    // unwritten; a colour without components must still set all four to 0.
    double red = 9;
    double green = 9;
    double blue = 9;
    double alpha = 9;
    QuazelGBSettingsBoth_RGBAColor::myGetRGBFromColor(RgbaColor(), red, green, blue, alpha);
    EXPECT_EQ((std::array<double, 4>{red, green, blue, alpha}), (std::array<double, 4>{0, 0, 0, 0}));
    QuazelGBSettingsBoth_RGBAColor::myGetRGBFromColor(RgbaColor::grey(0.8, 1.0), red, green, blue, alpha);
    EXPECT_EQ((std::array<double, 4>{red, green, blue, alpha}), (std::array<double, 4>{0.8, 0.8, 0.8, 1.0}));

    // A grey with alpha comes out equal to a four-channel colour, and the 1.5 below passes through
    // without being clamped.
    EXPECT_EQ(CGColorCreateFromNSColor(RgbaColor::grey(0.25, 0.5)), RgbaColor::rgb(0.25, 0.25, 0.25, 0.5));
    EXPECT_EQ(WMKCGColor::CGColor(RgbaColor::rgb(1.5, 0, 0, 1)), RgbaColor::rgb(1.5, 0, 0, 1));
}
