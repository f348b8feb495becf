// The tag vocabulary, counter widths and the substitution of one key's tags.

#include "engine/metadata/DrawWatermarkMetaDataTags.h"

#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/text/RgbaColor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;

namespace DWMD = DrawWatermarkMetaData;

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

qz::AttributedString plainText(const char *text)
{
    return qz::AttributedString(utf8(text));
}

// The text after substituting one key.
QString substituted(const char *text, const QString &key, const char *value, bool *replaced = nullptr)
{
    qz::AttributedString string = plainText(text);
    // The value is passed as a string here, also when it is empty. Tests for missing or non-text
    // values call doKeySubstitution themselves.
    const bool result = DWMD::doKeySubstitution(key, utf8(value), &string);
    if (replaced)
        *replaced = result;
    return string.string();
}

} // namespace

// The order of a family's list is the order of replacement, so it decides which tags inside an
// inserted value are still found. The sizes pin the vocabulary: whoever adds or removes a tag has
// to change the number here as well.
TEST(TagFamilies, HoldTheirTagsInSubstitutionOrderAndAreBuiltOnce)
{
    EXPECT_EQ(DWMD::keysAddressBookGlobal().size(), 43);
    EXPECT_EQ(DWMD::keysFile().size(), 34);
    EXPECT_EQ(DWMD::keysIPTC().size(), 51);
    EXPECT_EQ(DWMD::keysTiff().size(), 16);
    EXPECT_EQ(DWMD::keysGPS().size(), 16);
    EXPECT_EQ(DWMD::keyEXIF().size(), 58);
    EXPECT_EQ(DWMD::keyEXIFaux().size(), 9);
    // Comparing addresses shows that repeated calls return the same list and do not build a new
    // one.
    EXPECT_EQ(&DWMD::keysIPTC(), &DWMD::keysIPTC());

    // Aliases replaced after their key: the title follows the object name, and the rights usage
    // terms come before the two names the family lists as keys of their own.
    const QStringList &iptc = DWMD::keysIPTC();
    EXPECT_LT(iptc.indexOf(qz::kCGImagePropertyIPTCObjectName), iptc.indexOf(QStringLiteral("Title")));
    EXPECT_EQ(iptc.indexOf(qz::kCGImagePropertyIPTCRightsUsageTerms), 0);
    EXPECT_EQ(iptc.last(), qz::kCGImagePropertyIPTCStarRating);
    EXPECT_TRUE(iptc.contains(qz::kCGImagePropertyIPTCCaptionAbstract));
    // The year is expected directly behind the original date it is taken from.
    EXPECT_EQ(DWMD::keyEXIF().indexOf(QStringLiteral("Original Year")),
              DWMD::keyEXIF().indexOf(qz::kCGImagePropertyExifDateTimeOriginal) + 1);
    // These two labelled forms are not part of the vocabulary, although their plain tags exist.
    EXPECT_FALSE(DWMD::keysAddressBookGlobal().contains(QStringLiteral("<Label+email>")));
    EXPECT_FALSE(DWMD::keysFile().contains(QStringLiteral("<Label+month##>")));

    EXPECT_EQ(DWMD::aliasesIPTC().value(QStringLiteral("Country/PrimaryLocationName")), QStringLiteral("Country"));
    EXPECT_EQ(DWMD::aliasesIPTC().value(qz::kCGImagePropertyIPTCWriterEditor),
              QStringLiteral("Description writer/Editor"));
    // The EXIF and TIFF aliases are looked up here by lower-case names, the IPTC ones above by the
    // mixed-case spelling of the key.
    EXPECT_EQ(DWMD::aliasesEXIF().value(QStringLiteral("focallenin35mmfilm")),
              QStringLiteral("focal length in 35mm film"));
    EXPECT_EQ(DWMD::aliasesTiff().value(QStringLiteral("datetime")), QStringLiteral("date time"));
    EXPECT_FALSE(DWMD::aliasesEXIFaux().contains(QStringLiteral("firmware")));
}

// The largest number of the run sets the width; the number is the one to print.
struct CounterCase : qz::test::NamedCase
{
    quint64 largest;
    const char *format;
    qint64 number;
    const char *printed;
};

class CounterFormat : public ::testing::TestWithParam<CounterCase>
{
};

// Checks the format text and the printed result separately, since a number longer than its width
// shows only in the second.
TEST_P(CounterFormat, PadsToTheWidthOfTheLargestNumber)
{
    const CounterCase &c = GetParam();
    EXPECT_EQ(DWMD::counterFormat(c.largest), utf8(c.format));
    EXPECT_EQ(DWMD::formatCounter(c.number, c.largest), utf8(c.printed));
}

// The width is the digit count of the largest number, but six at most: 99999 gives five, 100000
// six, and 1234567 still six. The width is a minimum, so 1234567 itself is printed in full and not
// cut. The largest unsigned value makes sure that counting its digits neither overflows nor goes
// past the cap.
INSTANTIATE_TEST_SUITE_P(Widths, CounterFormat,
                         ::testing::Values(CounterCase{{"nine"}, 9, "%01d", 7, "7"},
                                           CounterCase{{"ten"}, 10, "%02d", 7, "07"},
                                           CounterCase{{"ninety_nine_thousand"}, 99999, "%05d", 42, "00042"},
                                           CounterCase{{"hundred_thousand"}, 100000, "%06d", 42, "000042"},
                                           CounterCase{{"seven_digits"}, 1234567, "%06d", 1234567, "1234567"},
                                           CounterCase{{"largest_unsigned"}, ~quint64(0), "%06d", 3, "000003"}),
                         ::testing::PrintToStringParamName());

// One call handles both forms. The labelled one puts a readable name, a colon and a space before
// the value.
TEST(KeySubstitution, ReplacesThePlainAndTheLabelledTag)
{
    bool replaced = false;
    EXPECT_EQ(substituted("f/<FNumber> (<Label+FNumber>)", qz::kCGImagePropertyExifFNumber, "2.8", &replaced),
              QStringLiteral("f/2.8 (F Number: 2.8)"));
    EXPECT_TRUE(replaced);
}

TEST(KeySubstitution, MatchesTagsInAnyLetterCaseButNothingElse)
{
    EXPECT_EQ(substituted("<fnumber> <LABEL+FNUMBER> <label+fnumber>", qz::kCGImagePropertyExifFNumber, "2.8"),
              QStringLiteral("2.8 F Number: 2.8 F Number: 2.8"));
    // Starts as true, so the check below proves that the method really returned false. A space
    // inside the brackets is enough to make a tag a different one.
    bool replaced = true;
    EXPECT_EQ(substituted("< FNumber> <FNumber > <FileName>", qz::kCGImagePropertyExifFNumber, "2.8", &replaced),
              QStringLiteral("< FNumber> <FNumber > <FileName>"));
    EXPECT_FALSE(replaced);
}

// Removing the comma keeps lists such as "city, province" tidy when a part is missing. Only one
// directly behind the tag goes, for the plain and the labelled form alike, and an empty value
// drops the label too. The value is trimmed first, so " Paris\n" is inserted as "Paris".
TEST(KeySubstitution, AnEmptyValueTakesTheCommaBehindTheTagAway)
{
    // The city goes with its comma; the space and the next key's tag stay for that key.
    EXPECT_EQ(substituted("<City>, <ProvinceState>", qz::kCGImagePropertyIPTCCity, ""),
              QStringLiteral(" <ProvinceState>"));
    EXPECT_EQ(substituted("<Label+City>, <ProvinceState>", qz::kCGImagePropertyIPTCCity, ""),
              QStringLiteral(" <ProvinceState>"));
    // White space and line ends alone count as empty.
    EXPECT_EQ(substituted("a <City>,b", qz::kCGImagePropertyIPTCCity, " \n\t "), QStringLiteral("a b"));
    // With a value the comma stays.
    EXPECT_EQ(substituted("<City>, X", qz::kCGImagePropertyIPTCCity, " Paris\n"), QStringLiteral("Paris, X"));
}

// The second text holds the same labelled tag twice, as the labelled form is replaced in a pass of
// its own.
TEST(KeySubstitution, ReplacesEveryOccurrence)
{
    EXPECT_EQ(substituted("<Make>-<MAKE>-<make>", qz::kCGImagePropertyTIFFMake, "Nikon"),
              QStringLiteral("Nikon-Nikon-Nikon"));
    EXPECT_EQ(substituted("<Label+Make> / <Label+Make>", qz::kCGImagePropertyTIFFMake, "Nikon"),
              QStringLiteral("Make: Nikon / Make: Nikon"));
}

// Numbers and lists are refused rather than converted, so callers have to format a value as text
// first. An empty string is a valid value and removes the tag, whereas a null variant leaves it
// standing.
TEST(KeySubstitution, AMissingOrNonTextValueChangesNothingAndSaysWhy)
{
    for (const QVariant &value : {QVariant(), QVariant(2.8), QVariant(QStringList{QStringLiteral("2.8")})}) {
        // A new capture for each value, so that the expected count of one holds for a single call.
        qz::test::LogCapture log;
        qz::AttributedString text = plainText("<FNumber>");
        EXPECT_FALSE(DWMD::doKeySubstitution(qz::kCGImagePropertyExifFNumber, value, &text));
        EXPECT_EQ(text.string(), QStringLiteral("<FNumber>"));
        EXPECT_EQ(log.count(QStringLiteral("doKeySubstitution: attributedString error")), 1) << log.lines().join(u'\n').toStdString();
    }
    qz::test::LogCapture log;
    // A null target text is reported with the same message and returns false instead of being
    // dereferenced.
    EXPECT_FALSE(DWMD::doKeySubstitution(qz::kCGImagePropertyExifFNumber, QStringLiteral("2.8"), nullptr));
    EXPECT_EQ(log.count(QStringLiteral("doKeySubstitution: attributedString error")), 1);
}

// The text is 2 + 9 + 19 = 30 characters long and "<Label+FNumber>" takes the last 15, so position
// 15 is its opening bracket. Styling that single character is enough to show that the rest of the
// tag has no say in the style.
TEST(KeySubstitution, TheValueTakesTheStyleOfTheTagsFirstCharacter)
{
    qz::TextAttributes plain;
    qz::TextAttributes redBold;
    redBold.bold = true;
    redBold.foregroundColor = qz::RgbaColor::rgb(1, 0, 0);
    qz::AttributedString text(QStringLiteral("f/"), plain);
    text.append(QStringLiteral("<FNumber>"), redBold);
    text.append(QStringLiteral(" at <Label+FNumber>"), plain);
    // A labelled tag styled from its opening bracket only.
    text.setAttributes(text.length() - 15, 1, redBold);

    ASSERT_TRUE(DWMD::doKeySubstitution(qz::kCGImagePropertyExifFNumber, QStringLiteral("11"), &text));
    EXPECT_EQ(text.string(), QStringLiteral("f/11 at F Number: 11"));
    // Runs are start, length and style. "f/" is 2 long, "11" is 2, " at " is 4, and "F Number: 11"
    // is 12, wholly in the style of the bracket at its start.
    EXPECT_EQ(text.runs(), (QList<qz::TextRun>{{0, 2, plain}, {2, 2, redBold}, {4, 4, plain}, {8, 12, redBold}}));
}

// The quotes are stripped only to form the tags; the label in front of the value still shows them.
// A tag written with quotes in the text therefore does not match.
TEST(KeySubstitution, AQuotedKeyMakesItsTagsWithoutTheQuotes)
{
    EXPECT_EQ(substituted("<Title> <Label+Title>", QStringLiteral("\"Title\""), "Dune"),
              QStringLiteral("Dune \"Title\": Dune"));
    EXPECT_EQ(substituted("<\"Title\">", QStringLiteral("\"Title\""), "Dune"), QStringLiteral("<\"Title\">"));
}

TEST(KeySubstitution, AValueHoldingItsOwnTagEnds)
{
    // Every replacement brings the tag back; each form stops after its cap.
    const QString text =
        substituted("<ObjectName> <Label+ObjectName>", qz::kCGImagePropertyIPTCObjectName, "<ObjectName>");
    // The plain tag is replaced by itself until the cap, which leaves one; the labelled tag
    // becomes "Object Name: <ObjectName>" and adds the second.
    EXPECT_EQ(text.count(QStringLiteral("Object Name: ")), 1);
    EXPECT_EQ(text.count(QStringLiteral("<ObjectName>")), 2);

    // Here the text grows with each round: "Headline: <Label+Headline>", then "Headline: Headline:
    // <Label+Headline>". The number of labels is thus the number of replacements made.
    qz::AttributedString grows = plainText("<Label+Headline>");
    EXPECT_TRUE(DWMD::doKeySubstitution(qz::kCGImagePropertyIPTCHeadline, QStringLiteral("<Label+Headline>"), &grows));
    EXPECT_EQ(grows.string().count(QStringLiteral("Headline: ")), DWMD::maxReplacementsPerForm);
}

// Takes the complete tag with its brackets and returns how many were replaced. Working from the
// end, 101 of the 150 are changed and the first 49 stay, which callers see as untouched tags at
// the start of the text.
TEST(TagReplacement, ReplacesFromTheLastOccurrenceUpToTheCap)
{
    QString many;
    for (int i = 0; i < 150; ++i)
        many += QStringLiteral("<me>");
    qz::AttributedString text{many};
    EXPECT_EQ(DWMD::replaceTagOccurrences(QStringLiteral("<me>"), QStringLiteral("x"), &text), 101);
    EXPECT_EQ(text.string(), QString(QStringLiteral("<me>").repeated(49) + QStringLiteral("x").repeated(101)));
}
