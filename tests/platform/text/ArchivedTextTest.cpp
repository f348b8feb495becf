/*
 * Checks that attributed strings and colours keep their value when archived and read back, and
 * that archives made elsewhere are understood. The parameterised test sends each shared sample
 * through the writer and then the reader, while the layout tests read fixture files, so a mistake
 * made alike in writer and reader would still show. The last test feeds the readers cut,
 * mismatched and foreign bytes, which must give an empty optional.
 */
#include "platform/text/ArchivedText.h"

#include "TextSamples.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace qz;

using qz::AttributedString;
using qz::RgbaColor;
using qz::TextAlignment;
using qz::TextAttributes;

namespace {

// Holds no state. It exists to give TEST_P its parameter type, so each sample runs as a test of
// its own.
class ArchiveRoundTrip : public testing::TestWithParam<qz::test::TextSample>
{
};

} // namespace

TEST_P(ArchiveRoundTrip, ReadsBackWhatItWrote)
{
    const AttributedString &text = GetParam().text;
    const QByteArray archive = qz::typedstream::archiveAttributedString(text);
    // The count is 13: one byte 0x04, one byte 0x0b, which is 11, and the eleven letters that
    // follow.
    ASSERT_TRUE(archive.startsWith(QByteArray("\x04\x0bstreamtyped", 13)));
    QString error;
    const std::optional<AttributedString> back = qz::typedstream::unarchiveAttributedString(archive, &error);
    // This has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, text) << "read: " << back->description().toStdString()
                           << "\nwanted: " << text.description().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Samples, ArchiveRoundTrip, testing::ValuesIn(qz::test::textSamples()),
                         [](const testing::TestParamInfo<qz::test::TextSample> &info) { return std::string(info.param.name); });

TEST(ArchivedText, ReadsTheLayoutThePlatformWrites)
{
    // Written by tests/data/documents/make_fixtures.py, an encoder that shares no code with ours.
    const QByteArray data = qz::test::readFile(qz::test::dataPath(QStringLiteral("fuzz/typedstream/styled-hello.typedstream")));
    QString error;
    const std::optional<AttributedString> text = qz::typedstream::unarchiveAttributedString(data, &error);
    ASSERT_TRUE(text) << error.toStdString();
    ASSERT_EQ(text->string(), QStringLiteral("Hello world!"));
    // Positions 0, 6 and 11 used below are the H, the w and the exclamation mark, one from each of
    // the three runs.
    ASSERT_EQ(text->runs().size(), 3);

    const TextAttributes hello = text->attributesAt(0);
    ASSERT_TRUE(hello.font);
    EXPECT_EQ(hello.font->postScriptName, QStringLiteral("Helvetica"));
    EXPECT_EQ(hello.font->pointSize, 24);
    EXPECT_EQ(hello.foregroundColor, RgbaColor::rgb(1, 0, 0, 1));
    EXPECT_EQ(hello.paragraphStyle, qz::ParagraphStyle{TextAlignment::Center}) << "the platform's 2 is centred";

    const TextAttributes world = text->attributesAt(6);
    EXPECT_EQ(world.foregroundColor, RgbaColor::grey(0.5, 1));
    EXPECT_EQ(world.paragraphStyle, hello.paragraphStyle);
    EXPECT_EQ(text->runs().at(1).length, 5);
    EXPECT_EQ(text->attributesAt(11), hello) << "a run may name an earlier dictionary again";
}

TEST(ArchivedText, ColoursRoundTripAndReadThePlatformLayout)
{
    const QByteArray platform = qz::test::readFile(qz::test::dataPath(QStringLiteral("fuzz/typedstream/grey-colour.typedstream")));
    EXPECT_EQ(qz::typedstream::unarchiveColor(platform), RgbaColor::grey(0.25, 0.5));

    // 2 and -1 lie outside 0 to 1 and must come back unclamped. The components are exact binary
    // fractions, so they can be compared without a tolerance.
    for (const RgbaColor &color : {RgbaColor::rgb(0.25, 0.5, 0.75, 1), RgbaColor::rgb(2, -1, 0, 0.5), RgbaColor::grey(0.125, 0)})
        EXPECT_EQ(qz::typedstream::unarchiveColor(qz::typedstream::archiveColor(color)), color) << color.description().toStdString();
}

TEST(ArchivedText, TruncatedOrForeignDataIsNoValue)
{
    const AttributedString sample = qz::test::textSamples().at(1).text;
    const QByteArray archive = qz::typedstream::archiveAttributedString(sample);
    // Tries each proper prefix, from no bytes at all up to one byte short of the whole, so the
    // reader meets the end of its input at each possible place.
    for (qsizetype length = 0; length < archive.size(); ++length) {
        QString error;
        EXPECT_FALSE(qz::typedstream::unarchiveAttributedString(archive.left(length), &error)) << "prefix of " << length;
        EXPECT_FALSE(error.isEmpty());
    }

    // A well-formed archive of the wrong kind is refused too: a colour read as a string here, and
    // a string read as a colour below.
    const QByteArray color = qz::typedstream::archiveColor(RgbaColor::rgb(1, 0, 0, 1));
    QString error;
    EXPECT_FALSE(qz::typedstream::unarchiveAttributedString(color, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("attributed string"))) << error.toStdString();
    EXPECT_FALSE(qz::typedstream::unarchiveColor(archive));
    EXPECT_FALSE(qz::typedstream::unarchiveColor("bplist00 not an old archive"));
    EXPECT_FALSE(qz::typedstream::unarchiveAttributedString(QByteArray("\x04\x0btypedstream\x81\x03\xe8", 16)))
        << "a header alone holds no value";
}
