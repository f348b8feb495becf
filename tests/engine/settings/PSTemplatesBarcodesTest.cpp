// The barcode and calendar programs, the pipe runner and the conversion through the real rastrel.
// Pictures are judged by outside tools: zbarimg reads the symbols, ImageMagick counts colours,
// Ghostscript and pdftotext read the calendar.

#include "engine/settings/PSTemplates.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Paths.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

using namespace qz;

using qz::test::SettingsLog;

namespace {

// Holds parentheses and a backslash, which PostScript reads specially inside a string, and one
// letter that takes two bytes in UTF-8.
const QString kHello = QStringLiteral("Hello (world) \\ \u00e9");

QString workFile(const QString &name)
{
    return PSTemplates::workingFolder() + QLatin1Char('/') + name;
}

// Spells out the expected folder here, so that a change of destination in the tested code shows up
// as a failure.
QString userCreated(const QString &subPath)
{
    return wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Images/User Created/") + subPath;
}

class PSTemplatesBarcodes : public ::testing::Test
{
protected:
    // When one of these assertions fails, gtest skips the test body but still runs TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(qz::test::requireFile(PSTemplates::barcodeLibraryPath(), QStringLiteral("the barcode library"),
                                          QStringLiteral("libpostscriptbarcode")));
        ASSERT_TRUE(qz::test::requireTool(QStringLiteral("gs"), QStringLiteral("ghostscript")));
        ASSERT_TRUE(QFileInfo(qz::paths::executableDir() + QStringLiteral("/rastrel")).isExecutable())
            << "rastrel is built beside the test";
    }
    // Removes the programs and previews a test left behind. The check that the QR program creates
    // no barcode.ps depends on an empty start.
    void TearDown() override { EXPECT_TRUE(qz::test::removeTestFolder(PSTemplates::workingFolder())); }
};

} // namespace

TEST(PSTemplatesText, StringBodiesEscapeWhatPostScriptReadsSpecially)
{
    // Bytes outside printable ASCII become three-digit octal escapes of their UTF-8 form: é is C3
    // A9 and gives \303\251, a tab gives \011. Parentheses are escaped even when balanced, while a
    // percent sign stays, since it starts no comment inside a string.
    const struct {
        QString text;
        QString body;
    } cases[] = {
        {QStringLiteral("plain 123"), QStringLiteral("plain 123")},
        {QStringLiteral("a(b)c\\"), QStringLiteral("a\\(b\\)c\\\\")},
        {QStringLiteral("unbalanced ) ("), QStringLiteral("unbalanced \\) \\(")},
        {QStringLiteral("\u00e9"), QStringLiteral("\\303\\251")},
        {QStringLiteral("tab\tline\n%"), QStringLiteral("tab\\011line\\012%")},
        {QStringLiteral("\x7f~"), QStringLiteral("\\177~")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PSTemplates::postScriptStringBody(c.text), c.body) << c.text.toStdString();
}

TEST(PSTemplatesText, CheckDigitsOfEan13AndIsbn10)
{
    // EAN-13 weighs the digits 1 and 3 in turn: 978123456789 sums to 133, so 7 completes it to 140
    // and 6 does not. ISBN-10 weighs them from 10 down to 1: 0-8044-2957 sums to 199, and X counts
    // as 10, giving 209, which is 11 times 19. Hyphens are skipped in both.
    const struct {
        const char *number;
        bool ean13;
        bool isbn10;
    } cases[] = {
        {"9781234567897", true, false},
        {"978-1-23456-789-7", true, false},
        {"978-1-56592-479-6", true, false},
        {"4006381333931", true, false},
        {"9781234567896", false, false},       // wrong check digit
        {"978123456789", false, false},        // 12 digits
        {"97812345678970", false, false},      // 14 digits
        {"978123456789A", false, false},
        {"1-56592-479-7", false, true},
        {"0-8044-2957-X", false, true},
        {"0-8044-2957-x", false, true},
        {"0-8044-2957-9", false, false},
        {"X-8044-2957-0", false, false},       // X only as the check character
        {"1-56592-479", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(is_EAN13_valid(QString::fromLatin1(c.number)), c.ean13) << c.number;
        EXPECT_EQ(is_isbn10_valid(QString::fromLatin1(c.number)), c.isbn10) << c.number;
    }
}

TEST(PSTemplatesPipe, AnswersAllOutputOfArgumentsTakenLiterally)
{
    // These characters would be expanded or split if the arguments were joined into one shell
    // line. Inside the script they arrive as "$1" in quotes, so they must come back unchanged.
    const QString hostile = QStringLiteral("\"$(id)\" `id` $HOME; *");
    int status = 0;
    const std::optional<QString> output = PSTemplates::brenvikUtilGetPipeData(
        {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
         QStringLiteral("printf '%s|' \"$1\"; pwd; sleep 0.1; head -c 3000 /dev/zero | tr '\\0' y; echo err >&2; exit 4"),
         QStringLiteral("sh"), hostile},
        QStringLiteral("/"), &status);
    ASSERT_TRUE(output.has_value());
    // The parts appear in the order the script writes them: the argument and a bar, the working
    // folder "/", 3000 letters, then the line from standard error. The pause in the script splits
    // the output, so a reader that stopped at the first piece would miss the rest.
    EXPECT_EQ(*output, hostile + QStringLiteral("|/\n") + QString(3000, QLatin1Char('y')) + QStringLiteral("err\n"));
    EXPECT_EQ(status, 4);
}

TEST(PSTemplatesPipe, AProgramThatCannotStartGivesNoValueALogLineAndABeep)
{
    // Both recorders must exist before the call, because the beep and the log line happen during
    // it.
    qz::test::ScriptedInteraction user;
    SettingsLog log;
    int status = 0;
    EXPECT_FALSE(PSTemplates::brenvikUtilGetPipeData({QStringLiteral("/nonexistent/qz-tool"), QStringLiteral("a b")},
                                                     QString(), &status));
    // The status was 0 before the call, so -1 shows that it is written on failure too.
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(log.contains(QStringLiteral("popen Error opening pipe: '/nonexistent/qz-tool' 'a b'")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(user.beeps(), 1);
}

TEST_F(PSTemplatesBarcodes, LibraryCategoryAndTheSizesItsQrEncoderLeavesWhenNotDrawing)
{
    EXPECT_EQ(PSTemplates::barcodeResourceCategory(), QStringLiteral("uk.co.terryburton.bwipp"));
    // The sizes are the symbol's own in modules: "12345" at level L is version 1, 21 modules.
    const QString probe = workFile(QStringLiteral("probe.ps"));
    QByteArray program = qz::test::readFile(PSTemplates::barcodeLibraryPath());
    // The appended lines run the encoder with dontdraw and print three values on one line: whether
    // ren is present, then pixx and pixy. Each dup keeps the dictionary on the stack for the next
    // lookup, and the last get uses it up.
    program += "\n0 0 moveto (12345) (dontdraw) /qrcode /" + PSTemplates::barcodeResourceCategory().toLatin1()
        + " findresource exec\n"
          "dup /ren known =only ( ) print dup /pixx get =only ( ) print /pixy get =\n";
    ASSERT_TRUE(qz::test::writeFile(probe, program));
    QByteArray out;
    ASSERT_TRUE(qz::test::runTool(QStringLiteral("gs"), QStringLiteral("ghostscript"),
                                  {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                   QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=nullpage"), probe},
                                  &out));
    EXPECT_EQ(out.trimmed(), "true 21 21");
}

TEST_F(PSTemplatesBarcodes, QrProgramHoldsTheLibraryThenTheSizingAndDrawingPasses)
{
    const QString program = PSTemplates::createPSforQRCode(QStringLiteral("a(b"), QString());
    const QString library = QString::fromUtf8(qz::test::readFile(PSTemplates::barcodeLibraryPath()));
    ASSERT_TRUE(program.startsWith(QStringLiteral("%!\n")));
    const qsizetype libraryAt = program.indexOf(library);
    ASSERT_GT(libraryAt, 0);
    // Only the part after the library is compared word for word. The sizing pass has to come
    // first, because setpagedevice needs its numbers and clears the page, so drawing can only
    // follow it. For 21 modules the page is 21 * 2 + 8 = 50 wide, and starting at 4 4 leaves half
    // of the extra 8 on each side.
    const QString tail = program.mid(libraryAt + library.size());
    EXPECT_EQ(tail,
              QStringLiteral("% Calc size of barcode by layout without drawing.\n"
                             "0 0 moveto (a\\(b) (/dontdraw showborder borderwidth=8 ) /qrcode "
                             "/uk.co.terryburton.bwipp findresource exec\n"
                             "\n"
                             "dup /ren get /ren exch def\n"
                             "dup /pixx get 2 mul 8 add /pixx exch   def\n"
                             "dup /pixy get 2 mul 8 add  /pixy  exch  def\n"
                             "\n"
                             "<</PageSize[pixx pixy]>>setpagedevice\n"
                             "4 4 moveto (a\\(b) (showborder borderwidth=8 backgroundcolor=FFFFFF )  /qrcode "
                             "/uk.co.terryburton.bwipp findresource exec\n"
                             "\n"
                             "showpage\n"
                             "\n"));
    // The QR program needs nothing in the working folder.
    EXPECT_FALSE(QFileInfo::exists(workFile(QStringLiteral("barcode.ps"))));
}

TEST_F(PSTemplatesBarcodes, QrCodeConvertedByRastrelReadsBackByteForByte)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("zbarimg"), QStringLiteral("zbar-tools")));
    // With an empty folder name the picture goes to the working folder as preview.png, and the
    // file name given is not used.
    const QString png = PSTemplates::makeImage(
        PSTemplates::createPSforQRCode(kHello, QStringLiteral("eclevel=H")), QString(), QStringLiteral("ignored.pdf"), true);
    EXPECT_EQ(png, workFile(QStringLiteral("preview.png")));
    ASSERT_TRUE(QFileInfo(png).isFile());
    EXPECT_FALSE(QFileInfo::exists(workFile(QStringLiteral("preview.pdf"))));
    EXPECT_EQ(qz::test::readBarcode(png, true), kHello.toUtf8());

    QByteArray colours;
    ASSERT_TRUE(qz::test::runTool(QStringLiteral("identify"), QStringLiteral("imagemagick"),
                                  {QStringLiteral("-format"), QStringLiteral("%k"), png}, &colours));
    // Two colours mean that no grey edge pixels were produced between the dark and light modules.
    EXPECT_EQ(colours.trimmed(), "2");
    const QImage image(png);
    EXPECT_EQ(image.width(), image.height());
    EXPECT_GT(image.width(), 40);
}

TEST_F(PSTemplatesBarcodes, PictureForTheSupportFolderKeepsAHostileNameAndLeavesNoPdf)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("zbarimg"), QStringLiteral("zbar-tools")));
    // Quotes, a variable and backticks must end up as plain characters in the file name; only the
    // .pdf ending is exchanged for .png.
    const QString name = QStringLiteral("say \"hi\" $HOME `id`.pdf");
    const QString png = PSTemplates::makeImage(PSTemplates::createPSforQRCode(QStringLiteral("hi"), QString()),
                                               QStringLiteral("QR Code"), name, true);
    EXPECT_EQ(png, userCreated(QStringLiteral("QR Code/say \"hi\" $HOME `id`.png")));
    ASSERT_TRUE(QFileInfo(png).isFile());
    EXPECT_EQ(qz::test::readBarcode(png, true), "hi");
    // Listing the whole folder shows that nothing but the picture was left there, and the next
    // check does the same for the working folder.
    EXPECT_EQ(QDir(userCreated(QStringLiteral("QR Code"))).entryList(QDir::Files), QStringList{QFileInfo(png).fileName()});
    EXPECT_TRUE(QDir(PSTemplates::workingFolder()).entryList({QStringLiteral("*.pdf"), QStringLiteral("*.png")}, QDir::Files).isEmpty());
    // This picture lies outside the working folder, so TearDown would not remove it.
    EXPECT_TRUE(qz::test::removeTestFolder(wmkResourcePaths::proVersionFolderExpanded()));
}

TEST_F(PSTemplatesBarcodes, AFailedConversionIsNeverAnEarlierPicture)
{
    SettingsLog log;
    // The string is never closed, so the program can't run to its end and gives no picture.
    const QString broken = QStringLiteral("%!\n0 0 moveto (unclosed /nosuchoperator\n");

    // An earlier picture at the destination is kept; the path answered holds nothing.
    const QString earlier = userCreated(QStringLiteral("ISBN/123.png"));
    QDir().mkpath(QFileInfo(earlier).path());
    ASSERT_TRUE(qz::test::writeFile(earlier, "earlier picture"));
    const QString failed = PSTemplates::makeImage(broken, QStringLiteral("ISBN"), QStringLiteral("123.pdf"), false);
    // The answer must differ from the destination. Otherwise a caller testing for the file would
    // find the earlier picture and take it for the new one.
    EXPECT_NE(failed, earlier);
    EXPECT_FALSE(QFileInfo::exists(failed));
    EXPECT_EQ(qz::test::readFile(earlier), "earlier picture");

    // A preview left from before is removed, not answered as this one.
    ASSERT_TRUE(qz::test::writeFile(workFile(QStringLiteral("preview.png")), "stale preview"));
    const QString preview = PSTemplates::makeImage(broken, QString(), QString(), false);
    // For a preview the usual path is answered even though nothing is there, so callers have to
    // test whether the file exists.
    EXPECT_EQ(preview, workFile(QStringLiteral("preview.png")));
    EXPECT_FALSE(QFileInfo::exists(preview));
    EXPECT_TRUE(log.contains(QStringLiteral("args ")));
    EXPECT_TRUE(log.contains(QStringLiteral("rastrel made no picture")));
    EXPECT_TRUE(qz::test::removeTestFolder(wmkResourcePaths::proVersionFolderExpanded()));
}

TEST_F(PSTemplatesBarcodes, ToolOutputIsLoggedOnlyUnderDebugBitOne)
{
    // The tool reports why a broken program gave no picture.
    const QString broken = QStringLiteral("%!\nnosuchoperator\n");
    for (const quint32 level : {0u, 1u}) {
        qz::setDebugLevel(level);
        // A new log for each round keeps the lines of one level from being counted for the other.
        SettingsLog log;
        PSTemplates::makeImage(broken, QString(), QString(), false);
        EXPECT_EQ(log.contains(QStringLiteral("ps output: ")), level == 1) << level;
    }
    // The level outlives this test, so it is set back for those that run later. The loop uses
    // EXPECT, which doesn't leave the function, so a mismatch can't skip this line.
    qz::setDebugLevel(0);
}

TEST_F(PSTemplatesBarcodes, IsbnRunsAFreshLibraryCopyEvenAfterAPlantedLink)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("zbarimg"), QStringLiteral("zbar-tools")));
    // Someone left a link at the library's name pointing to a program of theirs.
    const QString planted = workFile(QStringLiteral("planted.ps"));
    ASSERT_TRUE(qz::test::writeFile(planted, "%!\n(planted) print\n"));
    ASSERT_TRUE(QFile::link(planted, workFile(QStringLiteral("barcode.ps"))));

    const QString program = PSTemplates::createPSforISBN(QStringLiteral("978-1-23456-789-7"), QStringLiteral("includetext"));
    const QFileInfo library(workFile(QStringLiteral("barcode.ps")));
    // The link must be replaced by a regular file. Writing through it would change planted.ps, and
    // leaving it would make the ISBN program run that file instead of the library.
    EXPECT_FALSE(library.isSymLink());
    EXPECT_EQ(qz::test::readFile(library.filePath()), qz::test::readFile(PSTemplates::barcodeLibraryPath()));
    EXPECT_TRUE(program.contains(QStringLiteral(
        "15 12 moveto (978-1-23456-789-7) (includetext guardwhitespace height=1 backgroundcolor=FFFFFF) /isbn "
        "/uk.co.terryburton.bwipp findresource exec\n")));

    const QString png = PSTemplates::makeImage(program, QString(), QString(), false);
    ASSERT_TRUE(QFileInfo(png).isFile());
    // An ISBN symbol is an EAN-13 symbol, so the reader reports it as such and without hyphens.
    EXPECT_EQ(qz::test::readBarcode(png, false), "EAN-13:9781234567897");
    EXPECT_EQ(QImage(png).size(), QSize(135, 100));

    const QString ean = PSTemplates::makeImage(
        PSTemplates::createPSforEAN13(QStringLiteral("4006381333931"), QStringLiteral("includetext")), QString(),
        QString(), false);
    EXPECT_EQ(qz::test::readBarcode(ean, false), "EAN-13:4006381333931");
    // The page is narrower than the 135 of the ISBN picture, so the two programs must keep their
    // own sizes.
    EXPECT_EQ(QImage(ean).size(), QSize(120, 100));
}

TEST_F(PSTemplatesBarcodes, CalendarForFebruary2024ShowsTheYearAndDays1To29)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("pdftotext"), QStringLiteral("poppler-utils")));
    const QString program = PSTemplates::createPSforCalendar(2024, 2, 1);
    EXPECT_TRUE(program.contains(QStringLiteral("/year 2024 def\n/month 2 def\n/CountMonth 1 def\n")));
    // The drawing program is opened by its bare name, so Ghostscript has to be started in the
    // working folder. -dSAFER blocks file reads that aren't permitted, which is why the run below
    // names this file in --permit-file-read.
    EXPECT_TRUE(program.endsWith(QStringLiteral("(calendarDraw.ps) (r) file cvx exec\n")));
    ASSERT_TRUE(QFileInfo(workFile(QStringLiteral("calendarDraw.ps"))).isFile());
    ASSERT_TRUE(qz::test::writeFile(workFile(QStringLiteral("calendar.ps")), program.toUtf8()));

    qz::test::RunOptions options;
    options.workingDirectory = PSTemplates::workingFolder();
    const qz::test::ProcessResult gs = qz::test::runProgram(
        QStringLiteral("gs"),
        {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("--permit-file-read=calendarDraw.ps"),
         QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pdfwrite"),
         QStringLiteral("-sOutputFile=calendar.pdf"), QStringLiteral("calendar.ps")},
        options);
    ASSERT_EQ(gs.exitCode, 0) << gs.out.constData() << gs.err.constData();
    QByteArray text;
    ASSERT_TRUE(qz::test::runTool(QStringLiteral("pdftotext"), QStringLiteral("poppler-utils"),
                                  {workFile(QStringLiteral("calendar.pdf")), QStringLiteral("-")}, &text));
    QMap<QString, int> numbers;
    for (const QString &word : QString::fromUtf8(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        // The converted value isn't used; only the flag matters, so that month and weekday names
        // are left out of the count.
        word.toInt(&isNumber);
        if (isNumber)
            ++numbers[word];
    }
    EXPECT_EQ(numbers.value(QStringLiteral("2024")), 1);
    // 2024 is a leap year: 1 to 29 must each appear once, and 30 and 31 not at all.
    for (int day = 1; day <= 31; ++day)
        EXPECT_EQ(numbers.value(QString::number(day)), day <= 29 ? 1 : 0) << day;
    // The 29 days and the year make 30 different numbers, so any further number on the page, such
    // as a day of a neighbouring month, would fail here.
    EXPECT_EQ(numbers.size(), 30);
}
