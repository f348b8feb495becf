/*
 * Checks how VectorImage reads clip-art containers, alone and beside the plain stream and the dpiz
 * block. stream() gives a small two-path picture, container() wraps it, and the tests then damage
 * one layer at a time. A result of 0 is not enough to prove a picture: a sound container around
 * unreadable data also gives 0, so tests look at IsValid or the path count too. The last tests go
 * through Load, which turns both kinds of failure into false and a log line.
 */
#include "engine/drawing/vector/OVKUnZip.h"
#include "engine/drawing/vector/VectorImage.h"
#include "tests/engine/drawing/vector/BsvgWriter.h"
#include "tests/engine/drawing/vector/VectorTestSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace qz;

using qz::test::BsvgWriter;
using qz::test::clipArtContainer;
using qz::test::dpizBlock;
using qz::test::LogCapture;

namespace {

// Whole numbers survive the trip through float32 exactly, which lets the tests compare the
// rectangle read back with plain equality.
const QRectF kView(0, 0, 20, 10);

QByteArray stream()
{
    // The stream comes to 200 bytes: 4 for the version, 86 for each path and 24 for the trailer.
    // Each rectangle is one move and four lines of 9 bytes. The cuts made in later tests fall
    // where they do because of these sizes.
    QPainterPath square;
    square.addRect(2, 2, 6, 6);
    QPainterPath bar;
    bar.addRect(10, 4, 8, 2);
    return qz::test::bsvgPicture({{square, QColor(Qt::red)}, {bar, QColor(Qt::blue)}}, kView, 104);
}

QByteArray container(bool monochrome = true)
{
    return clipArtContainer(dpizBlock(stream()), "Leaf.bsvg", monochrome);
}

} // namespace

TEST(ClipArtContainer, ReadsNameMonochromeAndTheStreamInside)
{
    VectorImage image;
    LogCapture log;
    EXPECT_EQ(image.extractFromBuffertClipar(container()), 0);
    EXPECT_EQ(image.fileName(), QStringLiteral("Leaf.bsvg"));
    EXPECT_EQ(image.svgPaths().size(), 2);
    EXPECT_EQ(image.viewRect(), kView);
    EXPECT_TRUE(image.IsValid());
    EXPECT_TRUE(log.contains(QStringLiteral("Filename:  Leaf.bsvg, svgDataSize %1").arg(stream().size())));
}

TEST(ClipArtContainer, MonochromeFlagComesFromTheContainerUnlessTheStreamSetsIt)
{
    // The stream's trailer is read after the container's field and wins.
    VectorImage image;
    image.extractFromBuffertClipar(container(true));
    EXPECT_FALSE(image.isMonochrome());
    // Without a stream inside, the container's flag stays.
    image.extractFromBuffertClipar(clipArtContainer("not a block", "x", true));
    // The first call left the flag false on this same image, so the true seen here must come from
    // the second container.
    EXPECT_TRUE(image.isMonochrome());
}

struct ContainerCase : qz::test::NamedCase
{
    QByteArray data;
    int result;
    const char *log;
};

class ClipArtContainerRejects : public ::testing::TestWithParam<ContainerCase>
{
};

TEST_P(ClipArtContainerRejects, WithItsCode)
{
    VectorImage image;
    LogCapture log;
    EXPECT_EQ(image.extractFromBuffertClipar(GetParam().data), GetParam().result);
    // An empty text means that the case expects no particular log line. The pointer is
    // dereferenced, so a case must not pass null.
    if (*GetParam().log) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().log))) << log.lines().join(u'\n').toStdString();
    }
    // Holds for the accepted cases as well: a result of 0 with nothing readable inside leaves no
    // paths.
    EXPECT_TRUE(image.svgPaths().isEmpty());
}

// The code shows which check failed: -1 for the version, -5 for a zero payload length, -7 for the
// name, -6 for sizes that do not fit the data. The cut at 30 bytes falls inside the six ignored
// floats, long before the name. In the last case the block states 3 bytes for data that inflates
// to 200, so no stream comes out and the logged size is -1.
INSTANTIATE_TEST_SUITE_P(
    Containers, ClipArtContainerRejects,
    ::testing::Values(
        ContainerCase{"notAContainer", stream(), -1, ""},
        ContainerCase{"version99", clipArtContainer(dpizBlock(stream()), "a", false, std::nullopt, 99), -1, ""},
        ContainerCase{"payloadLengthZero", clipArtContainer(dpizBlock(stream()), "a", false, 0), -5, ""},
        ContainerCase{"emptyName", clipArtContainer(dpizBlock(stream()), ""), -7,
                      "The buffer shall contain a file name, but it does not."},
        ContainerCase{"nameNotUtf8", clipArtContainer(dpizBlock(stream()), "caf\xe9"), -7,
                      "The buffer shall contain a file name, but it does not."},
        ContainerCase{"payloadPastTheData", clipArtContainer(dpizBlock(stream()), "a", false, 100000), -6,
                      "Invalud file size."},
        ContainerCase{"payloadNegative", clipArtContainer(dpizBlock(stream()), "a", false, -3), -6,
                      "Invalud file size."},
        ContainerCase{"headerCutShort", container().left(30), -6, "Invalud file size."},
        // Accepted, but there is nothing to read inside.
        ContainerCase{"payloadNotABlock", clipArtContainer(stream(), "a"), 0, "extract not zip"},
        ContainerCase{"payloadDoesNotInflate", clipArtContainer(dpizBlock(stream(), 1, 3), "a"), 0,
                      "Filename:  a, svgDataSize -1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ClipArtContainer, LongNameKeeps511Bytes)
{
    VectorImage image;
    EXPECT_EQ(image.extractFromBuffertClipar(clipArtContainer(dpizBlock(stream()), QByteArray(600, 'n'))), 0);
    EXPECT_EQ(image.fileName(), QString(511, u'n'));
    // The name is cut for storage only. The paths are found because the reader still steps over
    // all 600 bytes to reach the payload.
    EXPECT_EQ(image.svgPaths().size(), 2);
}

TEST(ClipArtContainer, DamagedStreamInsideIsAcceptedButLeavesThePictureInvalid)
{
    // Leaves 180 of 200 bytes. Both path records end at 176, so the cut falls in the trailer,
    // inside the first number of the view rectangle.
    const QByteArray damaged = stream().left(stream().size() - 20);
    VectorImage image;
    EXPECT_EQ(image.extractFromBuffertClipar(clipArtContainer(dpizBlock(damaged), "a")), 0);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.parseBSVGData(clipArtContainer(dpizBlock(damaged), "a")), 0);
    EXPECT_FALSE(image.IsValid());
}

// --- parseBSVGData over the three forms ---------------------------------------------------------

struct FormCase : qz::test::NamedCase
{
    QByteArray data;
    int result;
    int paths;
};

class ParseBSVGData : public ::testing::TestWithParam<FormCase>
{
};

TEST_P(ParseBSVGData, ReadsEveryForm)
{
    VectorImage image;
    EXPECT_EQ(image.parseBSVGData(GetParam().data), GetParam().result);
    EXPECT_EQ(image.svgPaths().size(), GetParam().paths);
}

// The first three cases hold the same picture, so they must agree on two paths. The fifth states 5
// bytes for a 200-byte stream. The last is honest about its size but one byte over the limit;
// zeros keep its compressed form small.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseBSVGData,
    ::testing::Values(FormCase{"plainStream", stream(), 0, 2}, FormCase{"dpizBlock", dpizBlock(stream()), 0, 2},
                      FormCase{"container", container(), 0, 2}, FormCase{"noData", QByteArray(), -1, 0},
                      FormCase{"blockThatDoesNotInflate", dpizBlock(stream(), 1, 5), -1, 0},
                      FormCase{"blockOverTheVectorArtLimit",
                               dpizBlock(QByteArray(kVectorArtMaxSize + 1, '\0')), -1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ParseBSVGData, DamagedContainerEndsWithThePlainReadersVersionError)
{
    VectorImage image;
    LogCapture log;
    // The zero payload length makes the container reader refuse the data. The plain reader then
    // takes the container's leading 100 for a stream version, which gives -4 instead of the
    // container's -5.
    EXPECT_EQ(image.parseBSVGData(clipArtContainer(dpizBlock(stream()), "a", false, 0)), -4);
    EXPECT_TRUE(log.contains(QStringLiteral("bad version 100 (expected 101)")));
}

TEST(ParseBSVGData, EveryShortenedContainerFailsOrLeavesAnInvalidPicture)
{
    const QByteArray whole = container();
    for (qsizetype length = 0; length < whole.size(); ++length) {
        // Each prefix is a copy of exactly that length with a new image, so neither the bytes
        // behind the cut nor an earlier picture can affect the outcome.
        const QByteArray part(whole.constData(), length);
        VectorImage image;
        const int result = image.parseBSVGData(part);
        EXPECT_TRUE(result != 0 || !image.IsValid()) << "length " << length;
    }
}

// --- Loading files -----------------------------------------------------------------------------

TEST(VectorImageLoad, BinaryFileByItsExtension)
{
    const QString path = QDir::homePath() + QStringLiteral("/Leaf.bsvg");
    ASSERT_TRUE(qz::test::writeFile(path, container()));
    VectorImage image;
    ASSERT_TRUE(image.Load(path));
    EXPECT_EQ(image.svgPaths().size(), 2);
    EXPECT_EQ(image.fileName(), QStringLiteral("Leaf.bsvg"));
    // The stream's trailer gave no colours: loading puts in the defaults.
    EXPECT_EQ(image.fillColor(), QColor(Qt::white));
    EXPECT_EQ(image.strokeColor(), QColor(Qt::black));
}

TEST(VectorImageLoad, BinaryFailuresAnswerFalseWithALogLine)
{
    const QString broken = QDir::homePath() + QStringLiteral("/broken.bsvg");
    // Twelve bytes end inside the transform of the first path.
    ASSERT_TRUE(qz::test::writeFile(broken, stream().left(12)));
    VectorImage image;
    LogCapture log;
    EXPECT_FALSE(image.Load(broken));
    EXPECT_TRUE(log.contains(QStringLiteral("loading binary SVG: broken.bsvg, ReadFromBuffer")));

    // A container whose stream is damaged reads as 0 but is no picture.
    const QString hollow = QDir::homePath() + QStringLiteral("/hollow.bsvg");
    // Thirty bytes end right after the first path's transform, before its first drawing command.
    ASSERT_TRUE(qz::test::writeFile(hollow, clipArtContainer(dpizBlock(stream().left(30)), "a")));
    EXPECT_FALSE(image.Load(hollow));
    EXPECT_TRUE(log.contains(QStringLiteral("no valid picture inside")));

    EXPECT_FALSE(image.Load(QDir::homePath() + QStringLiteral("/missing.bsvg")));
    EXPECT_TRUE(log.contains(QStringLiteral("error loading file, ")));
}
