// Lines: bounds, runs, kerning, caret offsets and the shaping of complex scripts.

#include "platform/typesetter/TextLine.h"
#include "tests/platform/typesetter/TypesetterTestSupport.h"

#include <QRawFont>

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

constexpr double kTolerance = 0.05;

class TextLineTest : public InstalledFonts {};

int glyphsIn(const TextLine &line)
{
    return line.glyphCount();
}

} // namespace

TEST_F(TextLineTest, TypographicBoundsAndKerning)
{
    const TextLine av = TextLine::fromAttributedString(styled(QStringLiteral("AV"), kSans, 20));
    const TextLineBounds b = av.typographicBounds();
    EXPECT_NEAR(b.ascent, fontUnits(1854, 20), kTolerance);
    EXPECT_NEAR(b.descent, fontUnits(434, 20), kTolerance);
    EXPECT_NEAR(b.leading, fontUnits(67, 20), kTolerance);
    // The pair kerns: narrower than the two advances (1366 units each).
    EXPECT_LT(b.width, 2 * fontUnits(1366, 20) - 0.5);
    EXPECT_NEAR(TextLine::fromAttributedString(styled(QStringLiteral("A"), kSans, 20)).typographicBounds().width,
                fontUnits(1366, 20), kTolerance);

    EXPECT_EQ(TextLine().typographicBounds().width, 0.0);
    EXPECT_EQ(TextLine::fromAttributedString(AttributedString()).height(), 0.0);
}

TEST_F(TextLineTest, LineBreaksInsideALineTakeNoRoom)
{
    // A line of a single line feed still has the font's height (the arc drawer takes its ascent
    // and descent from such lines).
    const TextLine feed = TextLine::fromAttributedString(styled(QStringLiteral("\n"), kMono, 20));
    EXPECT_NEAR(feed.typographicBounds().ascent, fontUnits(1705, 20), kTolerance);
    EXPECT_NEAR(feed.typographicBounds().width, 0, kTolerance);

    const TextLine both = TextLine::fromAttributedString(styled(QStringLiteral("HH\nHH") + QChar(QChar::LineSeparator), kMono, 20));
    EXPECT_EQ(both.stringLength(), 6);
    EXPECT_EQ(glyphsIn(both), 4);
    EXPECT_NEAR(both.typographicBounds().width, 48, kTolerance);
}

TEST_F(TextLineTest, RunsCarryTheirAttributesAndStringRanges)
{
    AttributedString text = styled(QStringLiteral("abcdef"), kMono, 20);
    text.modifyAttributes(2, 2, [](TextAttributes &a) { a.drawingColor = RgbaColor::rgb(1, 0, 0); });
    text.modifyAttributes(4, 2, [](TextAttributes &a) { a.font = TextFont{kSans, 30}; });
    const TextLine line = TextLine::fromAttributedString(text);
    ASSERT_EQ(line.glyphRuns().size(), 3);
    EXPECT_EQ(line.glyphRuns().at(1).stringStart, 2);
    EXPECT_EQ(line.glyphRuns().at(1).stringLength, 2);
    EXPECT_EQ(line.glyphRuns().at(1).attributes.drawingColor, RgbaColor::rgb(1, 0, 0));
    EXPECT_EQ(line.glyphRuns().at(2).pointSize, 30);
    EXPECT_TRUE(line.glyphRuns().at(2).glyphs.rawFont().familyName().startsWith(QStringLiteral("Liberation Sans")));
    // The larger font sets the line's ascent.
    EXPECT_NEAR(line.typographicBounds().ascent, fontUnits(1854, 30), kTolerance);
    // Caret offsets run along the line.
    EXPECT_NEAR(line.offsetForStringIndex(0), 0, kTolerance);
    EXPECT_NEAR(line.offsetForStringIndex(4), 48, kTolerance);
    EXPECT_NEAR(line.offsetForStringIndex(99), line.typographicBounds().width, kTolerance);
}

TEST_F(TextLineTest, ImageBoundsCoverTheInkInLineCoordinates)
{
    const QRectF ink = TextLine::fromAttributedString(styled(QStringLiteral("Hp"), kSans, 40)).imageBounds();
    // "H" stands on the baseline and rises to the cap height; "p" descends below it (y up).
    EXPECT_LT(ink.top(), -5);
    EXPECT_NEAR(ink.bottom(), fontUnits(1409, 40), 1.0); // cap height of Liberation Sans
    EXPECT_GT(ink.left(), 0);
    EXPECT_TRUE(TextLine::fromAttributedString(styled(QStringLiteral("  "), kSans, 40)).imageBounds().isEmpty());
}

TEST_F(TextLineTest, ArabicIsShapedAndRunsRightToLeft)
{
    // Seen, lam, alef, meem: lam and alef join into one ligature glyph; the letters take their
    // joined forms, not the isolated ones the character map names.
    const QString salaam = QString::fromUtf8("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85");
    const TextLine line = TextLine::fromAttributedString(styled(salaam, kDejaVu, 40));
    ASSERT_FALSE(line.glyphRuns().isEmpty());
    EXPECT_TRUE(line.isRightToLeft());
    EXPECT_TRUE(line.glyphRuns().first().glyphs.isRightToLeft());
    EXPECT_EQ(glyphsIn(line), 3);
    const QRawFont font = line.glyphRuns().first().glyphs.rawFont();
    const QList<quint32> isolated = font.glyphIndexesForString(salaam);
    int joinedForms = 0;
    for (quint32 glyph : line.glyphRuns().first().glyphs.glyphIndexes()) {
        EXPECT_NE(glyph, 0u);
        joinedForms += !isolated.contains(glyph);
    }
    EXPECT_GE(joinedForms, 2);
    // The first character is at the right end.
    EXPECT_GT(line.offsetForStringIndex(0), line.offsetForStringIndex(3));

    // A colour change inside the word splits the runs, not the shaping.
    AttributedString twoColours = styled(salaam, kDejaVu, 40);
    twoColours.modifyAttributes(1, 2, [](TextAttributes &a) { a.drawingColor = RgbaColor::rgb(1, 0, 0); });
    const TextLine split = TextLine::fromAttributedString(twoColours);
    EXPECT_GT(split.glyphRuns().size(), 1);
    EXPECT_EQ(glyphsIn(split), 3);
    EXPECT_NEAR(split.typographicBounds().width, line.typographicBounds().width, kTolerance);

    // Right to left, flush right puts the content's right edge at the width, trailing space or not.
    for (const QString &s : {salaam, QString(salaam + QStringLiteral("  "))}) {
        const TextLine l = TextLine::fromAttributedString(styled(s, kDejaVu, 40));
        EXPECT_NEAR(l.penOffsetForFlush(1.0, 300) + l.typographicBounds().width, 300, kTolerance);
        EXPECT_NEAR(l.penOffsetForFlush(0.0, 300) + l.trailingWhitespaceWidth(), 0, kTolerance);
    }
}

TEST_F(TextLineTest, DevanagariIsShapedWithConjuncts)
{
    // Ka, virama, ssa make one conjunct glyph; the vowel sign i is drawn before its consonant.
    const QString kshi = QString::fromUtf8("\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xbf");
    const TextLine line = TextLine::fromAttributedString(styled(kshi, kDejaVu, 40));
    ASSERT_FALSE(line.glyphRuns().isEmpty());
    EXPECT_FALSE(line.isRightToLeft());
    EXPECT_LT(glyphsIn(line), int(kshi.size()));
    for (const TextGlyphRun &run : line.glyphRuns()) {
        EXPECT_TRUE(run.glyphs.rawFont().familyName().contains(QStringLiteral("Lohit"))) // DejaVu has no Devanagari
            << run.glyphs.rawFont().familyName().toStdString();
        for (quint32 glyph : run.glyphs.glyphIndexes())
            EXPECT_NE(glyph, 0u); // no empty boxes
    }
}
