/*
 * Checks the bookkeeping of attribute runs: how they split, merge, get clipped and are looked up
 * by position. Each test builds a short text whose parts differ in colour or underline, edits it
 * and compares the resulting runs with positions counted by hand. After the edits that split or
 * merge runs, expectValidRuns checks the layout as a whole, which the spot checks alone would not.
 */
#include "platform/text/AttributedString.h"

#include <gtest/gtest.h>

using qz::AttributedString;
using qz::TextAttributes;
using qz::TextRun;

namespace {

// Calls with the same red give equal attributes, whose neighbouring runs merge. A different red
// keeps them apart.
TextAttributes colored(double red)
{
    TextAttributes a;
    a.foregroundColor = qz::RgbaColor::rgb(red, 0, 0, 1);
    return a;
}

// The runs must cover the text in order, without gaps, none empty, neighbours different.
void expectValidRuns(const AttributedString &text)
{
    // Position is where the next run has to start. It moves to the end of each run in turn, so a
    // gap or an overlap shows up as a wrong start, and text left uncovered shows up in the final
    // comparison with the length.
    qsizetype position = 0;
    for (qsizetype i = 0; i < text.runs().size(); ++i) {
        const TextRun &run = text.runs().at(i);
        EXPECT_EQ(run.start, position);
        EXPECT_GT(run.length, 0);
        if (i > 0) {
            EXPECT_NE(run.attributes, text.runs().at(i - 1).attributes);
        }
        position = run.end();
    }
    EXPECT_EQ(position, text.length());
}

} // namespace

TEST(AttributedString, SettingAttributesSplitsAndMergesRuns)
{
    AttributedString text(QStringLiteral("abcdefghij"), colored(0.1));
    text.setAttributes(2, 3, colored(0.5)); // ab|cde|fghij
    ASSERT_EQ(text.runs().size(), 3);
    EXPECT_EQ(text.runs().at(1).start, 2);
    EXPECT_EQ(text.runs().at(1).length, 3);
    expectValidRuns(text);

    // Giving the middle back the outer attributes leaves one run again.
    text.setAttributes(2, 3, colored(0.1));
    ASSERT_EQ(text.runs().size(), 1);

    // A range beyond the end is clipped.
    text.setAttributes(8, 100, colored(0.9));
    // The text has 10 characters, so 100 from position 8 shrinks to 2. The runs are then 0 to 7
    // and 8 to 9.
    ASSERT_EQ(text.runs().size(), 2);
    EXPECT_EQ(text.runs().last().length, 2);
    expectValidRuns(text);
}

TEST(AttributedString, ModifyingChangesOnlyTheRangeAndKeepsOtherAttributes)
{
    AttributedString text;
    text.append(QStringLiteral("red "), colored(1.0));
    text.append(QStringLiteral("green"), colored(0.0));
    // The range covers positions 2 to 6 and crosses the colour change at 4, so two runs become
    // four: "re", "d ", "gre" and "en". The callback has to be applied to each covered run
    // separately, or one colour would spread over the other.
    text.modifyAttributes(2, 5, [](TextAttributes &a) { a.underline = true; });

    EXPECT_FALSE(text.attributesAt(1).underline);
    TextRun run;
    const TextAttributes middle = text.attributesAt(3, &run);
    EXPECT_TRUE(middle.underline);
    EXPECT_EQ(middle.foregroundColor, qz::RgbaColor::rgb(1.0, 0, 0, 1));
    // Position 3 is the blank after "red". Its run is "d ", bounded by the start of the underline
    // at 2 and the colour change at 4.
    EXPECT_EQ(run.start, 2);
    EXPECT_EQ(run.length, 2);
    EXPECT_TRUE(text.attributesAt(6).underline);
    EXPECT_FALSE(text.attributesAt(8).underline);
    expectValidRuns(text);
}

TEST(AttributedString, AppendingEqualAttributesExtendsTheLastRun)
{
    AttributedString text;
    text.append(QStringLiteral("one "), colored(0.2));
    text.append(QStringLiteral("two"), colored(0.2));
    EXPECT_EQ(text.runs().size(), 1);
    // The argument is the object being changed, so append must not lose its source while the text
    // and the runs grow.
    text.append(text);
    EXPECT_EQ(text.string(), QStringLiteral("one twoone two"));
    EXPECT_EQ(text.runs().size(), 1);
    EXPECT_EQ(text, AttributedString(QStringLiteral("one twoone two"), colored(0.2)));
}

TEST(AttributedString, PositionsOutsideTheTextHaveNoAttributes)
{
    const AttributedString text(QStringLiteral("abc"), colored(0.3));
    // The run starts out with junk values, so the check below proves that a failed lookup resets
    // it and does not merely leave it alone. Position 3 is one past the last character.
    TextRun run{5, 5, colored(1)};
    EXPECT_TRUE(text.attributesAt(3, &run).isEmpty());
    EXPECT_EQ(run, TextRun());
    EXPECT_TRUE(text.attributesAt(-1).isEmpty());
    EXPECT_TRUE(AttributedString().runs().isEmpty());
    // Attributes given for an empty text are dropped, since a run may not be empty.
    EXPECT_TRUE(AttributedString(QString(), colored(0.3)).runs().isEmpty());
}

TEST(AttributedString, MidKeepsTheAttributesOfEachPart)
{
    AttributedString text;
    text.append(QStringLiteral("aaa"), colored(0.1));
    text.append(QStringLiteral("bbb"), colored(0.2));
    // Takes the last a and the first b. Both runs are cut to one character and their positions
    // count from the start of the part, not of the source.
    const AttributedString part = text.mid(2, 2);
    EXPECT_EQ(part.string(), QStringLiteral("ab"));
    ASSERT_EQ(part.runs().size(), 2);
    EXPECT_EQ(part.attributesAt(0), colored(0.1));
    EXPECT_EQ(part.attributesAt(1), colored(0.2));
    // Without a length, mid runs to the end of the text.
    EXPECT_EQ(text.mid(4), AttributedString(QStringLiteral("bb"), colored(0.2)));
}
