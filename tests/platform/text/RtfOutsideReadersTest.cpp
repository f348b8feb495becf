// RTF judged by programs that share no code with ours: unrtf reads what we write, and we read what
// LibreOffice writes.

#include "platform/text/Rtf.h"

#include "tests/support/TestFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace qz;

using qz::AttributedString;
using qz::RgbaColor;
using qz::TextAlignment;
using qz::TextAttributes;

namespace {

// Characters compared, white space of any kind (line breaks, tabs, no-break spaces) as one space.
QString collapsed(const QString &text)
{
    // Works on a copy, because replace changes the string in place. simplified then trims both
    // ends and shrinks each stretch of white space to one blank, so "a", two line breaks and " b "
    // end up as "a b".
    QString spaced = text;
    spaced.replace(QChar(0x00a0), QLatin1Char(' ')).replace(QChar(0x2028), QLatin1Char(' '));
    return spaced.simplified();
}

// A flat OpenDocument text, which is one plain XML file and needs no zip packing. The first
// paragraph is centred and starts with a bold red span of 24 points, followed by text without a
// style of its own. The second is aligned to the end, which is the right in left-to-right text,
// and holds an italic blue span of 9 points with two non-ASCII characters.
const char *kStyledDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls><style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'"/></office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="P2" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
  <style:style style:name="T1" style:family="text"><style:text-properties style:font-name="Liberation Serif"
    fo:font-size="24pt" fo:color="#ff0000" fo:font-weight="bold"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties fo:font-size="9pt" fo:color="#0000ff"
    fo:font-style="italic"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p text:style-name="P1"><text:span text:style-name="T1">Big red</text:span> plain</text:p>
  <text:p text:style-name="P2"><text:span text:style-name="T2">small blue € é</text:span></text:p>
 </office:text></office:body>
</office:document>
)";

} // namespace

// Sends our RTF through unrtf to HTML, lets QTextDocument turn that into plain text and compares
// the characters with the source. Fonts, colours and alignment are set so that their control words
// are present in the file, but they are not compared.
TEST(RtfOutsideReaders, UnrtfReadsTheTextWeWrite)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("unrtf"), QStringLiteral("unrtf")));

    TextAttributes title;
    title.font = qz::TextFont{QStringLiteral("Helvetica-Bold"), 36};
    title.bold = true;
    title.foregroundColor = RgbaColor::rgb(0.8, 0.1, 0.1, 1);
    title.paragraphStyle = qz::ParagraphStyle{TextAlignment::Center};
    TextAttributes body;
    body.font = qz::TextFont{QStringLiteral("Times-Roman"), 12};
    body.italic = true;
    AttributedString text;
    text.append(QString::fromUtf8("Copyright © 2024 Jane Doe\n"), title);
    // Braces and backslashes are syntax in RTF and have to be escaped, and the characters outside
    // ASCII need an escape of their own. A missing escape would lose text or upset the nesting of
    // groups.
    text.append(QString::fromUtf8("Café € {braces} back\\slash ✓ 日本語 — “quoted”\n"), body);
    text.append(QStringLiteral("Third line; done."), body);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ours.rtf"));
    ASSERT_TRUE(qz::test::writeFile(path, qz::rtf::write(text)));
    const qz::test::ProcessResult result = qz::test::runProgram(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    ASSERT_TRUE(result.started);
    // The exit code is checked before the output is used, so a failing unrtf is reported with its
    // own error text and not as a difference in the text.
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();

    QTextDocument html;
    html.setHtml(QString::fromUtf8(result.out));
    // Line breaks and blanks may change on the way through HTML, so both sides are collapsed
    // first.
    EXPECT_EQ(collapsed(html.toPlainText()), collapsed(text.string())) << result.out.constData();
}

// Converts the document above with LibreOffice and reads the resulting RTF. The expected values
// come from the styles in that XML, so this checks our reader without involving our writer.
TEST(RtfOutsideReaders, ReadsSizesColoursAndAlignmentThatLibreOfficeWrites)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("soffice"), QStringLiteral("libreoffice-writer-nogui")));

    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("styled.fodt"));
    ASSERT_TRUE(qz::test::writeFile(source, kStyledDocument));
    // A profile inside the temporary folder keeps the run apart from the user's own settings and
    // from an office that is already open, which could otherwise take over the request.
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile"));
    const qz::test::ProcessResult result = qz::test::runProgram(
        QStringLiteral("soffice"),
        {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
         QStringLiteral("--outdir"), folder.path(), source},
        QByteArray(), 180000);
    // soffice names its output after the source, so styled.fodt becomes styled.rtf in the output
    // folder. Success is judged by this file, not by the exit code.
    const QByteArray rtf = qz::test::readFile(folder.filePath(QStringLiteral("styled.rtf")));
    ASSERT_FALSE(rtf.isEmpty()) << "soffice wrote no RTF: " << result.out.constData() << result.err.constData();

    QString error;
    const std::optional<AttributedString> text = qz::rtf::read(rtf, &error);
    ASSERT_TRUE(text) << error.toStdString();
    // Comparing only the start leaves room for whatever follows the last paragraph. The positions
    // used below rely on this exact text.
    ASSERT_TRUE(text->string().startsWith(QString::fromUtf8("Big red plain\nsmall blue € é"))) << text->string().toStdString();

    const TextAttributes big = text->attributesAt(0);
    ASSERT_TRUE(big.font);
    EXPECT_EQ(big.font->postScriptName, QStringLiteral("Liberation Serif"));
    // RTF counts font sizes in half points, so 24 points travel as 48 and the 9 points further
    // down as 18.
    EXPECT_EQ(big.font->pointSize, 24);
    EXPECT_TRUE(big.bold);
    EXPECT_EQ(big.foregroundColor, RgbaColor::rgb(1, 0, 0, 1));
    EXPECT_EQ(big.paragraphStyle, qz::ParagraphStyle{TextAlignment::Center});

    // Position 9 is the l of "plain", past the end of the bold red span. The source gives this
    // part no size, and 12 points are expected.
    const TextAttributes plain = text->attributesAt(9);
    ASSERT_TRUE(plain.font);
    EXPECT_EQ(plain.font->pointSize, 12);
    EXPECT_FALSE(plain.bold);
    EXPECT_FALSE(plain.foregroundColor) << "the automatic colour is no colour";
    // Alignment belongs to the paragraph, so the unstyled part is centred as well.
    EXPECT_EQ(plain.paragraphStyle, qz::ParagraphStyle{TextAlignment::Center});

    // "Big red plain" takes positions 0 to 12 and the line break 13, so 14 is the first letter of
    // the second paragraph.
    const TextAttributes small = text->attributesAt(14);
    ASSERT_TRUE(small.font);
    EXPECT_EQ(small.font->pointSize, 9);
    EXPECT_TRUE(small.italic);
    EXPECT_EQ(small.foregroundColor, RgbaColor::rgb(0, 0, 1, 1));
    EXPECT_EQ(small.paragraphStyle, qz::ParagraphStyle{TextAlignment::Right});
}
