// Every writable output format is written by the output writer and read back by an outside
// program, with its size and, where the format holds it, its metadata.

#include "tests/engine/pipeline/OutputWritingSupport.h"

#include "platform/imageio/ImagePropertyKeys.h"
#include "tests/support/NamedCase.h"

using namespace qz;

namespace {

// One row per output format: how to write it, which program judges it and what that program must
// print.
struct FormatCase : qz::test::NamedCase {
    const char *format;      // the settings' name of the output format
    const char *extension;
    const char *program;     // the outside judge of size and type
    const char *package;
    const char *sizeText;    // what the judge prints for a 320 x 240 image
    bool holdsMetadata;
};

class OutputFormats : public qz::test::OutputWritingTest, public ::testing::WithParamInterface<FormatCase>
{
};

// Builds the command line for each judge. The format string makes identify print type and size on
// one line, such as "PNG 320x240"; opj_dump wants its input after -i, and other programs get the
// file alone.
QStringList judgeArguments(const QString &program, const QString &file)
{
    if (program == QStringLiteral("identify"))
        return {QStringLiteral("-format"), QStringLiteral("%m %wx%h\n"), file};
    if (program == QStringLiteral("opj_dump"))
        return {QStringLiteral("-i"), file};
    return {file};
}

TEST_P(OutputFormats, IsWrittenAndReadBackByAnOutsideProgram)
{
    const FormatCase &c = GetParam();
    const QString program = QString::fromLatin1(c.program);
    // A missing program fails the test and names the package to install, so a format is not passed
    // over silently.
    ASSERT_TRUE(qz::test::hasProgram(program)) << "install the Debian package " << c.package;
    ASSERT_TRUE(qz::test::hasProgram(QStringLiteral("exiftool"))) << "install the Debian package libimage-exiftool-perl";

    auto renderer = runRenderer(QString::fromLatin1(c.format));
    const QString file = output(QStringLiteral("photo.") + QString::fromLatin1(c.extension));
    // The artist sits in the nested TIFF dictionary, the same tag that exiftool is asked for at
    // the end.
    const QVariantMap metadata{
        {qz::kCGImagePropertyTIFFDictionary, QVariantMap{{qz::kCGImagePropertyTIFFArtist, QStringLiteral("Format Tester")}}}};
    // The test goes on only if writeImage answers false; otherwise the run's history is printed
    // with the failure.
    ASSERT_FALSE(renderer->writeImage(qz::test::writingPicture(4), file, nullptr, QString(), metadata, {}))
        << history().toStdString();

    const qz::test::ProcessResult judged = qz::test::runProgram(program, judgeArguments(program, file));
    EXPECT_EQ(judged.exitCode, 0) << judged.err.toStdString();
    // Looks for the text anywhere in the output, because opj_dump and heif-info print much more
    // than the size.
    EXPECT_TRUE(judged.out.contains(c.sizeText)) << judged.out.toStdString();

    const qz::test::ProcessResult artist =
        qz::test::runProgram(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-Artist"), file});
    // With -s3 exiftool prints the bare value, and nothing when the tag is absent. BMP and PICT
    // must therefore give empty output here, which also catches metadata where none is expected.
    EXPECT_EQ(artist.out.trimmed(), c.holdsMetadata ? QByteArray("Format Tester") : QByteArray());
}

// The size texts follow each judge's own wording: identify calls the bitmap BMP3, and opj_dump
// prints the far corner of the image area. Test names are made from the printed case, so labels
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, OutputFormats,
    ::testing::Values(
        FormatCase{{"jpeg"}, "JPEG", "jpg", "identify", "imagemagick", "JPEG 320x240", true},
        FormatCase{{"png"}, "PNG", "png", "identify", "imagemagick", "PNG 320x240", true},
        FormatCase{{"tiff"}, "TIFF", "tif", "identify", "imagemagick", "TIFF 320x240", true},
        FormatCase{{"bmp"}, "BMP", "bmp", "identify", "imagemagick", "BMP3 320x240", false},
        FormatCase{{"jpeg2000"}, "JPEG 2000", "jp2", "opj_dump", "libopenjp2-tools", "x1=320, y1=240", true},
        FormatCase{{"heic"}, "HEIC", "heic", "heif-info", "libheif-examples", "320x240", true},
        FormatCase{{"psd"}, "PSD", "psd", "identify", "imagemagick", "PSD 320x240", true},
        FormatCase{{"pict"}, "PICT", "pict", "identify", "imagemagick", "PICT 320x240", false}),
    ::testing::PrintToStringParamName());

} // namespace
