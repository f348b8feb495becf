/*
 * Builds binary vector streams record by record and checks what reading them yields: outlines,
 * transforms, colours, widths and the result code. Most streams go from BsvgWriter into
 * VectorImage::ReadFromBuffer(); the string and number cases drive BsvgReader directly to watch
 * its position and its overrun mark. A stream holds a version, then for each path a transform
 * (from version 103 on), its commands with an end mark, two colours and a width, and finally a
 * trailer with the view. The codes held here are 0 for success, -1 for a bad trailer width, -2 for
 * an empty view, -3 for a bad path width, -4 for the version, -5 for an unknown command, and
 * kTruncated for a stream cut short.
 */
#include "engine/drawing/vector/BsvgReader.h"
#include "engine/drawing/vector/VectorImage.h"
#include "tests/engine/drawing/vector/BsvgWriter.h"
#include "tests/engine/drawing/vector/VectorTestSupport.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qz;

using qz::test::BsvgWriter;
using qz::test::LogCapture;
using qz::test::pathText;

namespace {

// The view must have a positive width and height, or streams that should succeed would fail with
// -2.
const QRectF kView(0, 0, 10, 10);

// Left open on purpose: when read back, the outline ends with an added line to (0, 0), which shows
// that the reader closes it.
QPainterPath triangle()
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    path.lineTo(10, 10);
    return path;
}

// A stream of the version with one path whose commands the caller writes.
template<typename Commands>
QByteArray onePath(int version, Commands commands)
{
    BsvgWriter w;
    w.version(version).beginPath();
    // Older versions have no transform record. Writing one for them would shift the bytes that
    // follow, and the reader would take them for commands.
    if (version >= 103)
        w.transform(QTransform());
    // The caller writes only the commands. The end mark, colours, width and trailer are added
    // below, so a caller must not end the list itself.
    commands(w);
    w.endCommands().endPath(QColor(Qt::red), QColor(Qt::blue), 2).trailer(kView);
    return w.bytes();
}

} // namespace

// --- Versions and transforms -------------------------------------------------------------------

struct VersionCase : qz::test::NamedCase
{
    // The complete bytes of a picture, built with the version under test.
    QByteArray stream;
    // The code ReadFromBuffer() must return: 0, or -4 for a refused version.
    int result;
    const char *log; // "" for none
};

class BsvgVersions : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(BsvgVersions, AreAcceptedFrom101To105)
{
    VectorImage image;
    LogCapture log;
    EXPECT_EQ(image.ReadFromBuffer(GetParam().stream), GetParam().result);
    // An empty text skips the log check; such a row does not require the log to stay silent.
    if (*GetParam().log) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().log))) << log.lines().join(u'\n').toStdString();
    }
}

// Both ends of the accepted range, 101 and 105, have a row, as do their neighbours outside it. The
// message names 101 as the expected version even when the stream is too new.
INSTANTIATE_TEST_SUITE_P(
    Streams, BsvgVersions,
    ::testing::Values(VersionCase{"v101", qz::test::bsvgPicture({{triangle()}}, kView, 101), 0, ""},
                      VersionCase{"v102", qz::test::bsvgPicture({{triangle()}}, kView, 102), 0, ""},
                      VersionCase{"v103", qz::test::bsvgPicture({{triangle()}}, kView, 103), 0, ""},
                      VersionCase{"v105", qz::test::bsvgPicture({{triangle()}}, kView, 105), 0, ""},
                      VersionCase{"v100", qz::test::bsvgPicture({{triangle()}}, kView, 100), -4,
                                  "bad version 100 (expected 101)"},
                      // Above its maximum the version reader answers -1.
                      VersionCase{"v106", qz::test::bsvgPicture({{triangle()}}, kView, 106), -4,
                                  "bad version -1 (expected 101)"},
                      VersionCase{"negative", qz::test::bsvgPicture({{triangle()}}, kView, -5), -4,
                                  "bad version -1 (expected 101)"}),
    [](const auto &info) { return std::string(info.param.name); });

// The version may also be written as a marker followed by a float. It then has to count as 103 in
// the same way as the integer, or the transform would be read as commands.
TEST(BsvgReader, VersionMarkerWithFloatVersionCarriesTransforms)
{
    BsvgWriter w;
    w.versionMarker(103.0f).beginPath().transform(QTransform(1, 2, 3, 4, 5, 6)).outline(triangle()).endCommands()
        .endPath(QColor(Qt::red), std::nullopt, 1).trailer(kView);
    VectorImage image;
    ASSERT_EQ(image.ReadFromBuffer(w.bytes()), 0);
    // An assertion, because first() must not be called on an empty list. The six different numbers
    // of the transform make any swapped member show.
    ASSERT_EQ(image.svgPaths().size(), 1);
    EXPECT_EQ(image.svgPaths().first().cgTransform(), QTransform(1, 2, 3, 4, 5, 6));
}

// Three different situations: version 102 has no transform record and gives the identity, version
// 103 gives the transform it stores, and a record whose flag is clear gives a matrix of zeros,
// which collapses the outline to one point.
TEST(BsvgReader, TransformIsIdentityBefore103AndZeroWhenItsFlagIsClear)
{
    VectorImage image;
    ASSERT_EQ(image.ReadFromBuffer(onePath(102, [](BsvgWriter &w) { w.outline(triangle()); })), 0);
    EXPECT_TRUE(image.svgPaths().first().cgTransform().isIdentity());

    ASSERT_EQ(image.ReadFromBuffer(onePath(103, [](BsvgWriter &w) { w.outline(triangle()); })), 0);
    EXPECT_TRUE(image.svgPaths().first().cgTransform().isIdentity());

    BsvgWriter w;
    w.version(103).beginPath().transform(std::nullopt).outline(triangle()).endCommands().endPath({}, {}, 1).trailer(kView);
    // The same image is read into again, and first() must now be the path of this stream: each
    // read replaces the earlier paths and does not add to them.
    ASSERT_EQ(image.ReadFromBuffer(w.bytes()), 0);
    EXPECT_EQ(image.svgPaths().first().cgTransform(), QTransform(0, 0, 0, 0, 0, 0));
}

// --- Commands ----------------------------------------------------------------------------------

struct CommandCase : qz::test::NamedCase
{
    // Writes the commands of one path; onePath() supplies everything around them.
    std::function<void(BsvgWriter &)> commands;
    // The expected outline in the notation of pathText(): M for a move, L for a line, C for a
    // curve with its two control points before the end point.
    const char *outline;
    // The kind of outline as a character code: 'r' for a rectangle, 'e' for an ellipse, '?' for
    // anything else.
    int primitive;
};

class BsvgCommands : public ::testing::TestWithParam<CommandCase>
{
};

// The streams use version 104, so each carries an identity transform ahead of the commands.
TEST_P(BsvgCommands, BuildTheOutline)
{
    VectorImage image;
    ASSERT_EQ(image.ReadFromBuffer(onePath(104, GetParam().commands)), 0);
    ASSERT_EQ(image.svgPaths().size(), 1);
    const svgPath &path = image.svgPaths().first();
    EXPECT_EQ(pathText(path.cgPath()), QString::fromUtf8(GetParam().outline));
    EXPECT_EQ(path.primitiveType(), GetParam().primitive);
}

// In the curve row the data order {10, 0}, {0, 5}, {10, 5} becomes "C 0 5 10 5 10 0". An explicit
// close gives the same text as none, so closing twice adds no second line. In an empty list there
// is nothing to close, and the outline stays empty.
INSTANTIATE_TEST_SUITE_P(
    Records, BsvgCommands,
    ::testing::Values(
        // The outline is closed at the end of the list, and only once.
        CommandCase{"triangleClosedAtTheEnd", [](BsvgWriter &w) { w.move({0, 0}).line({10, 0}).line({10, 10}); },
                    "M 0 0 L 10 0 L 10 10 L 0 0", '?'},
        CommandCase{"closeBeforeTheEnd", [](BsvgWriter &w) { w.move({0, 0}).line({10, 0}).line({10, 10}).close(); },
                    "M 0 0 L 10 0 L 10 10 L 0 0", '?'},
        // The end point comes first in the data.
        CommandCase{"curve", [](BsvgWriter &w) { w.move({0, 0}).curve({10, 0}, {0, 5}, {10, 5}); },
                    "M 0 0 C 0 5 10 5 10 0 L 0 0", '?'},
        // A rectangle or an ellipse replaces what came before it.
        CommandCase{"rectangleReplacesTheMove", [](BsvgWriter &w) { w.move({1, 1}).rect({0, 0, 4, 4}); },
                    "M 0 0 L 4 0 L 4 4 L 0 4 L 0 0", 'r'},
        CommandCase{"emptyList", [](BsvgWriter &) {}, "", '?'}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BsvgReader, EllipseCommandGivesTheInscribedEllipse)
{
    VectorImage image;
    ASSERT_EQ(image.ReadFromBuffer(onePath(104, [](BsvgWriter &w) { w.move({9, 9}).ellipse({0, 0, 4, 2}); })), 0);
    const svgPath &path = image.svgPaths().first();
    EXPECT_EQ(path.primitiveType(), 'e');
    // The move to (9, 9) lies far outside the ellipse; had it been kept, the bounds would reach
    // out to it.
    EXPECT_EQ(path.cgPath().boundingRect(), QRectF(0, 0, 4, 2));
    EXPECT_TRUE(path.cgPath().contains(QPointF(2, 1)));
    // This point is inside the bounding box but outside the curve: (1.8 / 2)² + (0.8 / 1)² = 0.81
    // + 0.64 = 1.45, which is more than 1. A plain rectangle would contain it.
    EXPECT_FALSE(path.cgPath().contains(QPointF(0.2, 0.2)));
}

TEST(BsvgReader, UnknownCommandStopsWithMinus5AndKeepsEarlierPaths)
{
    BsvgWriter w;
    w.version(104).beginPath().transform(QTransform()).outline(triangle()).endCommands().endPath({}, {}, 1);
    // The second path breaks off at a byte that is no command, with neither an end mark nor a
    // trailer after it.
    w.beginPath().transform(QTransform()).move({1, 1}).byte('x');
    VectorImage image;
    // The file name is set before reading, because the error message begins with it.
    image.setFileName(QStringLiteral("art.bsvg"));
    LogCapture log;
    EXPECT_EQ(image.ReadFromBuffer(w.bytes()), -5);
    EXPECT_TRUE(log.contains(QStringLiteral("art.bsvg: Unknown command: x")));
    // The unfinished path is already in the list when the read stops, so there are two entries and
    // not one.
    ASSERT_EQ(image.svgPaths().size(), 2);
    EXPECT_EQ(pathText(image.svgPaths()[0].cgPath()), QStringLiteral("M 0 0 L 10 0 L 10 10 L 0 0"));
    // The path being read keeps no outline: its list never ended.
    EXPECT_TRUE(image.svgPaths()[1].cgPath().isEmpty());
}

// --- Colours, widths and the trailer -----------------------------------------------------------

TEST(BsvgReader, ColoursReadFromTheirFlagBitAndFourBytes)
{
    BsvgWriter w;
    w.version(104).beginPath().transform(QTransform()).outline(triangle()).endCommands();
    // The channel order is red, green, blue, alpha, as the expected colour below confirms.
    w.byte(1).byte(255).byte(0).byte(0).byte(128); // fill: red, alpha 128
    // With the flag bit clear no colour bytes follow; the next byte already belongs to the width.
    w.byte(0);                                      // stroke: none
    w.float32(1);
    w.beginPath().transform(QTransform()).outline(triangle()).endCommands();
    w.byte(3).byte(0).byte(0).byte(255).byte(255); // flag byte 3: bit 0 set
    w.byte(2).float32(1);                           // flag byte 2: bit 0 clear
    w.trailer(kView, true, QColor(Qt::green), std::nullopt, 3);
    VectorImage image;
    // Set beforehand so that the trailer has something to clear: it names no stroke colour, and
    // the image must have none after the read.
    image.setStrokeColor(QColor(Qt::black));
    ASSERT_EQ(image.ReadFromBuffer(w.bytes()), 0);
    const svgPath &first = image.svgPaths()[0];
    ASSERT_TRUE(first.fillColor());
    EXPECT_EQ(first.fillColor()->rgba(), qRgba(255, 0, 0, 128));
    EXPECT_FALSE(first.strokeColor());
    EXPECT_EQ(image.svgPaths()[1].fillColor(), QColor(Qt::blue));
    EXPECT_FALSE(image.svgPaths()[1].strokeColor());
    EXPECT_EQ(image.viewRect(), kView);
    EXPECT_TRUE(image.isMonochrome());
    EXPECT_EQ(image.fillColor(), QColor(Qt::green));
    EXPECT_FALSE(image.strokeColor());
    EXPECT_EQ(image.strokeWidth(), 3.0f);
}

// A result of 0 does not mean there is something to draw: a stream without paths reads well, yet
// IsValid() is false.
TEST(BsvgReader, StreamWithoutPathsGivesAnEmptyList)
{
    BsvgWriter w;
    w.version(104).trailer(kView);
    VectorImage image;
    EXPECT_EQ(image.ReadFromBuffer(w.bytes()), 0);
    EXPECT_TRUE(image.svgPaths().isEmpty());
    EXPECT_FALSE(image.IsValid());
}

struct TrailerRectCase : qz::test::NamedCase
{
    // The view written to the trailer; the streams have no paths, so nothing else can cause the
    // failure.
    QRectF view;
};

class BsvgEmptyView : public ::testing::TestWithParam<TrailerRectCase>
{
};

TEST_P(BsvgEmptyView, GivesMinus2)
{
    BsvgWriter w;
    w.version(104).trailer(GetParam().view);
    VectorImage image;
    EXPECT_EQ(image.ReadFromBuffer(w.bytes()), -2);
}

// The row with NaN is needed because every ordered comparison with NaN is false: a check that only
// asks whether a side is at most 0 would let it pass.
INSTANTIATE_TEST_SUITE_P(Trailers, BsvgEmptyView,
                         ::testing::Values(TrailerRectCase{"zeroHeight", QRectF(0, 0, 10, 0)},
                                           TrailerRectCase{"negativeWidth", QRectF(0, 0, -1, 10)},
                                           TrailerRectCase{"notANumber",
                                                           QRectF(0, 0, std::numeric_limits<double>::quiet_NaN(), 10)}),
                         [](const auto &info) { return std::string(info.param.name); });

struct WidthCase : qz::test::NamedCase
{
    float width;
    // The expected result when the width stands in a path.
    int inPath;
    // The expected result when the width stands in the trailer.
    int inTrailer;
};

class BsvgStrokeWidths : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(BsvgStrokeWidths, AreCheckedInPathsAndTrailer)
{
    VectorImage image;
    BsvgWriter path;
    path.version(104).beginPath().transform(QTransform()).outline(triangle()).endCommands()
        .endPath({}, {}, GetParam().width).trailer(kView);
    EXPECT_EQ(image.ReadFromBuffer(path.bytes()), GetParam().inPath);
    BsvgWriter trailer;
    // This stream has no paths, so the width in the trailer is the only one that can be refused.
    trailer.version(104).trailer(kView, false, std::nullopt, std::nullopt, GetParam().width);
    EXPECT_EQ(image.ReadFromBuffer(trailer.bytes()), GetParam().inTrailer);
}

// Both limits are included: -1 and 1024 pass, while -1.5 and 1024.5 fail. All four are exact as
// floats, so rounding cannot move them across a limit. The differing codes, -3 and -1, tell where
// the bad width stood.
INSTANTIATE_TEST_SUITE_P(Widths, BsvgStrokeWidths,
                         ::testing::Values(WidthCase{"minus1", -1.0f, 0, 0}, WidthCase{"max1024", 1024.0f, 0, 0},
                                           WidthCase{"below", -1.5f, -3, -1}, WidthCase{"above", 1024.5f, -3, -1},
                                           WidthCase{"notANumber", std::numeric_limits<float>::quiet_NaN(), -3, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Primitives --------------------------------------------------------------------------------

struct StringCase
{
    // The length written in front of the string, equal to the number of bytes that follow.
    qint32 length;
    // How many bytes must be left in the text when the capacity is 512.
    qsizetype kept;
};

// GoogleTest finds this function through the argument type and prints the length in place of the
// raw bytes of the struct.
void PrintTo(const StringCase &c, std::ostream *os)
{
    *os << "length " << c.length;
}

class BsvgStrings : public ::testing::TestWithParam<StringCase>
{
};

TEST_P(BsvgStrings, KeepCapacityMinusOneAndConsumeTheWholeString)
{
    const qint32 length = GetParam().length;
    BsvgWriter w;
    // The '!' marks the place right after the string. Reading it back shows that the dropped part
    // of a long string was skipped and the next record is met at its start.
    w.int32(length).raw(QByteArray(length, 'a')).byte('!');
    BsvgReader reader(w.bytes());
    QByteArray text;
    EXPECT_EQ(reader.ReadStr(text, 512), 0);
    EXPECT_EQ(text.size(), GetParam().kept);
    // Four bytes of length and the whole string, kept or not: for 600 the position is 604, though
    // only 511 bytes were kept.
    EXPECT_EQ(reader.binpos(), 4 + length);
    EXPECT_EQ(reader.ReadInt8(), '!');
    EXPECT_FALSE(reader.overrun());
}

// One place of the 512 is held back, so 511 still fits whole while 512 loses a byte. The rows on
// either side of that limit would catch a count that is off by one.
INSTANTIATE_TEST_SUITE_P(Lengths, BsvgStrings,
                         ::testing::Values(StringCase{600, 511}, StringCase{511, 511}, StringCase{512, 511},
                                           StringCase{3, 3}, StringCase{0, 0}),
                         [](const auto &info) { return "length" + std::to_string(info.param.length); });

// A negative length is refused after its own four bytes: the text keeps its old content, and the
// position stays at 4.
TEST(BsvgReader, StringWithNegativeLengthReadsNothingMore)
{
    BsvgWriter w;
    w.int32(-1).raw("abc");
    BsvgReader reader(w.bytes());
    QByteArray text("untouched");
    EXPECT_EQ(reader.ReadStr(text, 512), -1);
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(reader.binpos(), 4);
}

TEST(BsvgReader, ReadsPastTheEndGiveZerosAndMarkOverrun)
{
    BsvgWriter w;
    // Five bytes in all. The integer takes four, so the 16-bit read below finds only the low byte
    // 0x80, and the missing high byte counts as zero.
    w.int32(7).byte(0x80);
    BsvgReader reader(w.bytes());
    EXPECT_EQ(reader.ReadInt(), 7);
    EXPECT_EQ(reader.ReadInt16(), qint16(0x0080));
    EXPECT_TRUE(reader.overrun());
    // The position stops at the end of the data and does not run past it; later reads go on giving
    // zero.
    EXPECT_EQ(reader.binpos(), reader.svgDataSize());
    EXPECT_EQ(reader.ReadFloat(), 0.0f);
    QByteArray text;
    const QByteArray longStringBytes = BsvgWriter().int32(1000).raw("abc").bytes();
    BsvgReader longString(longStringBytes);
    // The length promises 1000 bytes and three are there. The call still returns 0 and keeps those
    // three, so only the overrun mark tells that the string was cut.
    EXPECT_EQ(longString.ReadStr(text, 512), 0);
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(longString.overrun());
}

TEST(BsvgReader, PrimitivesAreLittleEndian)
{
    BsvgWriter w;
    // The bytes FE FF, low byte first, make 0xFFFE, which is -2 as a signed 16-bit number. The
    // integer after the -2 is the marker that makes ReadVersion() take the version from the float
    // behind it.
    w.byte(0xFE).byte(0xFF).int32(-2).int32(qint32(0xABBAFEEDu)).float32(102.5f).float32(1.5f).float32(-2.0f);
    BsvgReader reader(w.bytes());
    EXPECT_EQ(reader.ReadInt16(), -2);
    EXPECT_EQ(reader.ReadInt(), -2);
    EXPECT_EQ(reader.ReadVersion(105), 102.5f);
    EXPECT_EQ(reader.ReadPointFromBuffer(), QPointF(1.5, -2.0));
    EXPECT_FALSE(reader.overrun());

    // The reader views the bytes: they must outlive it.
    const QByteArray allOnes = BsvgWriter().int32(-1).bytes();
    BsvgReader unsignedInt(allOnes);
    // The four bytes of -1 read without a sign; ReadInt() would give -1 for them.
    EXPECT_EQ(unsignedInt.ReadInt32(), 0xFFFFFFFFu);
    const QByteArray nanVersionBytes = BsvgWriter().int32(qint32(0xABBAFEEDu)).float32(std::nanf("")).bytes();
    BsvgReader nanVersion(nanVersionBytes);
    // A version that is not a number must come out as -1, since NaN would slip through later range
    // comparisons.
    EXPECT_EQ(nanVersion.ReadVersion(105), -1.0f);
    const QByteArray tooOldBytes = BsvgWriter().int32(99).bytes();
    BsvgReader tooOld(tooOldBytes);
    // The argument is the highest version allowed, and the reader has a lower bound of its own: 99
    // is refused even under a maximum of 10105.
    EXPECT_EQ(tooOld.ReadVersion(10105), -1.0f);
}

// --- Damaged streams ---------------------------------------------------------------------------

TEST(BsvgReader, EveryShortenedStreamFailsInsideTheData)
{
    // The stream mixes a curve, an ellipse and a rectangle with both colours and a trailer, so the
    // cuts fall inside records of different kinds and sizes.
    const QByteArray whole = onePath(104, [](BsvgWriter &w) {
        w.move({0, 0}).curve({10, 0}, {0, 5}, {10, 5}).ellipse({0, 0, 4, 2}).rect({1, 1, 2, 2});
    });
    VectorImage image;
    // The whole stream must read well first; otherwise the failures below could have another cause
    // than the missing bytes.
    ASSERT_EQ(image.ReadFromBuffer(whole), 0);
    for (qsizetype length = 0; length < whole.size(); ++length) {
        // A copy of exactly this length, so a read past it would leave the buffer.
        const QByteArray part(whole.constData(), length);
        // Reads past the end give zeros, so a cut trailer could pass for an empty view (-2). The
        // truncation has to win over such codes at each length, beginning with no bytes at all.
        EXPECT_EQ(image.ReadFromBuffer(part), VectorImage::kTruncated) << "length " << length;
    }
}
