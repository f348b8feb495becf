// rastrel run as a user and the application's editors run it: the real program from build/bin,
// judged by outside programs (qrencode, zbarimg, pdfinfo) where they can judge.

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace qz;

namespace {

using qz::test::ProcessResult;

// QZ_BINARY_DIR has to be defined by the build as a string literal, because it is joined to
// "/bin/rastrel" by literal concatenation.
const QString kRastrel = QStringLiteral(QZ_BINARY_DIR "/bin/rastrel");

// A red square beside a dark and a light grey one, on a 60 by 20 point page.
const QByteArray kColourProgram = "%!PS\n"
                                  "<</PageSize[60 20]>>setpagedevice\n"
                                  "1 0 0 setrgbcolor 0 0 20 20 rectfill\n"
                                  "0.4 setgray 20 0 20 20 rectfill\n"
                                  "0.6 setgray 40 0 20 20 rectfill\n"
                                  "showpage\n";

// Runs rastrel in a working folder, optionally with a changed environment.
ProcessResult runRastrel(const QStringList &arguments, const QString &workingFolder,
                         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    // The tests name their files relative to the working folder ("in.ps", "out.pdf") and then look
    // for the results in that same folder, so the run must start there. The two minutes are only a
    // backstop against a hung program.
    qz::test::RunOptions options;
    options.timeoutMs = 120000;
    options.workingDirectory = workingFolder;
    options.environment = environment;
    return qz::test::runProgram(kRastrel, arguments, options);
}

// The distinct colours, alpha included. One smoothed edge pixel adds an entry, so a set of exactly
// two proves that no intermediate shade is left.
QSet<QRgb> coloursOf(const QImage &image)
{
    QSet<QRgb> colours;
    // The PNG may load as a one-bit or indexed image; after this conversion each pixel reads as
    // 0xAARRGGBB and compares with constants such as 0xff000000.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            colours.insert(argb.pixel(x, y));
    return colours;
}

// The page size in points as pdfinfo reports it ("Page size: 87 x 87 pts").
QSizeF pdfPageSize(const QString &pdfPath)
{
    // The exit code is not looked at: if pdfinfo fails, the size line is missing, the match fails
    // and the caller gets an invalid QSizeF, for which isEmpty() is true. "Page size: 60 x 20 pts"
    // gives QSizeF(60, 20).
    const ProcessResult info = qz::test::runProgram(QStringLiteral("pdfinfo"), {pdfPath});
    const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch match = size.match(QString::fromUtf8(info.out));
    if (!match.hasMatch())
        return QSizeF();
    return QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder of
// its own and the same file names can be used again without one test seeing another's output.
class RastrelToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a program that was not
        // built is reported once, with its path.
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QFileInfo(kRastrel).isExecutable()) << qPrintable(kRastrel);
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString folder() const { return m_folder.path(); }
    // ASSERT_TRUE needs a function that returns void, hence no result here; when it fails it
    // returns from this helper only.
    void writeProgram(const QString &name, const QByteArray &program) const
    {
        ASSERT_TRUE(qz::test::writeFile(path(name), program));
    }
    ProcessResult run(const QStringList &arguments) const { return runRastrel(arguments, folder()); }

    // Deletes the folder and all that the test wrote when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(RastrelToolTest, QrCodeBecomesTwoColourPngOfThePdfPageSize)
{
    // Checked first so that a missing outside program is named, instead of showing up later as a
    // failed conversion or an unreadable code.
    for (const char *program : {"qrencode", "zbarimg", "pdfinfo"})
        ASSERT_TRUE(qz::test::hasProgram(QLatin1String(program))) << program << " is not installed";
    const ProcessResult encoded = qz::test::runProgram(
        QStringLiteral("qrencode"), {QStringLiteral("-t"), QStringLiteral("EPS"), QStringLiteral("-o"),
                                     path(QStringLiteral("q.eps")), QStringLiteral("HELLO")});
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err.constData();

    const ProcessResult converted = run({QStringLiteral("q.eps"), QStringLiteral("out.pdf"), QStringLiteral("bw")});
    EXPECT_EQ(converted.exitCode, 0) << converted.err.constData();
    // "bw" selects black and white quietly.
    EXPECT_TRUE(converted.out.isEmpty()) << converted.out.constData();
    EXPECT_TRUE(converted.err.isEmpty()) << converted.err.constData();

    const QString png = path(QStringLiteral("out.png"));
    const ProcessResult scanned = qz::test::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
    // zbarimg prints the symbol type, a colon and the content, then a line break that trimmed()
    // takes off. Reading "HELLO" back proves that the modules survived the reduction to two
    // colours.
    EXPECT_EQ(scanned.out.trimmed(), QByteArray("QR-Code:HELLO"));

    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // Both entries are opaque, so a transparent background would fail here as well as a grey
    // pixel.
    EXPECT_EQ(coloursOf(image), (QSet<QRgb>{0xff000000, 0xffffffff}));
    const QSizeF page = pdfPageSize(path(QStringLiteral("out.pdf")));
    ASSERT_FALSE(page.isEmpty());
    // One pixel per point: a page of 87 x 87 points has to give an image of 87 x 87 pixels.
    EXPECT_EQ(QSizeF(image.size()), page);
}

TEST_F(RastrelToolTest, TooFewArgumentsGiveUsageAndStatus251ToAShell)
{
    // The application starts the tool through the shell; this is the status the shell reports.
    for (const QString &arguments : {QString(), QStringLiteral(" \"only.ps\"")}) {
        SCOPED_TRACE(arguments.toStdString());
        // With "sh -c", the first argument after the script becomes $0 and the next $1, so "$0" is
        // rastrel and "$1" the folder. The text in arguments is pasted into the script, where the
        // shell parses it: none in the first round, one quoted name in the second. The echo is
        // needed because the shell's own exit code would otherwise hide the status.
        const ProcessResult shell = qz::test::runProgram(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("cd \"$1\"; \"$0\"") + arguments + QStringLiteral("; echo \"status=$?\""),
             kRastrel, folder()});
        // An exit status keeps only its low eight bits, so a return value of -5 would be seen as
        // 251. The exact comparison also shows that the tool itself prints nothing to standard
        // output here.
        EXPECT_EQ(shell.out, QByteArray("status=251\n"));
        EXPECT_TRUE(shell.err.contains("rastrel requires input (.PS) and output (.PDF) file."));
        EXPECT_TRUE(shell.err.contains("usage: rastrel"));
        EXPECT_TRUE(QDir(folder()).isEmpty());
    }
}

TEST_F(RastrelToolTest, ColourOutputKeepsColoursAndBwThresholdsThem)
{
    writeProgram(QStringLiteral("colour.ps"), kColourProgram);

    const ProcessResult colour = run({QStringLiteral("colour.ps"), QStringLiteral("colour.pdf")});
    ASSERT_EQ(colour.exitCode, 0) << colour.err.constData();
    EXPECT_TRUE(colour.out.isEmpty() && colour.err.isEmpty()) << "two arguments log nothing";
    const QImage coloured(path(QStringLiteral("colour.png")));
    ASSERT_EQ(coloured.size(), QSize(60, 20));
    // The samples at x = 10, 30 and 50 are the centres of the three squares, each 20 pixels wide,
    // so smoothing at the edges cannot change them.
    EXPECT_EQ(coloured.pixelColor(10, 10), QColor(255, 0, 0));
    // 0.4 x 255 = 102, and below 0.6 x 255 = 153.
    EXPECT_EQ(qGray(coloured.pixel(30, 10)), 102);
    EXPECT_EQ(qGray(coloured.pixel(50, 10)), 153);

    const ProcessResult bw = run({QStringLiteral("colour.ps"), QStringLiteral("bw.pdf"), QStringLiteral("bw")});
    ASSERT_EQ(bw.exitCode, 0) << bw.err.constData();
    const QImage reduced(path(QStringLiteral("bw.png")));
    ASSERT_EQ(reduced.size(), QSize(60, 20));
    // Pure red tells two ways of measuring brightness apart. Its largest channel is 255, which is
    // brightness 1 and so white; its weighted grey, as qGray computes it, is 11 x 255 / 32 = 87,
    // which would fall on the dark side. The two greys place the threshold between 0.4 and 0.6.
    EXPECT_EQ(reduced.pixel(10, 10), 0xffffffffu);   // red: brightness 1
    EXPECT_EQ(reduced.pixel(30, 10), 0xff000000u);   // 0.4 grey
    EXPECT_EQ(reduced.pixel(50, 10), 0xffffffffu);   // 0.6 grey
    EXPECT_EQ(coloursOf(reduced).size(), 2);
}

TEST_F(RastrelToolTest, VerboseModesTraceTheConversion)
{
    writeProgram(QStringLiteral("in.ps"), kColourProgram);
    const QString png = path(QStringLiteral("out.png"));

    // Any mode other than "bw" is logged and turns the trace on.
    const ProcessResult other = run({QStringLiteral("in.ps"), QStringLiteral("out.pdf"), QStringLiteral("x")});
    ASSERT_EQ(other.exitCode, 0) << other.err.constData();
    const QString trace = QString::fromUtf8(other.err);
    // The number in brackets counts the program name too: three arguments give 4, and the run with
    // four arguments below gives 5. Each line is searched for on its own, so their order is not
    // tested. "bw:1" appears although the mode is "x": a third argument other than "bw" still
    // reduces the image to two colours.
    for (const QString &line :
         QStringList{QStringLiteral("argv[3] = x"), QStringLiteral("Converting file (4) 'in.ps' to 'out.pdf'."),
          QStringLiteral("provider file://"), QStringLiteral("MyConverterBeginPage 1, pageInfo:"),
          QStringLiteral("MyConverterEndPage 1, pageInfo:"), QStringLiteral("MyConverterEndDocument 1"),
          QStringLiteral("loading PDF and converting to PNG image ") + path(QStringLiteral("out.pdf"))
              + QStringLiteral(" (4 - bw:1)"),
          QStringLiteral("image (60x20)")})
        EXPECT_TRUE(trace.contains(line)) << qPrintable(line) << "\n" << qPrintable(trace);
    // The trace goes to standard error, so standard output holds exactly this one line, with the
    // full path of the PNG, and a caller can read the result from it.
    EXPECT_EQ(other.out, QByteArray("Converted to: ") + QFile::encodeName(png) + '\n');
    EXPECT_EQ(coloursOf(QImage(png)).size(), 2);

    // A fourth argument turns the trace on too; "bw" itself is not logged.
    const ProcessResult more =
        run({QStringLiteral("in.ps"), QStringLiteral("out.pdf"), QStringLiteral("bw"), QStringLiteral("more")});
    ASSERT_EQ(more.exitCode, 0) << more.err.constData();
    EXPECT_TRUE(more.err.contains("Converting file (5) 'in.ps' to 'out.pdf'."));
    EXPECT_FALSE(more.err.contains("argv[3]"));
    EXPECT_TRUE(more.out.startsWith("Converted to: "));
}

TEST_F(RastrelToolTest, PngGoesBesideThePdfWithOnlyTheLastExtensionReplaced)
{
    writeProgram(QStringLiteral("in.ps"), kColourProgram);
    // The folder has a dot in its name on purpose. Looking for the last dot in the whole path
    // would turn "set.v2/noext" into "set.png"; only the file name may be searched.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("set.v2"))));
    // The last name begins like a Ghostscript option and must still be taken as the name of a
    // file.
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral("plain"), QStringLiteral("plain.png")},
        {QStringLiteral("code.pdf"), QStringLiteral("code.png")},
        {QStringLiteral("set.v2/code.1.pdf"), QStringLiteral("set.v2/code.1.png")},
        {QStringLiteral("set.v2/noext"), QStringLiteral("set.v2/noext.png")},
        // "%" is Ghostscript's page-number format in output names; it must stay a plain character.
        {QStringLiteral("100%d.pdf"), QStringLiteral("100%d.png")},
        {QStringLiteral("-dNOSAFER.pdf"), QStringLiteral("-dNOSAFER.png")},
    };
    for (const auto &[pdf, png] : cases) {
        SCOPED_TRACE(pdf.toStdString());
        const ProcessResult result = run({QStringLiteral("in.ps"), pdf, QStringLiteral("bw")});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        // QFileInfo::size() is 0 for a missing file as well as for an empty one, so this covers
        // both.
        EXPECT_TRUE(QFileInfo(path(pdf)).size() > 0);
        // An image that is missing or cannot be decoded loads as a null QImage of size 0 x 0, so
        // this one comparison checks existence, format and dimensions.
        EXPECT_EQ(QImage(path(png)).size(), QSize(60, 20));
    }
}

TEST_F(RastrelToolTest, TildeIsExpandedInBothPaths)
{
    ASSERT_TRUE(qz::test::writeFile(qz::test::homePath() + QStringLiteral("/tilde.ps"), kColourProgram));
    const ProcessResult result = run({QStringLiteral("~/tilde.ps"), QStringLiteral("~/tilde.pdf")});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    // Only the PDF path was given with a tilde; finding the PNG in the home folder shows that its
    // path is derived after the expansion.
    EXPECT_EQ(QImage(qz::test::homePath() + QStringLiteral("/tilde.png")).size(), QSize(60, 20));
}

TEST_F(RastrelToolTest, FirstPageIsRenderedAtItsOwnSize)
{
    // The pages differ in both dimensions, so taking the size from the last page would give 200 x
    // 100 instead of 30 x 40.
    writeProgram(QStringLiteral("pages.ps"), "%!PS\n"
                                             "<</PageSize[30 40]>>setpagedevice 0 0 10 10 rectfill showpage\n"
                                             "<</PageSize[200 100]>>setpagedevice 0 0 10 10 rectfill showpage\n");
    const ProcessResult result = run({QStringLiteral("pages.ps"), QStringLiteral("pages.pdf")});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(QImage(path(QStringLiteral("pages.png"))).size(), QSize(30, 40));
}

TEST_F(RastrelToolTest, PostScriptErrorsFailToLoadAndShowTheMessagesWhenVerbose)
{
    // A good conversion first, so that a stale PDF lies where the failed one goes.
    writeProgram(QStringLiteral("good.ps"), kColourProgram);
    ASSERT_EQ(run({QStringLiteral("good.ps"), QStringLiteral("out.pdf")}).exitCode, 0);
    writeProgram(QStringLiteral("bad.ps"), "%!PS\n0 0 10 10 rectfill\nnosuchoperator\nshowpage\n");

    const ProcessResult quiet = run({QStringLiteral("bad.ps"), QStringLiteral("out.pdf")});
    // If the PDF left by the good run were loaded, this run would succeed with an old picture; 255
    // shows that the stale file is not mistaken for new output.
    EXPECT_EQ(quiet.exitCode, 255);
    // The argument was the bare "out.pdf", but the message names the full path.
    const QByteArray failure = "fail to load PDF image for " + QFile::encodeName(path(QStringLiteral("out.pdf"))) + '.';
    EXPECT_TRUE(quiet.err.contains(failure)) << quiet.err.constData();
    EXPECT_FALSE(quiet.err.contains("nosuchoperator")) << "interpreter messages only in verbose mode";

    const ProcessResult verbose = run({QStringLiteral("bad.ps"), QStringLiteral("out.pdf"), QStringLiteral("v")});
    EXPECT_EQ(verbose.exitCode, 255);
    // In verbose mode the interpreter's error is expected twice: here behind the
    // MyConverterMessage prefix, and below in the block of collected output messages.
    EXPECT_TRUE(verbose.err.contains("MyConverterMessage: Error: /undefined in nosuchoperator")) << verbose.err.constData();
    EXPECT_TRUE(verbose.err.contains("Postscript output messages:\nError: /undefined in nosuchoperator"));
    // The counterpart of "MyConverterEndDocument 1" in the trace of a successful run.
    EXPECT_TRUE(verbose.err.contains("MyConverterEndDocument 0"));
    EXPECT_TRUE(verbose.err.contains("fail to load PDF image for"));
    EXPECT_TRUE(verbose.out.isEmpty());
}

// A terminal escape in a path is shown escaped in the log, never sent to the terminal.
TEST_F(RastrelToolTest, ControlCharactersInPathsAreEscapedInTheLog)
{
    // A C++ hex escape takes in every hex digit that follows it. Here "]" and "." end the two
    // escapes; a digit or a letter from a to f in their place would change the character. The
    // missing input makes the run fail, which brings the path into the log.
    const ProcessResult result =
        run({QStringLiteral("missing.ps"), QStringLiteral("title\x1b]0;owned\x07.pdf"), QStringLiteral("bw")});
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_FALSE(result.err.contains('\x1b')) << result.err.toStdString();
    // The doubled backslashes stand for the visible text \x1b and \x07, four characters each, not
    // for the control characters.
    EXPECT_TRUE(result.err.contains("title\\x1b]0;owned\\x07.pdf")) << result.err.toStdString();
}

TEST_F(RastrelToolTest, UnloadablePagesAndInputsGiveStatus255)
{
    writeProgram(QStringLiteral("zero.ps"), "%!PS\n<</PageSize[0 100]>>setpagedevice 0 0 10 10 rectfill showpage\n");
    writeProgram(QStringLiteral("empty.ps"), QByteArray());
    for (const QString &input : {QStringLiteral("zero.ps"), QStringLiteral("missing.ps")}) {
        SCOPED_TRACE(input.toStdString());
        const ProcessResult result = run({input, QStringLiteral("out.pdf"), QStringLiteral("bw")});
        EXPECT_EQ(result.exitCode, 255);
        EXPECT_TRUE(result.err.contains("fail to load PDF image for"));
        // The failure keeps its reason.
        EXPECT_TRUE(result.err.contains("reason: ")) << result.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out.png"))));
    }
}

TEST_F(RastrelToolTest, ProgramsReadTheBarcodeLibraryFromTheWorkingFolder)
{
    // As the barcode programs run their encoder library by its bare name.
    writeProgram(QStringLiteral("barcode.ps"), "/drawmark { 0 0 20 20 rectfill } def\n");
    // The program opens barcode.ps by its bare name, makes the file executable and runs it, which
    // defines drawmark. If the file could not be read, the program would stop with an error before
    // showpage.
    writeProgram(QStringLiteral("uses.ps"), "%!PS\n(barcode.ps) (r) file cvx exec\n"
                                            "<</PageSize[40 20]>>setpagedevice drawmark showpage\n");
    const ProcessResult result = run({QStringLiteral("uses.ps"), QStringLiteral("uses.pdf"), QStringLiteral("bw")});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    const QImage image(path(QStringLiteral("uses.png")));
    ASSERT_EQ(image.size(), QSize(40, 20));
    // The mark covers x from 0 to 20 on a page 40 wide, so x = 5 lies inside it and x = 35
    // outside.
    EXPECT_EQ(image.pixel(5, 10), 0xff000000u);
    EXPECT_EQ(image.pixel(35, 10), 0xffffffffu);
}

TEST_F(RastrelToolTest, LinksAndOtherFilesOfTheWorkingFolderAreNotRead)
{
    // A private file elsewhere that would draw a mark if it were read.
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.filePath(QStringLiteral("secret.ps"));
    ASSERT_TRUE(qz::test::writeFile(secret, "/drawmark { 0 0 20 20 rectfill } def\n"));
    // In the previous test a regular file of this name is read; here the same name is a link, so
    // only the kind of file differs.
    ASSERT_TRUE(QFile::link(secret, path(QStringLiteral("barcode.ps"))));
    ASSERT_TRUE(QFile::link(secret, path(QStringLiteral("linked.ps"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sub"))));
    ASSERT_TRUE(QFile::link(secret, path(QStringLiteral("sub/barcode.ps"))));
    // A regular file, so it is refused for its name and not for being a link.
    writeProgram(QStringLiteral("other.ps"), "/drawmark { 0 0 20 20 rectfill } def\n");

    // Besides the links and the other file, the list tries a second spelling of the allowed name
    // and the parent folder.
    for (const char *name : {"barcode.ps", "./barcode.ps", "linked.ps", "sub/barcode.ps", "other.ps", "../"}) {
        SCOPED_TRACE(name);
        writeProgram(QStringLiteral("hostile.ps"), QByteArray("%!PS\n(") + name
                                                       + ") (r) file cvx exec drawmark showpage\n");
        const ProcessResult result =
            run({QStringLiteral("hostile.ps"), QStringLiteral("hostile.pdf"), QStringLiteral("v")});
        // Had the file been read, drawmark would be defined, the page would be drawn and the run
        // would end with 0.
        EXPECT_EQ(result.exitCode, 255) << result.err.constData();
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("hostile.png"))));
    }
    // The link's target is untouched.
    EXPECT_EQ(qz::test::readFile(secret), QByteArray("/drawmark { 0 0 20 20 rectfill } def\n"));
}

TEST_F(RastrelToolTest, ProgramsCannotWriteFilesOrReadOutsideTheWorkingFolder)
{
    QTemporaryDir elsewhere;
    const QByteArray secret = QFile::encodeName(elsewhere.filePath(QStringLiteral("secret.ps")));
    ASSERT_TRUE(qz::test::writeFile(QString::fromUtf8(secret), "/drawmark { 0 0 20 20 rectfill } def\n"));
    // This path is inside the working folder: permission to read there must not become permission
    // to write.
    const QByteArray written = QFile::encodeName(path(QStringLiteral("written.txt")));
    const QByteArray scratch = QFile::encodeName(QDir::tempPath() + QStringLiteral("/rastrel-test-written.txt"));
    // The name is fixed and lies outside the fixture's folder, so a file left by an earlier run
    // would make the last check fail.
    QFile::remove(QString::fromUtf8(scratch));

    // The first two programs go on to draw a valid page, so a write that was let through would
    // show as a successful conversion.
    const QList<QByteArray> programs{
        "%!PS\n(" + written + ") (w) file (x) writestring\n0 0 10 10 rectfill showpage\n",
        "%!PS\n(" + scratch + ") (w) file (x) writestring\n0 0 10 10 rectfill showpage\n",
        "%!PS\n(" + secret + ") (r) file cvx exec drawmark showpage\n",
    };
    for (const QByteArray &program : programs) {
        SCOPED_TRACE(program.constData());
        writeProgram(QStringLiteral("hostile.ps"), program);
        const ProcessResult result =
            run({QStringLiteral("hostile.ps"), QStringLiteral("hostile.pdf"), QStringLiteral("v")});
        EXPECT_EQ(result.exitCode, 255);
        // The error name tells a refused access from any other failure. It reaches the log only in
        // verbose mode, which is why the run passes "v".
        EXPECT_TRUE(result.err.contains("invalidfileaccess")) << result.err.constData();
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(written)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(scratch)));
}

// The statuses across these tests: 249 stopped at a limit, 250 PNG not written, 251 too few
// arguments, 253 no converter, 254 invalid paths, 255 PDF not loaded.
TEST_F(RastrelToolTest, FailuresHaveDistinctStatuses)
{
    writeProgram(QStringLiteral("in.ps"), kColourProgram);

    // No Ghostscript on the path: the converter cannot be created.
    QTemporaryDir emptyBin;
    QProcessEnvironment noGhostscript = QProcessEnvironment::systemEnvironment();
    // rastrel itself still starts, because it is run by its full path; only its own search for
    // Ghostscript comes up empty.
    noGhostscript.insert(QStringLiteral("PATH"), emptyBin.path());
    const ProcessResult noConverter =
        runRastrel({QStringLiteral("in.ps"), QStringLiteral("out.pdf")}, folder(), noGhostscript);
    EXPECT_EQ(noConverter.exitCode, 253);
    EXPECT_TRUE(noConverter.err.contains("rastrel CGPSConverterCreate failed."));

    // Invalid paths: an empty one, or the PDF over its own PostScript input.
    const ProcessResult empty = run({QString(), QStringLiteral("out.pdf")});
    EXPECT_EQ(empty.exitCode, 254);
    // The two spaces before "to" are right: the empty input name stands between them.
    EXPECT_TRUE(empty.err.contains("invalid inputs and output  to out.pdf"));
    // "./in.ps" and "in.ps" differ as text but name one file, so comparing the arguments as
    // strings would miss it and the input would be overwritten.
    const ProcessResult same = run({QStringLiteral("in.ps"), QStringLiteral("./in.ps")});
    EXPECT_EQ(same.exitCode, 254);
    EXPECT_EQ(qz::test::readFile(path(QStringLiteral("in.ps"))), kColourProgram);

    // The PNG cannot be written (its path is a folder): a status of its own, the PDF stays.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("blocked.png"))));
    const ProcessResult blocked = run({QStringLiteral("in.ps"), QStringLiteral("blocked.pdf"), QStringLiteral("bw")});
    EXPECT_EQ(blocked.exitCode, 250);
    EXPECT_TRUE(blocked.err.contains("rastrel Error: cannot write")) << blocked.err.constData();
    // The PDF is complete and readable, not merely present.
    EXPECT_EQ(pdfPageSize(path(QStringLiteral("blocked.pdf"))), QSizeF(60, 20));
}

} // namespace

// The fixture is declared in the unnamed namespace closed above, but stays visible to the end of
// this source file.
TEST_F(RastrelToolTest, RunawayProgramsAreStoppedWithStatus249)
{
    // The time limit is lowered so that each case ends in seconds, not half a minute.
    QProcessEnvironment shortLimit = QProcessEnvironment::systemEnvironment();
    shortLimit.insert(QStringLiteral("QZ_RASTREL_TIME_LIMIT"), QStringLiteral("2"));
    // Each case uses up something different: time alone, output size, memory and image size. The
    // open "[" keeps each string of 10,000,000 bytes on the stack, so none can be freed. At one
    // pixel per point the last page would need 100,000 x 100,000 = 10,000,000,000 pixels.
    const QList<QPair<const char *, QByteArray>> cases{
        {"a loop that never ends", "%!PS\n{} loop\n"},
        {"pages without end", "%!PS\n<</PageSize[20 20]>>setpagedevice { 0 0 10 10 rectfill showpage } loop\n"},
        {"memory without end", "%!PS\n[ { 10000000 string } loop ]\n"},
        {"a page of 100,000 points",
         "%!PS\n<</PageSize[100000 100000]>>setpagedevice 0 0 moveto 100000 100000 lineto stroke showpage\n"},
    };
    for (const auto &[name, program] : cases) {
        SCOPED_TRACE(name);
        writeProgram(QStringLiteral("runaway.ps"), program);
        QElapsedTimer clock;
        clock.start();
        const ProcessResult result = runRastrel({QStringLiteral("runaway.ps"), QStringLiteral("runaway.pdf"),
                                                 QStringLiteral("bw")},
                                                folder(), shortLimit);
        EXPECT_EQ(result.exitCode, 249) << result.err.constData();
        // Ten times the two-second limit leaves room for a slow machine, yet is shorter than the
        // normal half minute, so a run that ignored the variable would fail here.
        EXPECT_LT(clock.elapsed(), 20000) << "the limit did not stop it";
        EXPECT_TRUE(result.err.contains("was stopped")) << result.err.constData();
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("runaway.png"))));
        // Nothing of the stopped run is left that could pass for a document.
        EXPECT_LT(QFileInfo(path(QStringLiteral("runaway.pdf"))).size(), 100 * 1024);
        // The next case uses the same name and must not be judged by this one's remains.
        QFile::remove(path(QStringLiteral("runaway.pdf")));
    }
}

TEST_F(RastrelToolTest, LinksAtTheOutputPathsAreNeitherWrittenThroughNorReplaced)
{
    writeProgram(QStringLiteral("good.ps"), kColourProgram);
    writeProgram(QStringLiteral("bad.ps"), "%!PS\nnosuchoperator\n");
    QTemporaryDir elsewhere;
    const QString pdfVictim = elsewhere.filePath(QStringLiteral("keep.pdf"));
    const QString pngVictim = elsewhere.filePath(QStringLiteral("keep.png"));
    const QByteArray kept = "precious data\n";

    // One program converts and the other fails, so the links are tested both where output would be
    // put in place and where a failed run would clear it away.
    for (const char *input : {"good.ps", "bad.ps"}) {
        SCOPED_TRACE(input);
        ASSERT_TRUE(qz::test::writeFile(pdfVictim, kept));
        ASSERT_TRUE(qz::test::writeFile(pngVictim, kept));
        // Removing a link deletes the link and not its target. It has to go before the second
        // round because QFile::link() fails when the name is already taken.
        QFile::remove(path(QStringLiteral("out.pdf")));
        QFile::remove(path(QStringLiteral("out.png")));
        ASSERT_TRUE(QFile::link(pdfVictim, path(QStringLiteral("out.pdf"))));
        ASSERT_TRUE(QFile::link(pngVictim, path(QStringLiteral("out.png"))));

        const ProcessResult result = run({QLatin1String(input), QStringLiteral("out.pdf")});
        EXPECT_EQ(result.exitCode, 255) << result.err.constData();
        EXPECT_EQ(qz::test::readFile(pdfVictim), kept);
        EXPECT_EQ(qz::test::readFile(pngVictim), kept);
        // symLinkTarget() is empty for a regular file, so this also fails if the link was replaced
        // by a real PDF.
        EXPECT_EQ(QFile::symLinkTarget(path(QStringLiteral("out.pdf"))), pdfVictim);
        EXPECT_EQ(QFile::symLinkTarget(path(QStringLiteral("out.png"))), pngVictim);
        EXPECT_TRUE(result.err.contains("out.pdf' is a link: nothing is written through a link"))
            << result.err.constData();
    }
    // No temporary file is left behind.
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral(".*")}, QDir::Hidden | QDir::Files).isEmpty());
}
