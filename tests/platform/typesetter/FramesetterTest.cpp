// Frames, suggested sizes and line breaking, measured against the fonts' own metrics.

#include "platform/typesetter/FontAvailability.h"
#include "platform/typesetter/Framesetter.h"
#include "platform/typesetter/Typesetter.h"
#include "tests/platform/typesetter/TypesetterTestSupport.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

constexpr double kTolerance = 0.05; // QTextLayout keeps metrics in 1/64 pixel

const double kMonoAdvance = fontUnits(1229, 20);  // 12.0
const double kMonoAscent = fontUnits(1705, 20);
const double kMonoDescent = fontUnits(615, 20);

AttributedString aligned(const QString &text, TextAlignment alignment)
{
    AttributedString s = styled(text, kMono, 20);
    s.modifyAttributes(0, s.length(), [&](TextAttributes &a) { a.paragraphStyle = ParagraphStyle{alignment}; });
    return s;
}

class FramesetterTest : public InstalledFonts {};

} // namespace

TEST_F(FramesetterTest, LineMetricsComeFromTheFontAtOnePixelPerPoint)
{
    const Framesetter framesetter(styled(QStringLiteral("HHHH"), kMono, 20));
    const QSizeF size = framesetter.suggestFrameSize(QSizeF(Framesetter::kUnlimited, Framesetter::kUnlimited));
    EXPECT_NEAR(size.width(), 4 * kMonoAdvance, kTolerance);
    EXPECT_NEAR(size.height(), kMonoAscent + kMonoDescent, kTolerance);

    const TextFrame frame = framesetter.createFrame(QRectF(0, 0, 200, 100));
    ASSERT_EQ(frame.lines().size(), 1);
    const TextLineBounds b = frame.lines().first().typographicBounds();
    EXPECT_NEAR(b.ascent, kMonoAscent, kTolerance);
    EXPECT_NEAR(b.descent, kMonoDescent, kTolerance);
    EXPECT_NEAR(b.leading, 0.0, kTolerance);
    EXPECT_NEAR(b.width, 48.0, kTolerance);
    // The first baseline lies one ascent below the top of the rectangle (y up).
    EXPECT_NEAR(frame.lineOrigins().first().y(), 100 - kMonoAscent, kTolerance);

    // Liberation Sans has a line gap: it is the leading, and frames count it into the height.
    const QSizeF sans = Framesetter(styled(QStringLiteral("H\nH"), kSans, 20))
                            .suggestFrameSize(QSizeF(Framesetter::kUnlimited, Framesetter::kUnlimited));
    EXPECT_NEAR(sans.height(), 2 * fontUnits(1854 + 434 + 67, 20), 2 * kTolerance);
}

TEST_F(FramesetterTest, WrapsAtWordsAndAlignsEachLineInTheWidth)
{
    // Each word is 36 pixels; "HHH HHH" (84) fits 100, a third word does not.
    struct Case {
        const char *name;
        TextAlignment alignment;
        double firstX;  // content of line 1 is 84 wide
        double secondX; // line 2 is 36 wide
    };
    const Case cases[] = {
        {"left", TextAlignment::Left, 0, 0},
        {"centre", TextAlignment::Center, 8, 32},
        {"right", TextAlignment::Right, 16, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TextFrame frame = Framesetter(aligned(QStringLiteral("HHH HHH HHH"), c.alignment))
                                    .createFrame(QRectF(10, 0, 100, 200));
        ASSERT_EQ(frame.lines().size(), 2);
        EXPECT_EQ(frame.lines().at(0).stringStart(), 0);
        EXPECT_EQ(frame.lines().at(0).stringLength(), 8); // the space at the break stays on line 1
        EXPECT_EQ(frame.lines().at(1).stringStart(), 8);
        EXPECT_NEAR(frame.lines().at(0).trailingWhitespaceWidth(), 12.0, kTolerance);
        EXPECT_NEAR(frame.lineOrigins().at(0).x(), c.firstX, kTolerance);
        EXPECT_NEAR(frame.lineOrigins().at(1).x(), c.secondX, kTolerance);
        EXPECT_NEAR(frame.lineOrigins().at(0).y() - frame.lineOrigins().at(1).y(), kMonoAscent + kMonoDescent,
                    kTolerance);
    }

    // A word wider than the frame breaks inside itself.
    const TextFrame narrow = Framesetter(styled(QStringLiteral("HHHHHHHHHH"), kMono, 20)).createFrame(QRectF(0, 0, 50, 500));
    ASSERT_EQ(narrow.lines().size(), 3);
    EXPECT_EQ(narrow.lines().at(0).stringLength(), 4);
}

TEST_F(FramesetterTest, JustifiedLinesSpreadToTheWidthButTheLast)
{
    const TextFrame frame = Framesetter(aligned(QStringLiteral("HH HH HH HH"), TextAlignment::Justified))
                                .createFrame(QRectF(0, 0, 100, 200));
    ASSERT_EQ(frame.lines().size(), 2);
    // Line 1 "HH HH HH " (96 of content) is spread: its last letter ends at the right edge.
    EXPECT_NEAR(frame.lineOrigins().at(0).x() + frame.lines().at(0).offsetForStringIndex(8), 100, 0.5);
    EXPECT_NEAR(frame.lineOrigins().at(1).x(), 0, kTolerance);
}

TEST_F(FramesetterTest, ParagraphsBreakLinesAndEachHasItsOwnAlignment)
{
    AttributedString text = aligned(QStringLiteral("HH\nHHHH"), TextAlignment::Center);
    text.modifyAttributes(3, 4, [](TextAttributes &a) { a.paragraphStyle = ParagraphStyle{TextAlignment::Right}; });
    const TextFrame frame = Framesetter(text).createFrame(QRectF(0, 0, 100, 100));
    ASSERT_EQ(frame.lines().size(), 2);
    EXPECT_EQ(frame.lines().at(0).stringLength(), 3); // "HH\n": the break belongs to its line
    EXPECT_NEAR(frame.lineOrigins().at(0).x(), 38, kTolerance);
    EXPECT_NEAR(frame.lineOrigins().at(1).x(), 52, kTolerance);

    struct Case {
        const char *text;
        int lines;
    };
    for (const Case c : {Case{"HH\n", 1}, Case{"HH\r\nHH", 2}, Case{"HH\n\nHH", 3}, Case{"\n", 1}, Case{"", 0},
                         Case{"HH\xe2\x80\xa8HH", 2}, Case{"HH\xe2\x80\xa9HH", 2}}) {
        const QString s = QString::fromUtf8(c.text);
        SCOPED_TRACE(s.toStdString());
        const Framesetter f(styled(s, kMono, 20));
        EXPECT_EQ(f.createFrame(QRectF(0, 0, 500, 500)).lines().size(), c.lines);
        EXPECT_NEAR(f.suggestFrameSize(QSizeF(500, 500)).height(), c.lines * (kMonoAscent + kMonoDescent), kTolerance);
    }
}

TEST_F(FramesetterTest, FramesHoldOnlyTheLinesThatFit)
{
    const Framesetter framesetter(styled(QStringLiteral("AA\nBB\nCC"), kMono, 20));
    const double lineHeight = kMonoAscent + kMonoDescent;
    struct Case {
        double height;
        int lines;
        qsizetype visible;
    };
    for (const Case c : {Case{lineHeight - 1, 0, 0}, Case{lineHeight, 1, 3}, Case{2 * lineHeight + 5, 2, 6},
                         Case{3 * lineHeight, 3, 8}}) {
        SCOPED_TRACE(c.height);
        const TextFrame frame = framesetter.createFrame(QRectF(0, 0, 200, c.height));
        EXPECT_EQ(frame.lines().size(), c.lines);
        EXPECT_EQ(frame.visibleStringLength(), c.visible);
        qsizetype fit = -1;
        framesetter.suggestFrameSize(QSizeF(200, c.height), 0, 0, &fit);
        EXPECT_EQ(fit, c.visible);
    }
    // A range lays out only its characters.
    const TextFrame middle = framesetter.createFrame(QRectF(0, 0, 200, 200), 3, 3);
    ASSERT_EQ(middle.lines().size(), 1);
    EXPECT_EQ(middle.lines().first().stringStart(), 3);
    EXPECT_EQ(middle.visibleStringLength(), 3);
}

TEST_F(FramesetterTest, SuggestedSizeLaysOutAgainWithTheSameBreaks)
{
    // Trailing white space does not count in the suggested width, and a frame of that width keeps
    // every line: what the text drawer and the banner rely on.
    AttributedString text = styled(QStringLiteral("Quazel watermarks  \nfor every picture"), kSans, 31);
    text.modifyAttributes(7, 10, [](TextAttributes &a) { a.font = TextFont{kDejaVu, 40}; });
    const Framesetter framesetter(text);
    const QSizeF unlimited = framesetter.suggestFrameSize(QSizeF(Framesetter::kUnlimited, Framesetter::kUnlimited));
    const TextFrame frame = framesetter.createFrame(QRectF(0, 0, unlimited.width(), unlimited.height()));
    EXPECT_EQ(frame.lines().size(), 2);
    EXPECT_EQ(frame.visibleStringLength(), text.length());

    const QSizeF limited = framesetter.suggestFrameSize(QSizeF(200, Framesetter::kUnlimited));
    EXPECT_LE(limited.width(), 200);
    const TextFrame wrapped = framesetter.createFrame(QRectF(0, 0, limited.width(), limited.height()));
    EXPECT_GT(wrapped.lines().size(), 2);
    EXPECT_EQ(wrapped.visibleStringLength(), text.length());
}

TEST_F(FramesetterTest, FrameOfTheSuggestedSizeKeepsLinesWhoseLastGlyphOverhangs)
{
    // The last glyph of each of these lines reaches past its advance (or the script is shaped by a
    // fallback face); a frame as wide as the suggested width still holds every word, at natural
    // line breaks and when the suggestion wrapped the text itself.
    struct Case {
        const char *name;
        QString text;
        QString font;
    };
    const Case cases[] = {
        {"Latin ending in f", QStringLiteral("abc def\nghi"), kDejaVu},
        {"Arabic", QStringLiteral("السلام عليكم\nمرحبا"), kDejaVu},
        {"Devanagari", QStringLiteral("नमस्ते दुनिया"), QStringLiteral("Lohit-Devanagari")},
        {"Arabic in a font without it", QStringLiteral("السلام عليكم"), kSans},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AttributedString text = styled(c.text, c.font, 48);
        const Framesetter framesetter(text);
        for (double limit : {Framesetter::kUnlimited, 260.0}) {
            const QSizeF size = framesetter.suggestFrameSize(QSizeF(limit, Framesetter::kUnlimited));
            const TextFrame frame = framesetter.createFrame(QRectF(0, 0, size.width(), size.height()));
            EXPECT_EQ(frame.visibleStringLength(), text.length()) << "limit " << limit;
        }
    }
}

TEST_F(FramesetterTest, MeasuredSizeCountsTrailingSpacesAndDefaultsToHelvetica12)
{
    EXPECT_NEAR(measuredSize(QStringLiteral("HH  "), fontAttributes(kMono, 20)).width(), 48, kTolerance);
    EXPECT_NEAR(Framesetter(styled(QStringLiteral("HH  "), kMono, 20))
                    .suggestFrameSize(QSizeF(Framesetter::kUnlimited, Framesetter::kUnlimited))
                    .width(),
                24, kTolerance);
    EXPECT_EQ(measuredSize(AttributedString()), QSizeF(0, 0));
    // No font: Helvetica 12, drawn with its metric-compatible stand-in (space 278/1000 em).
    EXPECT_NEAR(measuredSize(QStringLiteral(" "), TextAttributes()).width(), 0.278 * 12, kTolerance);
    // A font size that is not positive is the default 12 too.
    EXPECT_NEAR(measuredSize(QStringLiteral("H"), fontAttributes(kMono, 0)).width(), 0.6 * 12, kTolerance);
}

TEST_F(FramesetterTest, TypesetterBreaksLinesAsFramesDo)
{
    const Typesetter typesetter(styled(QStringLiteral("HHH HHH HHH\nHH"), kMono, 20));
    EXPECT_EQ(typesetter.suggestLineBreak(0, 100), 8);
    EXPECT_EQ(typesetter.suggestLineBreak(8, 100), 4); // "HHH\n": the paragraph break comes along
    EXPECT_EQ(typesetter.suggestLineBreak(12, 100), 2);
    EXPECT_EQ(typesetter.suggestLineBreak(14, 100), 0);
    EXPECT_EQ(typesetter.suggestLineBreak(0, 1), 1); // at least one character

    const TextLine line = typesetter.createLine(4, 7);
    EXPECT_EQ(line.stringStart(), 4);
    EXPECT_EQ(line.stringLength(), 7);
    EXPECT_EQ(line.glyphRuns().first().stringStart, 4);
    EXPECT_NEAR(line.typographicBounds().width, 84, kTolerance);
    EXPECT_TRUE(typesetter.createLine(20, 5).isEmpty());
}

TEST_F(FramesetterTest, RightToLeftParagraphsAlignRightByNature)
{
    // Three Arabic words in DejaVu Sans, too wide for one line of 120 pixels, no paragraph style.
    const QString words = QString::fromUtf8("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xd8\xb9\xd9\x84\xd9\x8a\xd9\x83\xd9\x85 "
                                            "\xd8\xb5\xd8\xaf\xd9\x8a\xd9\x82\xd9\x8a");
    const TextFrame frame = Framesetter(styled(words, kDejaVu, 30)).createFrame(QRectF(0, 0, 120, 300));
    ASSERT_GE(frame.lines().size(), 2);
    for (qsizetype i = 0; i < frame.lines().size(); ++i) {
        const TextLine &line = frame.lines().at(i);
        EXPECT_TRUE(line.isRightToLeft());
        // The content (the line less its trailing space, which lies at its left end) ends at the
        // right edge.
        EXPECT_NEAR(frame.lineOrigins().at(i).x() + line.typographicBounds().width, 120, kTolerance) << i;
    }
}

TEST_F(FramesetterTest, FontsAreAvailableAsThemselvesOrTheirStandIns)
{
    EXPECT_TRUE(isFontAvailable(kSans));                                  // installed
    EXPECT_TRUE(isFontAvailable(QStringLiteral("Helvetica-Bold")));       // its stand-in
    EXPECT_FALSE(isFontAvailable(QStringLiteral("NoSuchTypefaceZq")));    // only the last resort
    // Still drawn, with the last resort.
    EXPECT_GT(measuredSize(QStringLiteral("H"), fontAttributes(QStringLiteral("NoSuchTypefaceZq"), 20)).width(), 5);
}
