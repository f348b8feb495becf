/*
 * Pins the SVG subset that VectorImage reads: path data, polygons, ellipses, colours, the view
 * rectangle and the errors raised for bad input. Most tests wrap a fragment with svg(), give it to
 * Parse() and inspect the resulting svgPaths(), with outlines compared as text through pathText().
 * Parse() reports bad input by throwing VectorParseError and logging, whereas Load() reads a file
 * and turns failures into false. In both cases the paths gathered before the failure stay in the
 * image.
 */
#include "engine/drawing/vector/VectorImage.h"
#include "engine/drawing/vector/VectorParseError.h"
#include "tests/engine/drawing/vector/VectorTestSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <QDir>

using namespace qz;

using qz::test::LogCapture;
using qz::test::pathText;

namespace {

// The root element has no viewBox, so the view rectangle of these documents is worked out from
// their outlines.
QByteArray svg(const QByteArray &body)
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n" + body + "\n</svg>\n";
}

QByteArray pathElement(const QByteArray &data)
{
    return "<path d=\"" + data + "\"/>";
}

} // namespace

// --- Path data ---------------------------------------------------------------------------------

struct PathDataCase : qz::test::NamedCase
{
    // SVG path data as it stands in the d attribute, and the outline expected from it, written
    // with absolute M, L and C commands.
    const char *data;
    const char *outline;
};

class SvgPathData : public ::testing::TestWithParam<PathDataCase>
{
};

TEST_P(SvgPathData, BuildsTheOutline)
{
    VectorImage image;
    image.Parse(svg(pathElement(GetParam().data)));
    ASSERT_EQ(image.svgPaths().size(), 1);
    EXPECT_EQ(pathText(image.svgPaths().first().cgPath()), QString::fromUtf8(GetParam().outline));
}

// An outline that is left open gets a line back to its start, and one ended by z does not get a
// second. In the first smooth curve the last control point (10, 10) is mirrored in the current
// point (10, 0), giving (10, -10). After a line the origin takes the control point's place, so
// (10, 0) gives (20, 0).
INSTANTIATE_TEST_SUITE_P(
    Commands, SvgPathData,
    ::testing::Values(
        PathDataCase{"closedAtTheEnd", "M 10 10 L 20 10 L 20 20", "M 10 10 L 20 10 L 20 20 L 10 10"},
        // Further groups of a move are moves too; the outline keeps only the last one.
        PathDataCase{"repeatedMoveIsNoLine", "M10,10 20,10", "M 20 10"},
        PathDataCase{"relativeAndNotClosedTwice", "m 10 10 l 5 0 l 0 5 z", "M 10 10 L 15 10 L 15 15 L 10 10"},
        // After z the current point stays at (15, 15).
        PathDataCase{"currentPointStaysAfterClose", "m 10 10 l 5 0 l 0 5 z m 1 1 l 1 0",
                     "M 10 10 L 15 10 L 15 15 L 10 10 M 16 16 L 17 16"},
        PathDataCase{"smoothCurveReflectsTheLastControl", "M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0",
                     "M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0 L 0 0"},
        PathDataCase{"smoothCurveAfterALineReflectsTheOrigin", "M 0 0 L 10 0 S 20 10 30 0",
                     "M 0 0 L 10 0 C 20 0 20 10 30 0 L 0 0"},
        PathDataCase{"relativeCurve", "m 1 1 c 1 0 2 1 2 2", "M 1 1 C 2 1 3 2 3 3 L 1 1"},
        PathDataCase{"horizontalAndVertical", "M 1 2 h 3 v 4 H 0 V 0", "M 1 2 L 4 2 L 4 6 L 0 6 L 0 0 L 1 2"},
        PathDataCase{"arcIsSkipped", "M 0 0 A 5 5 0 0 1 10 0 L 10 10", "M 0 0 L 10 10 L 0 0"},
        PathDataCase{"twoArcGroupsAreSkipped", "M 0 0 A 5 5 0 0 1 10 0 5 5 0 0 1 20 0 L 10 10", "M 0 0 L 10 10 L 0 0"},
        PathDataCase{"exponentsAndCommas", "M 1e1 0 L 2.5e-1,3", "M 10 0 L 0.25 3 L 10 0"},
        PathDataCase{"signStartsTheNextNumber", "M -1-2 L 3 4", "M -1 -2 L 3 4 L -1 -2"},
        PathDataCase{"linesAsRepeatedGroups", "M 0 0 L 1 0 1 1 0 1", "M 0 0 L 1 0 L 1 1 L 0 1 L 0 0"}),
    [](const auto &info) { return std::string(info.param.name); });

// The command carries two groups of seven numbers, and both are passed over under a single
// message.
TEST(SvgPath, ArcMessageIsLoggedOncePerCommand)
{
    LogCapture log;
    VectorImage image;
    image.Parse(svg(pathElement("M 0 0 A 5 5 0 0 1 10 0 5 5 0 0 1 20 0 L 10 10")));
    EXPECT_EQ(log.count(QStringLiteral("Unknown 'Arc' command... Skip.")), 1);
}

TEST(SvgPolygon, PointsMakeAClosedOutline)
{
    VectorImage image;
    image.Parse(svg("<polygon fill=\"#00FF00\" points=\"0,0 10,0 10,10\"/>"));
    ASSERT_EQ(image.svgPaths().size(), 1);
    EXPECT_EQ(pathText(image.svgPaths().first().cgPath()), QStringLiteral("M 0 0 L 10 0 L 10 10 L 0 0"));
    EXPECT_EQ(image.svgPaths().first().fillColor(), QColor(Qt::green));
}

TEST(SvgEllipse, IsInscribedInItsBox)
{
    VectorImage image;
    // The box starts at (50 - 40, 50 - 20) = (10, 30) and is twice the radii in size, 80 by 40.
    image.Parse(svg("<ellipse cx=\"50\" cy=\"50\" rx=\"40\" ry=\"20\" fill=\"#0000FF\" stroke=\"none\"/>"));
    ASSERT_EQ(image.svgPaths().size(), 1);
    const svgPath &path = image.svgPaths().first();
    EXPECT_EQ(path.cgPath().boundingRect(), QRectF(10, 30, 80, 40));
    EXPECT_EQ(path.fillColor(), QColor(Qt::blue));
    EXPECT_FALSE(path.strokeColor());
}

// --- Elements, attributes and the view rectangle ------------------------------------------------

TEST(SvgElements, AreReadInDocumentOrder)
{
    // Each element has a different bounding box, so the boxes tell which one landed at which
    // index. The kinds alternate, which would expose a reader that gathers all polygons before all
    // ellipses, and the path inside the group counts like the rest.
    VectorImage image;
    image.Parse(svg("<polygon points=\"0,0 1,0 1,1\"/>\n"
                    "<ellipse cx=\"5\" cy=\"5\" rx=\"1\" ry=\"1\"/>\n"
                    "<g><path d=\"M 20 20 L 22 22\"/></g>\n"
                    "<ellipse cx=\"30\" cy=\"30\" rx=\"2\" ry=\"2\"/>"));
    ASSERT_EQ(image.svgPaths().size(), 4);
    EXPECT_EQ(image.svgPaths()[0].cgPath().boundingRect(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(image.svgPaths()[1].cgPath().boundingRect(), QRectF(4, 4, 2, 2));
    EXPECT_EQ(image.svgPaths()[2].cgPath().boundingRect(), QRectF(20, 20, 2, 2));
    EXPECT_EQ(image.svgPaths()[3].cgPath().boundingRect(), QRectF(28, 28, 4, 4));
}

TEST(SvgElements, OnlyThoseAfterTheLastPatternAreRead)
{
    VectorImage image;
    // The first pattern contains a path and a polygon that must not become part of the picture;
    // just the path after the second pattern is expected.
    image.Parse(svg("<defs><pattern id=\"p\"><path d=\"M 0 0 L 1 1\"/><polygon points=\"0,0 1,1\"/></pattern>"
                    "<pattern id=\"q\"></pattern></defs>\n<path d=\"M 5 5 L 6 5 L 6 6\"/>"));
    ASSERT_EQ(image.svgPaths().size(), 1);
    EXPECT_EQ(image.svgPaths().first().cgPath().boundingRect(), QRectF(5, 5, 1, 1));
}

TEST(SvgElements, TextEndsAtItsFirstZeroByte)
{
    VectorImage image;
    // The zero byte sits between two complete paths, so the second one and the closing tag are cut
    // off. The missing end of the document is not an error.
    image.Parse(svg(pathElement("M 0 0 L 1 1") + QByteArray(1, '\0') + pathElement("M 5 5 L 6 6")));
    EXPECT_EQ(image.svgPaths().size(), 1);
}

struct AttributeCase : qz::test::NamedCase
{
    // One element with its expected colours; an empty optional stands for "none", which is
    // different from an absent attribute.
    const char *element;
    std::optional<QColor> fill;
    std::optional<QColor> stroke;
};

class SvgColourAttributes : public ::testing::TestWithParam<AttributeCase>
{
};

// Attributes count when they come before the path data. A colour after it is ignored and the
// defaults, white fill and black stroke, remain.
TEST_P(SvgColourAttributes, AreReadBeforeTheDataOnly)
{
    VectorImage image;
    image.Parse(svg(GetParam().element));
    ASSERT_EQ(image.svgPaths().size(), 1);
    EXPECT_EQ(image.svgPaths().first().fillColor(), GetParam().fill);
    EXPECT_EQ(image.svgPaths().first().strokeColor(), GetParam().stroke);
}

// fill-opacity and stroke-width begin with the names of the colour attributes, so a plain search
// for those names would take 0.5 or 3 for a colour. A line break before d must not hide the data
// either.
INSTANTIATE_TEST_SUITE_P(
    Elements, SvgColourAttributes,
    ::testing::Values(
        AttributeCase{"defaults", "<path d=\"M 0 0 L 1 1\"/>", QColor(Qt::white), QColor(Qt::black)},
        AttributeCase{"before", "<path fill=\"#FF0000\" stroke=\"rgb(0,0,255)\" d=\"M 0 0 L 1 1\"/>", QColor(Qt::red),
                      QColor(Qt::blue)},
        AttributeCase{"after", "<path d=\"M 0 0 L 1 1\" fill=\"#FF0000\"/>", QColor(Qt::white), QColor(Qt::black)},
        AttributeCase{"dataOnItsOwnLine", "<path fill=\"none\"\nd=\"M 0 0 L 1 1\"/>", std::nullopt, QColor(Qt::black)},
        AttributeCase{"otherAttributesAreNotColours", "<path fill-opacity=\"0.5\" stroke-width=\"3\" d=\"M 0 0 L 1 1\"/>",
                      QColor(Qt::white), QColor(Qt::black)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SvgViewRect, ComesFromTheViewBox)
{
    VectorImage image;
    // Comma, space and tab all separate the four numbers.
    image.Parse("<svg viewBox=\"5,5 100\t50\">" + pathElement("M 0 0 L 1 1") + "</svg>");
    EXPECT_EQ(image.viewRect(), QRectF(5, 5, 100, 50));
}

TEST(SvgViewRect, WithoutAViewBoxIsTheBoxAroundOutlinesAndOrigin)
{
    VectorImage image;
    image.Parse(svg(pathElement("M 10 10 L 30 10 L 30 30")));
    // The outline spans 10 to 30 on both axes, and including the origin stretches the box to start
    // at 0.
    EXPECT_EQ(image.viewRect(), QRectF(0, 0, 30, 30));
    // A viewBox with fewer than four numbers counts as none.
    image.Parse("<svg viewBox=\"0 0 100\">" + pathElement("M -5 10 L 30 10 L 30 30") + "</svg>");
    // x runs from -5 to 30, which is 35 wide; y runs from the origin's 0 to 30.
    EXPECT_EQ(image.viewRect(), QRectF(-5, 0, 35, 30));
}

struct MonochromeCase : qz::test::NamedCase
{
    const char *body;
    bool monochrome;
};

class SvgMonochrome : public ::testing::TestWithParam<MonochromeCase>
{
};

// A picture counts as monochrome until two of its fills differ. A fill of "none" does not take
// part, so none with two reds is still monochrome, and so are two paths with the default fill.
TEST_P(SvgMonochrome, UnlessTwoFillsDiffer)
{
    VectorImage image;
    image.Parse(svg(GetParam().body));
    EXPECT_EQ(image.isMonochrome(), GetParam().monochrome);
}

INSTANTIATE_TEST_SUITE_P(Fills, SvgMonochrome,
                         ::testing::Values(MonochromeCase{"noneAndRed",
                                                          "<path fill=\"none\" d=\"M 0 0 L 1 1\"/>"
                                                          "<path fill=\"#FF0000\" d=\"M 0 0 L 1 1\"/>"
                                                          "<path fill=\"#FF0000\" d=\"M 0 0 L 1 1\"/>",
                                                          true},
                                           MonochromeCase{"redAndBlue",
                                                          "<path fill=\"#FF0000\" d=\"M 0 0 L 1 1\"/>"
                                                          "<path fill=\"rgb(0,0,255)\" d=\"M 0 0 L 1 1\"/>",
                                                          false},
                                           MonochromeCase{"defaultFills",
                                                          "<path d=\"M 0 0 L 1 1\"/><path d=\"M 0 0 L 1 1\"/>", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Colours -----------------------------------------------------------------------------------

TEST(SvgColour, Forms)
{
    const VectorImage image;
    // "none" is a valid answer without a colour, not an error.
    EXPECT_FALSE(image.ParseColor("none"));
    EXPECT_EQ(image.ParseColor("#FF8000"), QColor(255, 128, 0));
    EXPECT_EQ(image.ParseColor("#ff8000"), QColor(255, 128, 0));
    // rgb() reduces the colour to 8 bits a channel before comparing. Spaces around the components
    // are allowed.
    EXPECT_EQ(image.ParseColor("rgb(0,128,255)")->rgb(), qRgb(0, 128, 255));
    EXPECT_EQ(image.ParseColor("rgb( 10 , 20 , 30 )")->rgb(), qRgb(10, 20, 30));
}

// --- Errors ------------------------------------------------------------------------------------

struct ErrorCase : qz::test::NamedCase
{
    // The reason is compared whole, so its punctuation matters, including a doubled full stop. The
    // function is the one named in the log, which shows the parsing step that gave up.
    const char *body;
    const char *reason;
    const char *function;
};

class SvgParseErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(SvgParseErrors, RaiseParseWithTheirReason)
{
    VectorImage image;
    image.setFileName(QStringLiteral("art.svg"));
    // The capture starts before parsing, because the message is logged on the way to the exception
    // and examined after it has been caught.
    LogCapture log;
    try {
        image.Parse(svg(GetParam().body));
        // FAIL() returns from the test at once, so the log check below runs just when the
        // exception came.
        FAIL() << "no exception";
    } catch (const VectorParseError &error) {
        EXPECT_EQ(error.name(), QStringLiteral("Parse"));
        EXPECT_EQ(error.reason(), QString::fromUtf8(GetParam().reason));
    }
    // For a bad number the line begins "VectorImageSvg.cpp - -[VectorImage ParseFloat:] - art.svg:
    // ". The file name comes from setFileName() above, as Parse() is given text alone.
    EXPECT_TRUE(log.contains(QStringLiteral("VectorImageSvg.cpp - %1 - art.svg: ").arg(QString::fromUtf8(GetParam().function))))
        << log.lines().join(u'\n').toStdString();
}

// The first two cases fix how strict numbers are: a second space or a leading plus sign is
// refused. An empty ellipse attribute is reported like a missing one, and colours need six hex
// digits, "none" or rgb() with three components.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SvgParseErrors,
    ::testing::Values(
        ErrorCase{"twoSpacesBeforeANumber", "<path d=\"M  10 10\"/>",
                  "Unable to Parse error: a floating point number was expected.", "-[VectorImage ParseFloat:]"},
        ErrorCase{"plusSign", "<path d=\"M +10 10\"/>", "Unable to Parse error: a floating point number was expected.",
                  "-[VectorImage ParseFloat:]"},
        ErrorCase{"quadraticCommand", "<path d=\"M 0 0 Q 1 1 2 2\"/>", "Unable to Parse command.",
                  "-[VectorImage Parse:cachePath:]"},
        ErrorCase{"shortHexColour", "<path fill=\"#F00\" d=\"M 0 0\"/>",
                  "Unable to Parse error: '#FFFFFF'-like color was expected.", "-[VectorImage ParseColor:]"},
        ErrorCase{"namedColour", "<path fill=\"red\" d=\"M 0 0\"/>",
                  "Unable to Parse error: '#' in front of 'FFFFFF'-like color was expected..",
                  "-[VectorImage ParseColor:]"},
        ErrorCase{"twoComponentRgb", "<path stroke=\"rgb(1,2)\" d=\"M 0 0\"/>", "Unable to Parse error: (r,g,b) expected.",
                  "-[VectorImage ParseColor:]"},
        ErrorCase{"ellipseWithoutRy", "<ellipse cx=\"1\" cy=\"1\" rx=\"1\"/>",
                  "Unable to Parse error: ellipse's ry was expected..", "-[VectorImage Parse:cachePath:]"},
        ErrorCase{"ellipseWithEmptyCx", "<ellipse cx=\"\" cy=\"1\" rx=\"1\" ry=\"1\"/>",
                  "Unable to Parse error: ellipse's cx was expected..", "-[VectorImage Parse:cachePath:]"},
        ErrorCase{"polygonPointWithoutY", "<polygon points=\"1,2 3\"/>",
                  "Unable to Parse error: a floating point number was expected.", "-[VectorImage ParseFloat:]"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SvgParseErrors, KeepThePathsParsedBefore)
{
    VectorImage image;
    EXPECT_THROW(image.Parse(svg(pathElement("M 0 0 L 1 1") + pathElement("M 0 0 Q 1 1"))), VectorParseError);
    // The failing path is in the list too, since it is added before its data has been read to the
    // end. isEmpty() is also true for an outline holding just a move, so the second check does not
    // rule out that the "M 0 0" was kept.
    ASSERT_EQ(image.svgPaths().size(), 2);
    EXPECT_FALSE(image.svgPaths()[0].cgPath().isEmpty());
    EXPECT_TRUE(image.svgPaths()[1].cgPath().isEmpty());
}

// --- Loading text files ------------------------------------------------------------------------

TEST(VectorImageLoad, TextFileIncludingUpperCaseBsvgExtension)
{
    const QByteArray text = "<svg viewBox=\"0 0 40 20\">" + pathElement("M 1 1 L 39 1 L 39 19") + "</svg>";
    // The same text is loaded under both names, so an upper-case BSVG extension must not send the
    // file to the binary reader.
    for (const QString &name : {QStringLiteral("art.svg"), QStringLiteral("art.BSVG")}) {
        const QString path = QDir::homePath() + u'/' + name;
        ASSERT_TRUE(qz::test::writeFile(path, text));
        VectorImage image;
        ASSERT_TRUE(image.Load(path)) << name.toStdString();
        EXPECT_EQ(image.svgPaths().size(), 1);
        EXPECT_EQ(image.viewRect(), QRectF(0, 0, 40, 20));
        // fileName() holds the name without its folder.
        EXPECT_EQ(image.fileName(), name);
        EXPECT_EQ(image.strokeWidth(), 0.5f);
    }
}

TEST(VectorImageLoad, TextFailuresAnswerFalse)
{
    const QString broken = QDir::homePath() + QStringLiteral("/broken.svg");
    // The second path fails on its colour. Load() answers false instead of letting the exception
    // out, and both paths are still in the image.
    ASSERT_TRUE(qz::test::writeFile(broken, svg(pathElement("M 0 0 L 1 1") + "<path fill=\"red\" d=\"M 0 0\"/>")));
    VectorImage image;
    EXPECT_FALSE(image.Load(broken));
    EXPECT_EQ(image.svgPaths().size(), 2);

    const QString latin1 = QDir::homePath() + QStringLiteral("/latin1.svg");
    // The byte 0xE9 followed by a space is not valid UTF-8, so the file is refused although the
    // markup around it is well formed.
    ASSERT_TRUE(qz::test::writeFile(latin1, svg("<!-- caf\xe9 -->" + pathElement("M 0 0 L 1 1"))));
    // Starting the capture here keeps the messages of the first load out of the check.
    LogCapture log;
    EXPECT_FALSE(image.Load(latin1));
    EXPECT_TRUE(log.contains(QStringLiteral("error loading file, ")));
}

// Paths come from documents: whatever is not a bounded regular file is refused at once.
TEST(VectorImageLoad, UnboundedFilesAreRefusedWithoutReading)
{
    // Opening a pipe without a writer would block, and /dev/zero has no end. /proc/self/pagemap
    // looks like a regular file of size 0 yet yields far more when read, so a check of type and
    // size alone would let it through.
    const QString pipe = QDir::homePath() + QStringLiteral("/pipe.svg");
    const QString zero = QDir::homePath() + QStringLiteral("/zero.svg");
    // Both mkfifo() and the link fail if the name already exists, so the home folder must not hold
    // these files from an earlier run.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString &path : {pipe, zero, QStringLiteral("/proc/self/pagemap")}) {
        VectorImage image;
        LogCapture log;
        EXPECT_FALSE(image.Load(path)) << path.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("error loading file, "))) << path.toStdString();
    }
}
