/*
 * Checks the reading of styled text from files of several kinds: plain text, RTF, HTML and Word
 * documents, the last through the external program antiword. Tests write or copy a file into a
 * temporary folder, read it with readStyledTextFile and compare text, styles or the reported
 * error. Some replace PATH to swap or hide antiword. PATH belongs to the whole process, so the
 * fixture puts it back after each test. A failed read must give an empty optional, an error text
 * and a log line.
 */
#include "platform/text/StyledTextFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace qz;

using qz::AttributedString;
using namespace qz::textfile;

namespace {

// Gives each test its own folder, which QTemporaryDir removes at the end, and restores PATH, so
// tests can change both freely.
class StyledTextFileTest : public ::testing::Test
{
protected:
    // Returns a path, so a failed write is recorded with EXPECT, and the test goes on with a file
    // that may be missing.
    QString write(const QString &name, const QByteArray &content) const
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(qz::test::writeFile(path, content));
        return path;
    }
    // A folder put first on PATH, holding an "antiword" script of the given body.
    void fakeAntiword(const QByteArray &body)
    {
        // An ASSERT that fails in here leaves only this helper, not the test that called it.
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(bin));
        const QString script = bin + QStringLiteral("/antiword");
        ASSERT_TRUE(qz::test::writeFile(script, "#!/bin/sh\n" + body + "\n"));
        ASSERT_TRUE(QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // The rest of the old PATH stays behind the new folder, so the script can still find
        // programs such as yes. Building on m_path and not on the current value means that a
        // second call replaces the script without making PATH longer.
        qputenv("PATH", QFile::encodeName(bin) + ':' + m_path);
    }
    void TearDown() override { qputenv("PATH", m_path); }

    QTemporaryDir m_dir;
    // Read when the fixture is built, before a test body can change PATH.
    const QByteArray m_path = qgetenv("PATH");
};

// NamedCase comes first in the braces of each value below and supplies the name of the case.
struct PlainCase : qz::test::NamedCase {
    QByteArray bytes;
    QString text;
};

class PlainTextEncodings : public ::testing::TestWithParam<PlainCase>
{
};

// Holds two letters that Latin-1 has and a euro sign that it lacks, so decoding with the wrong
// charset shows.
const QString kGreeting = QStringLiteral("Gr\u00fc\u00dfe \u20ac");

} // namespace

TEST_P(PlainTextEncodings, DecodesByMarkThenUtf8ThenLocale)
{
    QTemporaryDir dir;
    // The extension is in capitals, so this also checks that its case does not matter.
    const QString path = dir.filePath(QStringLiteral("note.TXT"));
    ASSERT_TRUE(qz::test::writeFile(path, GetParam().bytes));
    const std::optional<AttributedString> text = readStyledTextFile(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), GetParam().text);
    // Decoding the bytes directly must agree with reading them from a file.
    EXPECT_EQ(decodePlainText(GetParam().bytes), GetParam().text);
}

// The utf16le row copies the units as they lie in memory, which fits its FF FE mark on a
// little-endian machine. The utf16be row states its size of 8 because it contains zero bytes, at
// which a plain literal would end. In the latin1 row the literal is split before the e, which
// would otherwise be taken as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    StyledTextFile, PlainTextEncodings,
    ::testing::Values(
        PlainCase{{"utf8"}, kGreeting.toUtf8(), kGreeting},
        PlainCase{{"utf8_mark"}, "\xEF\xBB\xBF" + kGreeting.toUtf8(), kGreeting},
        PlainCase{{"utf16le_mark"},
                  QByteArray("\xFF\xFE", 2) +
                      QByteArray(reinterpret_cast<const char *>(kGreeting.utf16()), kGreeting.size() * 2),
                  kGreeting},
        PlainCase{{"utf16be_mark"}, QByteArray("\xFE\xFF\x00G\x00r\x00\xFC", 8), QStringLiteral("Gr\u00fc")},
        // Not UTF-8: every byte stays a character (the locale of the tests is UTF-8 or ASCII).
        PlainCase{{"latin1"}, QByteArray("Gr\xFC\xDF" "e"), QStringLiteral("Gr\u00fc\u00dfe")},
        PlainCase{{"empty"}, QByteArray(), QString()}),
    ::testing::PrintToStringParamName());

TEST_F(StyledTextFileTest, ReadsRtfAndHtmlWithTheirStyles)
{
    // \fs48 is in half points and gives 24 points. "plain " takes positions 0 to 5, so bold starts
    // at 6.
    const std::optional<AttributedString> rtf =
        readStyledTextFile(write(QStringLiteral("a.Rtf"), "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\fs48 plain \\b bold\\b0}"));
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->string(), QStringLiteral("plain bold"));
    EXPECT_FALSE(rtf->attributesAt(0).bold);
    EXPECT_TRUE(rtf->attributesAt(6).bold);
    ASSERT_TRUE(rtf->attributesAt(6).font);
    EXPECT_EQ(rtf->attributesAt(6).font->pointSize, 24);

    // The charset the page declares is honoured.
    for (const QString &name : {QStringLiteral("b.html"), QStringLiteral("c.HTM")}) {
        // The lone byte E9 is é in Latin-1 but not valid UTF-8, so the expected text comes out
        // only if the declaration in the page is followed. The names also cover the short
        // extension and capitals.
        const std::optional<AttributedString> html = readStyledTextFile(
            write(name, "<html><head><meta charset=\"iso-8859-1\"></head><body><p>caf\xE9 <b>bold</b></p></body></html>"));
        ASSERT_TRUE(html) << name.toStdString();
        EXPECT_EQ(html->string(), QStringLiteral("caf\u00e9 bold"));
        EXPECT_TRUE(html->attributesAt(html->length() - 1).bold);
    }
}

TEST_F(StyledTextFileTest, ReadsWordDocumentsThroughAntiword)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("antiword"), QStringLiteral("antiword")));
    // A name with a blank that begins with "-" reaches antiword as one path, never as an option.
    const QString path = m_dir.filePath(QStringLiteral("-w 9 sample.doc"));
    ASSERT_TRUE(QFile::copy(qz::test::dataPath(QStringLiteral("text/word97-sample.doc")), path));
    const std::optional<AttributedString> text = readStyledTextFile(path);
    ASSERT_TRUE(text);
    const QStringList lines = text->string().split(QLatin1Char('\n'));
    // The last piece is a line of text and not empty, so the result does not end in a line break.
    ASSERT_EQ(lines.size(), 41) << text->string().toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("Quazel Pro sample document for the Word reader."));
    EXPECT_EQ(lines.at(1), QStringLiteral("The second line has accents: \u00e9, \u00fc and \u00df, and a euro sign: \u20ac."));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Line 39: a photograph")));

    // Word saves RTF under ".doc" when asked to.
    const std::optional<AttributedString> rtf = readStyledTextFile(write(QStringLiteral("r.doc"), "{\\rtf1 saved as rtf}"));
    // The content decides here, not the extension: a file that starts as RTF is read as RTF
    // although its name ends in .doc.
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->string(), QStringLiteral("saved as rtf"));
}

// Replaces antiword with scripts to see how it is called and what happens when it never stops
// writing. The first script prints each argument followed by a bar, so a path split at its blank
// would show as two entries. In the second, exec puts yes in the place of the shell, which leaves
// a single process to stop.
TEST_F(StyledTextFileTest, AntiwordGetsAnArgumentListAndIsBounded)
{
    fakeAntiword("printf '%s|' \"$@\"");
    const QString path = write(QStringLiteral("x y.doc"), "not read by the script");
    const std::optional<AttributedString> arguments = readStyledTextFile(path);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->string(), QStringLiteral("-m|UTF-8.txt|-w|0|") + path + QStringLiteral("|"));

    // Output without end is cut off at the cap: nothing is read.
    fakeAntiword("exec yes");
    // Created after the first read, so it holds the messages of the second one.
    qz::test::LogCapture log;
    QString error;
    EXPECT_FALSE(readStyledTextFile(path, &error));
    EXPECT_NE(error.indexOf(QStringLiteral("more than %1 bytes").arg(kStyledTextFileCap)), -1) << error.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("was not read as text")));
}

TEST_F(StyledTextFileTest, UnreadableFilesGiveNoTextAndALogLine)
{
    // Nobody opens the pipe for writing, so a reader that simply opened it would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.txt"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("folder.txt")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("styled.rtfd")));
    {
        // Resizing makes the file one byte longer than the cap without writing that much data. The
        // inner block closes it before it is read.
        QFile sparse(m_dir.filePath(QStringLiteral("huge.txt")));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(kStyledTextFileCap + 1));
    }
    struct Row {
        QString name;
        QByteArray content;   // written when not empty
        QString reason;       // part of the error text
    };
    // Covers things that are no regular files, a file over the cap, a missing one, unknown
    // extensions and content that does not fit its extension. Where the reason is empty, any error
    // text will do.
    const Row rows[] = {
        {QStringLiteral("pipe.txt"), {}, {}},
        {QStringLiteral("folder.txt"), {}, {}},
        {QStringLiteral("styled.rtfd"), {}, QStringLiteral("no text file kind")},
        {QStringLiteral("huge.txt"), {}, {}},
        {QStringLiteral("missing.txt"), {}, {}},
        {QStringLiteral("x.pdf"), "%PDF-1.4", QStringLiteral("no text file kind")},
        {QStringLiteral("noextension"), "text", QStringLiteral("no text file kind")},
        {QStringLiteral("damaged.rtf"), "just text", {}},
        {QStringLiteral("plain.doc"), "plain text is no Word document, though it is long enough to be looked at", {}},
    };
    for (const Row &row : rows) {
        // Rows without content were set up above or are meant to be missing.
        if (!row.content.isEmpty())
            write(row.name, row.content);
        // A new capture for each row lets the count below be exactly one: a failure must be
        // logged, and not twice.
        qz::test::LogCapture log;
        QString error;
        EXPECT_FALSE(readStyledTextFile(m_dir.filePath(row.name), &error)) << row.name.toStdString();
        EXPECT_FALSE(error.isEmpty()) << row.name.toStdString();
        if (!row.reason.isEmpty()) {
            EXPECT_NE(error.indexOf(row.reason), -1) << error.toStdString();
        }
        EXPECT_EQ(log.count(QStringLiteral("was not read as text")), 1) << row.name.toStdString();
    }
}

TEST_F(StyledTextFileTest, WordWithoutAntiwordIsNotRead)
{
    const QString path = m_dir.filePath(QStringLiteral("sample.doc"));
    // A genuine Word file, so that the missing program is what makes the read fail.
    ASSERT_TRUE(QFile::copy(qz::test::dataPath(QStringLiteral("text/word97-sample.doc")), path));
    // The temporary folder becomes the whole PATH. It holds the document but no antiword, so the
    // program cannot be found even where it is installed.
    qputenv("PATH", QFile::encodeName(m_dir.path()));
    qz::test::LogCapture log;
    QString error;
    EXPECT_FALSE(readStyledTextFile(path, &error));
    // The error has to name the missing program, and the log line below the file that was not
    // read.
    EXPECT_NE(error.indexOf(QStringLiteral("antiword")), -1) << error.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("sample.doc was not read as text")), 1);
}
