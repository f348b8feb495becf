/*
 * Checks the RTF reader and writer against each other and against fixed input. The parameterised
 * test writes each shared sample, reads it back and writes it again. The reader tests feed
 * hand-made documents, and one file from disk, through readOrFail and compare text and attributes.
 * The writer test looks for the exact colour table, which a round trip alone would not pin down.
 */
#include "platform/text/Rtf.h"

#include "TextSamples.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace qz;

using qz::AttributedString;
using qz::RgbaColor;
using qz::TextAlignment;
using qz::TextAttributes;

namespace {

// Returns a value, so it cannot use ASSERT, which needs a void function. On failure it records the
// error and hands back an empty string, and the calling test goes on.
AttributedString readOrFail(const QByteArray &rtf)
{
    QString error;
    const std::optional<AttributedString> text = qz::rtf::read(rtf, &error);
    EXPECT_TRUE(text.has_value()) << error.toStdString();
    return text.value_or(AttributedString());
}

class RtfRoundTrip : public testing::TestWithParam<qz::test::TextSample>
{
};

} // namespace

TEST_P(RtfRoundTrip, ReadsBackWhatItWrote)
{
    const AttributedString &text = GetParam().text;
    const QByteArray rtf = qz::rtf::write(text);

    // Tabs, carriage returns and control characters are refused along with bytes from 0x80 up.
    // Where char is signed those bytes are negative and fail the lower bound, and where it is
    // unsigned they fail the upper one.
    for (const char c : rtf)
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "non-ASCII byte in " << rtf.constData();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("\\paperw")) << "no document attributes";

    const AttributedString back = readOrFail(rtf);
    EXPECT_EQ(back, text) << "wrote:\n" << rtf.constData() << "\nread: " << back.description().toStdString()
                          << "\nwanted: " << text.description().toStdString();
    // Writing the result again must give the same bytes, so saving a document repeatedly does not
    // change it.
    EXPECT_EQ(qz::rtf::write(back), rtf);
}

INSTANTIATE_TEST_SUITE_P(Samples, RtfRoundTrip, testing::ValuesIn(qz::test::textSamples()),
                         [](const testing::TestParamInfo<qz::test::TextSample> &info) { return std::string(info.param.name); });

TEST(RtfReader, ReadsWhatMacTextEditorsWrite)
{
    const AttributedString text = readOrFail(qz::test::readFile(qz::test::dataPath(QStringLiteral("fuzz/rtf/textedit.rtf"))));
    ASSERT_EQ(text.string(), QString::fromUtf8("© Jane Doe\n€2024"));

    const TextAttributes first = text.attributesAt(0);
    ASSERT_TRUE(first.font);
    EXPECT_EQ(first.font->postScriptName, QStringLiteral("Helvetica"));
    EXPECT_EQ(first.font->pointSize, 12);
    // The exact colour of the expanded table wins over the 8-bit one (251, 2, 7).
    EXPECT_EQ(first.foregroundColor, RgbaColor::rgb(1, 0, 0, 1));
    ASSERT_TRUE(first.paragraphStyle);
    EXPECT_EQ(first.paragraphStyle->alignment, TextAlignment::Center);
    EXPECT_EQ(text.attributesAt(10), first) << "the line break belongs to its paragraph";

    // The first line has 10 characters and its line break is at 10, so the second paragraph starts
    // at 11 with the euro sign.
    const TextAttributes second = text.attributesAt(11);
    ASSERT_TRUE(second.font);
    EXPECT_EQ(second.font->postScriptName, QStringLiteral("HelveticaNeue-Bold"));
    EXPECT_EQ(second.font->pointSize, 48);
    EXPECT_TRUE(second.bold);
    EXPECT_EQ(second.foregroundColor, RgbaColor::grey(0, 0.5));
    EXPECT_FALSE(second.paragraphStyle) << "\\pard without alignment sets none";
}

TEST(RtfReader, DecodesCharactersByCodePageAndUnicode)
{
    // The RTF goes in as raw bytes. The expected text is UTF-8.
    struct Case
    {
        const char *rtf;
        const char *text;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80})", "café €"},
        {R"({\rtf1\ansi\ansicpg1251 \'c0\'e1})", "Аб"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fcharset204 Arial Cyr;}}\f0 \'c0})", "А"},
        {R"({\rtf1\ansi a\u8364?b})", "a€b"},
        {R"({\rtf1\ansi a\u8364\'80b})", "a€b"},
        {R"({\rtf1\ansi\uc2 \u26085\'93\'fa!})", "日!"},
        {R"({\rtf1\ansi\uc0 \u8364 5})", "€5"},
        {R"({\rtf1\ansi \u-10179?\u-8704?})", "\xF0\x9F\x98\x80"},
        {R"({\rtf1\ansi {\uc3 x}\u233?y})", "xéy"},
        {R"({\rtf1\ansi a\~b\_c\-d\{\}\\})", "a\xC2\xA0" "b\xE2\x80\x91" "cd{}\\"},
        {R"({\rtf1\ansi a\tab b\line c\emdash\bullet})", "a\tb\xE2\x80\xA8" "c\xE2\x80\x94\xE2\x80\xA2"},
        {"{\\rtf1\\ansi one\\par two\\\ntwo\r\n\\par}", "one\ntwo\ntwo\n"},
        {R"({\rtf1\mac \'8e})", "é"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readOrFail(QByteArray(c.rtf)).string(), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(RtfReader, SkipsWhatIsNotText)
{
    // The \bin6 is the trap here: the six bytes after its blank, "{}{}}x", are raw data whose
    // braces must not be counted, or the picture group would close too early. Of the field, the
    // instruction is dropped and the result kept. The alternative name nested in the font entry
    // must not become part of the font name.
    const QByteArray rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times{\*\falt Liberation};}}{\stylesheet{\s0 Normal;}})"
                           R"({\info{\title Secret}{\author Someone}}{\*\generator Writer;}{\*\unknownthing skipped})"
                           R"({\header page header}{\pict\pngblip\bin6 {}{}}x}visible )"
                           R"({\field{\*\fldinst HYPERLINK "http://example.com"}{\fldrslt link}} text})";
    const AttributedString text = readOrFail(rtf);
    EXPECT_EQ(text.string(), QStringLiteral("visible link text"));
    ASSERT_TRUE(text.attributesAt(0).font);
    EXPECT_EQ(text.attributesAt(0).font->postScriptName, QStringLiteral("Times"));
}

TEST(RtfReader, ParagraphAlignmentIsTheOneInForceAtTheParagraphMark)
{
    // The \qr in the inner group ends with it, and \qc comes after most of the text but still
    // governs the whole paragraph, because it is in force at \par. The last paragraph has no \par
    // and takes the alignment that holds where the document ends.
    const AttributedString text = readOrFail(R"({\rtf1\ansi\pard left? {\qr ignored} \qc centred\par\pard\qr{right}})");
    EXPECT_EQ(text.string(), QStringLiteral("left? ignored centred\nright"));
    EXPECT_EQ(text.attributesAt(0).paragraphStyle, qz::ParagraphStyle{TextAlignment::Center});
    // Position 21 is the line break, which carries the alignment of the paragraph it ends.
    // Position 22 starts the next one.
    EXPECT_EQ(text.attributesAt(21).paragraphStyle, qz::ParagraphStyle{TextAlignment::Center});
    EXPECT_EQ(text.attributesAt(22).paragraphStyle, qz::ParagraphStyle{TextAlignment::Right});
}

TEST(RtfReader, RefusesWhatIsNotRtfAndToleratesTruncation)
{
    QString error;
    EXPECT_FALSE(qz::rtf::read("plain text", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(qz::rtf::read(QByteArray()));
    // This opens 1001 groups, closes none and is refused. The document cut short below also leaves
    // its outer group open, but is accepted.
    EXPECT_FALSE(qz::rtf::read(QByteArray(1000, '{').prepend("{\\rtf1")));

    // A document cut short keeps the text that was there.
    EXPECT_EQ(readOrFail("{\\rtf1\\ansi {\\b bold} and cut").string(), QStringLiteral("bold and cut"));
    // Text after the document's closing brace is not part of it.
    EXPECT_EQ(readOrFail("\xEF\xBB\xBF  {\\rtf1 in} out").string(), QStringLiteral("in"));
}

TEST(RtfWriter, EightBitColourTableHoldsTheRoundedComponents)
{
    // Readers that know no expanded table (most of them) take these values.
    TextAttributes orange;
    orange.foregroundColor = RgbaColor::rgb(1, 0.5, 0.2, 1);
    TextAttributes grey;
    grey.foregroundColor = RgbaColor::grey(0.25, 1);
    AttributedString text(QStringLiteral("orange"), orange);
    text.append(QStringLiteral(" grey"), grey);
    const QByteArray rtf = qz::rtf::write(text);
    // Each component is multiplied by 255 and rounded: 0.5 gives 127.5 and so 128, 0.2 gives 51,
    // and 0.25 gives 63.75 and so 64. Grey is written as three equal components. The lone
    // semicolon at the start is entry 0, the automatic colour, so real colours count from 1.
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red255\\green128\\blue51;\\red64\\green64\\blue64;}")) << rtf.constData();
}

TEST(RtfReader, EightBitColoursAndTheDefaultSize)
{
    // Only the 8-bit table, and no font size: 12 points.
    const AttributedString text =
        readOrFail(R"({\rtf1\ansi{\fonttbl\f0\fswiss Helvetica;}{\colortbl;\red0\green255\blue0;\red255\green255\blue255;})"
                   R"(\f0\cf1 green\cf2  white})");
    // The first blank after \cf2 ends the control word and the second is text. The empty first
    // entry of the colour table counts, so \cf1 is green and \cf2 is white.
    ASSERT_EQ(text.string(), QStringLiteral("green white"));
    const TextAttributes first = text.attributesAt(0);
    ASSERT_TRUE(first.font);
    EXPECT_EQ(first.font->pointSize, 12);
    EXPECT_EQ(first.foregroundColor, RgbaColor::rgb(0, 1, 0, 1));
    EXPECT_EQ(text.attributesAt(6).foregroundColor, RgbaColor::rgb(1, 1, 1, 1));
}
