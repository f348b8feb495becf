// Metadata values as the text that tags and panels show: words for enumerations, fractions for
// exposure times, coordinates, lists, and the fraction functions behind them.

#include "engine/metadata/MetadataDisplayText.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QLocale>

using namespace qz;

using DrawWatermarkMetaData::convertMetaObjectToString;

namespace {

// The name sits in the base class, so it needs its own inner braces when a case is written as a
// list: name, key, value, expected text.
struct ValueCase : qz::test::NamedCase {
    QString key;
    QVariant value;
    const char *expected;
};

// Shared by the four suites below, which differ only in their cases.
class DisplayText : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(DisplayText, ShowsTheValueAsText)
{
    const ValueCase &c = GetParam();
    EXPECT_EQ(convertMetaObjectToString(c.key, c.value), QString::fromUtf8(c.expected));
}

const QString exposure = qz::kCGImagePropertyExifExposureTime;

// Times are first looked up by their value with four decimals: 0.0123 finds "8/652", which is not
// reduced. 0.001 is not in the table and is calculated, giving 1/1000. 1/13 is cut to the six
// characters 0.0769 and becomes 769/10000. 0.0000625 becomes 63 millionths and is shown with its
// decimal value, and a value that is already text passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    ExposureTimes, DisplayText,
    ::testing::Values(ValueCase{{"quarter_millisecond_1_250"}, exposure, 0.004, "1/250"},
                      ValueCase{{"one_sixtieth"}, exposure, 1.0 / 60.0, "1/60"},
                      ValueCase{{"half"}, exposure, 0.5, "1/2"},
                      ValueCase{{"four_fifths"}, exposure, 0.8, "4/5"},
                      ValueCase{{"table_keeps_652"}, exposure, 0.0123, "8/652"},
                      ValueCase{{"one_8000th"}, exposure, 0.000125, "1/8000"},
                      ValueCase{{"one_200th"}, exposure, 0.005, "1/200"},
                      ValueCase{{"one_1000th_outside_the_table"}, exposure, 0.001, "1/1000"},
                      ValueCase{{"two_seconds"}, exposure, 2.0, "2/1"},
                      ValueCase{{"thirty_seconds"}, exposure, 30, "30/1"},
                      ValueCase{{"one_point_three"}, exposure, 1.3, "13/10"},
                      ValueCase{{"long_text_uses_six_characters"}, exposure, 1.0 / 13.0, "769/10000"},
                      ValueCase{{"large_denominator"}, exposure, 0.0000625, "63 / 1000000 - 0.000063"},
                      ValueCase{{"later_denominator_wins_150"}, exposure, 1.0 / 150.0, "1/150"},
                      ValueCase{{"huge_value_in_full"}, exposure, 1e15, "1000000000000000/1"},
                      ValueCase{{"text_exposure_passes"}, exposure, QStringLiteral("1/250"), "1/250"}),
    [](const auto &info) { return std::string(info.param.name); });

// The key selects the word list, so "M" means miles per hour for the speed but magnetic north for
// the direction, and "N" means knots for the speed but stays "N" for the latitude. A number
// without a word, such as metering mode 7 or program -1, is shown as the number, and 5.0 finds the
// same word as 5.
INSTANTIATE_TEST_SUITE_P(
    Words, DisplayText,
    ::testing::Values(
        ValueCase{{"metering_spot"}, qz::kCGImagePropertyExifMeteringMode, 3, "Spot"},
        ValueCase{{"metering_other"}, qz::kCGImagePropertyExifMeteringMode, 255, "Other"},
        ValueCase{{"metering_unlisted"}, qz::kCGImagePropertyExifMeteringMode, 7, "7"},
        ValueCase{{"metering_as_double"}, qz::kCGImagePropertyExifMeteringMode, 5.0, "Multi-segment"},
        ValueCase{{"program_aperture"}, qz::kCGImagePropertyExifExposureProgram, 3, "Aperture-priority AE"},
        ValueCase{{"program_unlisted"}, qz::kCGImagePropertyExifExposureProgram, 12, "12"},
        ValueCase{{"program_negative"}, qz::kCGImagePropertyExifExposureProgram, -1, "-1"},
        ValueCase{{"white_balance_manual"}, qz::kCGImagePropertyExifWhiteBalance, 1, "Manual"},
        ValueCase{{"exposure_mode_bracket"}, qz::kCGImagePropertyExifExposureMode, 2, "Auto bracket"},
        ValueCase{{"sensing_one_chip"}, qz::kCGImagePropertyExifSensingMethod, 2, "One-chip color area"},
        ValueCase{{"sensing_zero_unlisted"}, qz::kCGImagePropertyExifSensingMethod, 0, "0"},
        ValueCase{{"flash_did_not_fire_code"}, qz::kCGImagePropertyExifFlash, 16, "On"},
        ValueCase{{"flash_zero"}, qz::kCGImagePropertyExifFlash, 0, "Off"},
        ValueCase{{"altitude_above"}, qz::kCGImagePropertyGPSAltitudeRef, 0, "Above sea level in meters"},
        ValueCase{{"altitude_below"}, qz::kCGImagePropertyGPSAltitudeRef, 1, "Below Sea Level"},
        ValueCase{{"speed_km"}, qz::kCGImagePropertyGPSSpeedRef, QStringLiteral("K"), "KM/hour"},
        ValueCase{{"speed_miles"}, qz::kCGImagePropertyGPSSpeedRef, QStringLiteral("M"), "Miles per hour"},
        ValueCase{{"speed_knots"}, qz::kCGImagePropertyGPSSpeedRef, QStringLiteral("N"), "Knots"},
        ValueCase{{"direction_empty"}, qz::kCGImagePropertyGPSImgDirectionRef, QString(), ""},
        ValueCase{{"direction_true"}, qz::kCGImagePropertyGPSImgDirectionRef, QStringLiteral("T"), "True North"},
        ValueCase{{"direction_magnetic"}, qz::kCGImagePropertyGPSImgDirectionRef, QStringLiteral("M"),
                  "Magnetic North"},
        ValueCase{{"latitude_ref_passes"}, qz::kCGImagePropertyGPSLatitudeRef, QStringLiteral("N"), "N"}),
    [](const auto &info) { return std::string(info.param.name); });

// The shutter value is a power of two: 2 to the 6.906891 is 120, hence 1/120, and -1 gives 2
// seconds. For 37.7749 degrees, 0.7749 * 60 = 46.494 minutes and 0.494 * 60 = 29.64 seconds.
// Seconds are rounded without a carry, so 10.9999999 shows 60.00 and the minutes stay at 59. A "6"
// at the end of the key asks for six decimals.
INSTANTIATE_TEST_SUITE_P(
    Numbers, DisplayText,
    ::testing::Values(
        ValueCase{{"shutter_apex_120"}, qz::kCGImagePropertyExifShutterSpeedValue, 6.906891, "1/120"},
        ValueCase{{"shutter_apex_two_seconds"}, qz::kCGImagePropertyExifShutterSpeedValue, -1.0, "2"},
        ValueCase{{"shutter_apex_one_second"}, qz::kCGImagePropertyExifShutterSpeedValue, 0.0, "1"},
        ValueCase{{"latitude_three_decimals"}, qz::kCGImagePropertyGPSLatitude, 37.7749, "37.775"},
        ValueCase{{"altitude_three_decimals"}, qz::kCGImagePropertyGPSAltitude, 12.5, "12.500"},
        ValueCase{{"track_three_decimals"}, qz::kCGImagePropertyGPSTrack, 270, "270.000"},
        ValueCase{{"dms_two_decimals"}, QStringLiteral("Latitude Deg MM ss"), 37.7749, "37\u00B0 46' 29.64\""},
        ValueCase{{"dms_six_decimals"}, QStringLiteral("Longitude Deg MM ss6"), 122.4194, "122\u00B0 25' 9.840000\""},
        ValueCase{{"dms_just_below_a_minute"}, QStringLiteral("Latitude Deg MM ss"), 10.9999999, "10\u00B0 59' 60.00\""},
        ValueCase{{"six_decimals"}, QStringLiteral("Longitude6"), 9.216, "9.216000"},
        ValueCase{{"fnumber_plain"}, qz::kCGImagePropertyExifFNumber, 2.8, "2.8"},
        ValueCase{{"integer_plain"}, qz::kCGImagePropertyExifISOSpeedRatings, 400, "400"},
        ValueCase{{"large_number_shortest"}, qz::kCGImagePropertyFileSize, 1e15, "1e+15"},
        ValueCase{{"bool_as_number"}, qz::kCGImagePropertyHasAlpha, true, "1"}),
    [](const auto &info) { return std::string(info.param.name); });

// A list with one element is converted like that element, so a flash list holding 1 gives "On";
// longer lists are joined with comma and blank. Blanks around a single text are trimmed, but those
// of texts in a list are kept. Dictionaries and raw bytes give "bad class".
INSTANTIATE_TEST_SUITE_P(
    Kinds, DisplayText,
    ::testing::Values(
        ValueCase{{"no_value"}, qz::kCGImagePropertyTIFFMake, QVariant(), ""},
        ValueCase{{"two_numbers"}, qz::kCGImagePropertyExifISOSpeedRatings, QVariantList{2, 3}, "2, 3"},
        ValueCase{{"one_number_goes_on"}, qz::kCGImagePropertyExifISOSpeedRatings, QVariantList{200}, "200"},
        ValueCase{{"one_element_is_converted"}, qz::kCGImagePropertyExifFlash, QVariantList{1}, "On"},
        ValueCase{{"empty_list"}, qz::kCGImagePropertyIPTCKeywords, QVariantList{}, ""},
        ValueCase{{"texts_untrimmed_join"}, qz::kCGImagePropertyIPTCKeywords,
                  QStringList{QStringLiteral(" sea"), QStringLiteral("sun ")}, " sea, sun "},
        ValueCase{{"text_trimmed"}, qz::kCGImagePropertyTIFFModel, QStringLiteral("  EOS R5 \n"), "EOS R5"},
        ValueCase{{"dictionary_bad_class"}, qz::kCGImagePropertyIPTCCreatorContactInfo,
                  QVariantMap{{QStringLiteral("CiAdrCity"), QStringLiteral("Bern")}}, "bad class"},
        ValueCase{{"data_bad_class"}, qz::kCGImagePropertyExifMakerNote, QByteArray("\x01\x02", 2), "bad class"}),
    [](const auto &info) { return std::string(info.param.name); });

// Numbers must keep the decimal point, whatever the language of the user.
TEST(DisplayTextNumbers, DoNotFollowTheLocale)
{
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // the default is changed.
    const QLocale previous;
    // German writes a comma for decimals, so any conversion that followed the locale would show
    // "2,8" here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(convertMetaObjectToString(qz::kCGImagePropertyExifFNumber, 2.8), QStringLiteral("2.8"));
    EXPECT_EQ(convertMetaObjectToString(qz::kCGImagePropertyGPSAltitude, 1234.5), QStringLiteral("1234.500"));
    EXPECT_EQ(convertMetaObjectToString(QStringLiteral("Latitude Deg MM ss"), 37.7749),
              QStringLiteral("37\u00B0 46' 29.64\""));
    // The default holds for the whole process. The checks above are EXPECT and not ASSERT so that
    // a failure still reaches this line.
    QLocale::setDefault(previous);
}

TEST(DisplayTextBadClass, IsLogged)
{
    // Must be created before the conversion whose message it is to catch.
    qz::test::LogCapture log;
    convertMetaObjectToString(QStringLiteral("Contact"), QVariantMap{{QStringLiteral("a"), 1}});
    // The message names the key, which tells the reader of a log which value could not be shown.
    EXPECT_TRUE(log.contains(QStringLiteral("BAD CLASS key Contact"))) << log.lines().join(u'\n').toStdString();
}

TEST(ExposureTimeTable, HoldsTheCommonTimesOnce)
{
    const QHash<QString, QString> &table = DrawWatermarkMetaData::exposureTimeTable();
    EXPECT_EQ(table.size(), 3530);
    // This gap is why 0.001 seconds is calculated instead of looked up; the display case for one
    // thousandth depends on it.
    EXPECT_FALSE(table.contains(QStringLiteral("0.0010")));
    // Keys are the time with four decimals, trailing zeros included. Several fractions can round
    // to one key, and the table keeps just one, not always in lowest terms: 2/350 is 0.005714 and
    // stands under 0.0057.
    const std::pair<const char *, const char *> entries[] = {
        {"0.0333", "1/30"}, {"0.0080", "1/125"}, {"0.0013", "1/750"}, {"0.0007", "1/1500"},
        {"0.6667", "2/3"},  {"0.0067", "1/150"}, {"0.0057", "2/350"},
    };
    for (const auto &[key, fraction] : entries)
        EXPECT_EQ(table.value(QString::fromLatin1(key)), QString::fromLatin1(fraction)) << key;
    // Compares addresses: both calls must return the same object, not an equal copy.
    EXPECT_EQ(&table, &DrawWatermarkMetaData::exposureTimeTable()) << "built once";
}

TEST(EuclideanCalFrac, ReducesTheSixDecimalFraction)
{
    struct Case {
        double x;
        qint64 numerator;
        qint64 denominator;
    };
    // The value is taken with six decimals over 1000000 and reduced: 0.004 is 4000/1000000, which
    // divided by 4000 gives 1/250. 0.0000001 rounds to 0/1000000 and stays unreduced, because a
    // common factor with 0 is reported as 0, while 0.0 itself gives 0/1.
    const Case cases[] = {
        {0.004, 1, 250},       {1.5, 3, 2},         {2.0, 2, 1},     {0.25, 1, 4},
        {0.0000001, 0, 1000000}, {12.5, 25, 2},     {0.0, 0, 1},     {1e15, 1000000000000000, 1},
        // Large enough that the power of ten from the printed length no longer fits 64 bits.
        {123456789012.5, 246913578025, 2},
    };
    for (const Case &c : cases) {
        const EuclideanFraction f = EuclideanCalFrac(c.x);
        EXPECT_EQ(f.numerator, c.numerator) << c.x;
        EXPECT_EQ(f.denominator, c.denominator) << c.x;
    }
    // Not a number gives 0/1, so even this input yields a denominator that can be divided by.
    const EuclideanFraction nan = EuclideanCalFrac(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(nan.numerator, 0);
    EXPECT_EQ(nan.denominator, 1);
}

TEST(EuclideanHcf, FollowsTheEuclideanAlgorithm)
{
    // Zero on either side gives 0, not the other number as the mathematical definition would.
    // Callers must check for 0 before dividing by the result.
    EXPECT_EQ(Euclidean_hcfof(0, 5), 0);
    EXPECT_EQ(Euclidean_hcfof(5, 0), 0);
    // These are the numbers for 1.5 with six decimals: divided by 500000 they give 3/2. The next
    // line shows that the order of the arguments does not matter.
    EXPECT_EQ(Euclidean_hcfof(1500000, 1000000), 500000);
    EXPECT_EQ(Euclidean_hcfof(1000000, 1500000), 500000);
    EXPECT_EQ(Euclidean_hcfof(7, 7), 7);
    // The remainders run 17 % 5 = 2, 5 % 2 = 1, 2 % 1 = 0, so the last one that is not zero is 1.
    EXPECT_EQ(Euclidean_hcfof(17, 5), 1);
}

} // namespace
