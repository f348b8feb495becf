/*
 * Checks the parts of rastrel that work without a conversion: argument parsing, the black and
 * white threshold, the naming of the PNG beside a PDF, and the writing of that PNG. Rules with
 * many edge cases are tables of named rows run through one parameterized test each, so a new case
 * is a new row. The tests that write files do so in a temporary folder of their own.
 */
#include "tests/support/NamedCase.h"
#include "tools/rastrel/BlackAndWhite.h"
#include "tools/rastrel/OutputNaming.h"
#include "tools/rastrel/PngOutput.h"
#include "tools/rastrel/RastrelArguments.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <ostream>

using namespace qz;

using namespace rastrel;

namespace {

// --- arguments ---------------------------------------------------------------------------------

struct ArgumentCase : qz::test::NamedCase {
    // The whole command line, with the program's name at index 0, so input, output and mode are
    // entries 1, 2 and 3.
    QStringList argv;
    // True from three entries on: program, input and output.
    bool enough;
    // Expected for any mode at all, not just "bw".
    bool blackAndWhite;
    // Expected when the mode is something other than "bw" or when a fifth entry follows it.
    bool verbose;
    bool otherMode;
};

class RastrelArgumentsTest : public ::testing::TestWithParam<ArgumentCase>
{
};

TEST_P(RastrelArgumentsTest, Parses)
{
    const ArgumentCase &c = GetParam();
    const RastrelArguments parsed = RastrelArguments::parse(c.argv);
    EXPECT_EQ(parsed.argumentCount, c.argv.size());
    EXPECT_EQ(parsed.enough, c.enough);
    EXPECT_EQ(parsed.blackAndWhite, c.blackAndWhite);
    EXPECT_EQ(parsed.verbose, c.verbose);
    EXPECT_EQ(parsed.otherMode, c.otherMode);
    // Entry 3 exists only from four entries on, and at() must not be called past the end of the
    // list.
    if (c.argv.size() > 3) {
        EXPECT_EQ(parsed.mode, c.argv.at(3));
    }
    // With too few arguments the table makes no claim about input and output: {tool, in} checks
    // only the flags and the count.
    if (c.enough) {
        EXPECT_EQ(parsed.input, c.argv.at(1));
        EXPECT_EQ(parsed.output, c.argv.at(2));
    }
}

const QString tool = QStringLiteral("rastrel");
const QString in = QStringLiteral("in.ps");
const QString out = QStringLiteral("out.pdf");

// The closing lambda names each test after its row instead of its index, as in
// Cases/RastrelArgumentsTest.Parses/BwQuiet. GoogleTest requires these names to be unique within
// the table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RastrelArgumentsTest,
    ::testing::Values(ArgumentCase{"ProgramOnly", {tool}, false, false, false, false},
                      ArgumentCase{"InputOnly", {tool, in}, false, false, false, false},
                      ArgumentCase{"ColourQuiet", {tool, in, out}, true, false, false, false},
                      ArgumentCase{"BwQuiet", {tool, in, out, QStringLiteral("bw")}, true, true, false, false},
                      ArgumentCase{"OtherModeIsVerboseBw", {tool, in, out, QStringLiteral("x")}, true, true, true, true},
                      ArgumentCase{"BwIsCaseSensitive", {tool, in, out, QStringLiteral("BW")}, true, true, true, true},
                      ArgumentCase{"FourthArgumentIsVerbose",
                                   {tool, in, out, QStringLiteral("bw"), QStringLiteral("more")}, true, true, true,
                                   false},
                      // An empty mode is still a mode: black and white, and verbose, being other than "bw".
                      ArgumentCase{"EmptyMode", {tool, in, out, QString()}, true, true, true, true}),
    [](const ::testing::TestParamInfo<ArgumentCase> &info) { return std::string(info.param.name); });

// The table above registers as Cases/RastrelArgumentsTest, so this plain TEST forms a separate
// suite and does not clash with the fixture class.
TEST(RastrelArgumentsTest, UsageTellsEveryExitStatus)
{
    const QString usage = RastrelArguments::usageText();
    // Looks for the digits only, not for the explanation beside them; the streamed value tells
    // which status is missing.
    for (const char *status : {"255", "254", "253", "252", "251", "250", "249"})
        EXPECT_TRUE(usage.contains(QLatin1String(status))) << status;
}

// --- black and white ---------------------------------------------------------------------------

struct ThresholdCase : qz::test::NamedCase {
    // Fractions from 0 to 1, in the order in which thresholdsToWhite takes them.
    double red, green, blue, alpha;
    bool white;
};

class ThresholdTest : public ::testing::TestWithParam<ThresholdCase>
{
};

TEST_P(ThresholdTest, Decides)
{
    const ThresholdCase &c = GetParam();
    EXPECT_EQ(thresholdsToWhite(c.red, c.green, c.blue, c.alpha), c.white);
}

// The rows pin down two strict comparisons: white when the largest channel is above 0.5 or when
// alpha is below 0.9, otherwise black. BrightestChannelCounts tells the largest channel from an
// average: 0, 0 and 0.9 average 0.3, which would be black, yet white is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThresholdTest,
    ::testing::Values(ThresholdCase{"BrightnessExactlyHalfIsBlack", 0.5, 0.5, 0.5, 1.0, false},
                      ThresholdCase{"JustAboveHalfIsWhite", 0.5001, 0.0, 0.0, 1.0, true},
                      ThresholdCase{"BrightestChannelCounts", 0.0, 0.0, 0.9, 1.0, true},
                      ThresholdCase{"AlphaExactlyPointNineStaysBlack", 0.2, 0.2, 0.2, 0.9, false},
                      ThresholdCase{"AlphaBelowPointNineIsWhite", 0.0, 0.0, 0.0, 0.89, true},
                      ThresholdCase{"TransparentIsWhite", 0.0, 0.0, 0.0, 0.0, true},
                      ThresholdCase{"OpaqueBlackIsBlack", 0.0, 0.0, 0.0, 1.0, false}),
    [](const ::testing::TestParamInfo<ThresholdCase> &info) { return std::string(info.param.name); });

TEST(BlackAndWhiteTest, ReducesEveryPixelToOpaqueBlackOrWhite)
{
    // One row of 8-bit pixels around both thresholds, stored premultiplied as a painter leaves them.
    const QList<QPair<QColor, QRgb>> pixels{
        {QColor(127, 127, 127, 255), 0xff000000},   // 0.498: black
        {QColor(128, 0, 0, 255), 0xffffffff},       // 0.502: white
        {QColor(0, 0, 0, 229), 0xffffffff},         // alpha 0.898: white
        {QColor(0, 0, 0, 230), 0xff000000},         // alpha 0.902: black
        {QColor(255, 255, 255, 255), 0xffffffff},
        {QColor(255, 0, 0, 128), 0xffffffff},       // half transparent red
    };
    // One column for each entry, so a pixel added to the list needs no other change. Setting a
    // colour premultiplies it: red 255 at alpha 128 is stored as red 128.
    QImage image(int(pixels.size()), 1, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < pixels.size(); ++x)
        image.setPixelColor(x, 0, pixels.at(x).first);

    const QImage reduced = reduceToBlackAndWhite(image);
    // Fatal, because the loop below reads the reduced image at the source's positions.
    ASSERT_EQ(reduced.size(), image.size());
    EXPECT_FALSE(reduced.hasAlphaChannel());
    // An image without alpha reports its pixels as opaque, hence the leading ff in both expected
    // values.
    for (int x = 0; x < pixels.size(); ++x)
        EXPECT_EQ(reduced.pixel(x, 0), pixels.at(x).second) << "pixel " << x;
}

TEST(BlackAndWhiteTest, NullImageStaysNull)
{
    EXPECT_TRUE(reduceToBlackAndWhite(QImage()).isNull());
}

// --- output naming -----------------------------------------------------------------------------

struct NamingCase : qz::test::NamedCase {
    const char *pdf;
    const char *png;
};

class PngPathTest : public ::testing::TestWithParam<NamingCase>
{
};

TEST_P(PngPathTest, ReplacesOnlyTheLastExtension)
{
    EXPECT_EQ(pngPathForPdf(QString::fromUtf8(GetParam().pdf)), QString::fromUtf8(GetParam().png));
}

// The rows fix what counts as an extension: only the text after the last dot of the file name, so
// "code.v2.pdf" keeps ".v2". A dot in a folder's name or at the start of the file name does not
// count, and a trailing slash is dropped before the name is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngPathTest,
    ::testing::Values(NamingCase{"Pdf", "/tmp/preview.pdf", "/tmp/preview.png"},
                      NamingCase{"NoExtension", "/tmp/preview", "/tmp/preview.png"},
                      NamingCase{"OnlyLastExtension", "/a/code.v2.pdf", "/a/code.v2.png"},
                      NamingCase{"DotInFolderOnly", "/a/b.c/code", "/a/b.c/code.png"},
                      NamingCase{"HiddenFile", "/a/.code", "/a/.code.png"},
                      NamingCase{"Relative", "out.pdf", "out.png"},
                      NamingCase{"TrailingSlash", "/a/out.pdf/", "/a/out.png"}),
    [](const ::testing::TestParamInfo<NamingCase> &info) { return std::string(info.param.name); });

// --- PNG writing -------------------------------------------------------------------------------

TEST(PngOutputTest, WritesADecodablePng)
{
    QTemporaryDir folder;
    // Unequal sides and a single black pixel in the second row make swapped sides or flipped rows
    // show up in the comparison.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(1, 1, 0xff000000);
    const QString path = folder.filePath(QStringLiteral("page.png"));
    ASSERT_EQ(writePng(image, path), StatusConverted);
    const QImage back(path, "PNG");
    ASSERT_FALSE(back.isNull());
    // Comparing images also compares their formats, and the PNG reader may choose another one than
    // RGB32, so the image read back is converted first.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
}

TEST(PngOutputTest, FailuresHaveTheirOwnStatusAndKeepTheOldFile)
{
    QTemporaryDir folder;
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::black);

    // Nothing to encode: the existing image at the path is left alone.
    const QString existing = folder.filePath(QStringLiteral("old.png"));
    // Plain text rather than a picture is enough here, as the file is compared byte by byte and
    // never decoded.
    ASSERT_TRUE(qz::test::writeFile(existing, "previous"));
    EXPECT_EQ(writePng(QImage(), existing), StatusBadImage);
    EXPECT_EQ(qz::test::readFile(existing), QByteArray("previous"));

    // The path is a folder: the write fails and tells why.
    const QString folderPath = folder.filePath(QStringLiteral("taken.png"));
    // A folder in the way makes the write fail even for a user whom file permissions would not
    // stop, such as root.
    ASSERT_TRUE(QDir().mkpath(folderPath));
    QString error;
    EXPECT_EQ(writePng(image, folderPath, &error), StatusPngNotWritten);
    EXPECT_FALSE(error.isEmpty());
    // The failed write must not have replaced or removed the folder.
    EXPECT_TRUE(QFileInfo(folderPath).isDir());
}

} // namespace
