// Text outlines and their helpers: rectangle mapping, the upright flip, glyph outlines of plain and
// styled text, and the shadowed fill measured in the pixels.

#include "app/editors/BezierConversions.h"
#include "app/editors/RectMapping.h"
#include "app/editors/ShadowDrawing.h"

#include "platform/fonts/FontResolver.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QColor>
#include <functional>

using namespace qz;

using namespace qz::editors;

namespace {

// Without rotation or shear, two opposite corners of the source are enough to fix scale and offset
// on both axes.
struct MappingCase : qz::test::NamedCase {
    std::function<QTransform &(QTransform &)> make;
    QList<std::pair<QPointF, QPointF>> points;   // before, after
};

class RectMappingTest : public ::testing::TestWithParam<MappingCase>
{
};

TEST_P(RectMappingTest, MapsThePoints)
{
    QTransform transform(3, 1, 1, 3, 7, 7);   // every step replaces what was there
    const MappingCase &c = GetParam();
    QTransform &answer = c.make(transform);
    EXPECT_EQ(&answer, &transform);
    for (const auto &[before, after] : c.points) {
        const QPointF mapped = transform.map(before);
        EXPECT_NEAR(mapped.x(), after.x(), 1e-9) << before.x() << ',' << before.y();
        EXPECT_NEAR(mapped.y(), after.y(), 1e-9) << before.x() << ',' << before.y();
    }
}

// mapFrom stretches each axis by itself: 10 by 20 onto 20 by 20 gives factors 2 and 1, and with
// the target's corner at 5, 5 the point 10, 20 lands on 25, 25. flipVertical turns y into 50 - y,
// so 4, 10 becomes 4, 40; the rectangle's height counts, its origin at 3, 8 does not.
INSTANTIATE_TEST_SUITE_P(
    Transforms, RectMappingTest,
    ::testing::Values(
        MappingCase{{"mapFrom"},
                    [](QTransform &t) -> QTransform & { return mapFrom(t, QRectF(0, 0, 10, 20), QRectF(5, 5, 20, 20)); },
                    {{QPointF(10, 20), QPointF(25, 25)}, {QPointF(0, 0), QPointF(5, 5)}}},
        MappingCase{{"mapFromOffsetSource"},
                    [](QTransform &t) -> QTransform & { return mapFrom(t, QRectF(10, 10, 10, 10), QRectF(0, 0, 5, 40)); },
                    {{QPointF(10, 10), QPointF(0, 0)}, {QPointF(20, 20), QPointF(5, 40)}}},
        MappingCase{{"flipVertical"},
                    [](QTransform &t) -> QTransform & { return flipVertical(t, QRectF(3, 8, 12, 50)); },
                    {{QPointF(0, 0), QPointF(0, 50)}, {QPointF(0, 50), QPointF(0, 0)}, {QPointF(4, 10), QPointF(4, 40)}}},
        MappingCase{{"scaleBoundsAbovePoint"},
                    [](QTransform &t) -> QTransform & {
                        // Height 40 over 20 gives one factor, 2, for both axes. The result is
                        // centred on x = 100, so its width of 20 runs from 90 to 110, and it
                        // starts 5 above the point. Without a point, as in the next case, the
                        // origin takes its place.
                        return scaleBounds(t, QRectF(0, 0, 10, 20), 40.0f, 5.0f, QPointF(100, 0));
                    },
                    {{QPointF(0, 0), QPointF(90, 5)}, {QPointF(10, 20), QPointF(110, 45)}}},
        MappingCase{{"scaleBoundsAboveOrigin"},
                    [](QTransform &t) -> QTransform & { return scaleBounds(t, QRectF(2, 2, 4, 4), 2.0f, 1.0f); },
                    {{QPointF(2, 2), QPointF(-1, 1)}, {QPointF(6, 6), QPointF(1, 3)}}}),
    [](const ::testing::TestParamInfo<MappingCase> &info) { return std::string(info.param.name); });

// The horizontal extent of the filled outline along a line of constant y.
qreal widthAt(const QPainterPath &path, qreal y)
{
    const QRectF bounds = path.boundingRect();
    // -1 means that no inside point has been met yet. Gaps between the first and last hit count as
    // width, so low on an A the space between the legs is included.
    qreal first = -1;
    qreal last = -1;
    for (qreal x = bounds.left(); x <= bounds.right(); x += 0.1) {
        if (path.contains(QPointF(x, y))) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return first < 0 ? 0 : last - first;
}

QFont helvetica(qreal size)
{
    // Where the resolver finds no Helvetica, this falls back to Qt's default font and the
    // requested size is not applied.
    return qz::fonts::fontWithName(QStringLiteral("Helvetica"), size).value_or(QFont());
}

} // namespace

TEST(TextOutlines, EmptyTextGivesAnEmptyPath)
{
    EXPECT_TRUE(bezierWithFont(QString(), helvetica(24)).isEmpty());
    EXPECT_TRUE(bezierPath(qz::AttributedString()).isEmpty());
}

TEST(TextOutlines, OutlineStandsUpright)
{
    const QPainterPath a = bezierWithFont(QStringLiteral("A"), helvetica(100));
    const QRectF bounds = a.boundingRect();
    ASSERT_GT(bounds.height(), 50);
    // y up: the apex is near the largest y, the wide base near the smallest.
    const qreal nearBase = widthAt(a, bounds.top() + bounds.height() * 0.1);
    // QRectF names its edges for y pointing down, so bottom() is the largest y, which here is the
    // top of the letter.
    const qreal nearApex = widthAt(a, bounds.bottom() - bounds.height() * 0.1);
    EXPECT_GT(nearBase, 2 * nearApex) << nearBase << " at the base, " << nearApex << " at the apex";
}

TEST(TextOutlines, StyledRunsAndLinesShapeTheOutline)
{
    const QString text = QStringLiteral("MMMM");
    qz::TextAttributes small;
    small.font = qz::TextFont{QStringLiteral("Helvetica"), 20};
    qz::TextAttributes large = small;
    large.font->pointSize = 60;
    const QRectF plain = bezierPath(qz::AttributedString(text, small)).boundingRect();

    qz::AttributedString mixed(text, small);
    // The last two of four letters grow from 20 to 60 points: the width goes from 4 x 20 to 2 x 20
    // + 2 x 60, twice as much, and the height triples. The limits of 1.8 and 2.5 leave some slack.
    mixed.setAttributes(2, 2, large);
    const QRectF styled = bezierPath(mixed).boundingRect();
    EXPECT_GT(styled.width(), plain.width() * 1.8);
    EXPECT_GT(styled.height(), plain.height() * 2.5);

    const QRectF twoLines = bezierWithFont(QStringLiteral("MMMM\nMMMM"), helvetica(20)).boundingRect();
    EXPECT_NEAR(twoLines.width(), plain.width(), 1.0);
    EXPECT_GT(twoLines.height(), plain.height() * 2);
}

TEST(TextOutlines, ShadowFallsAtTheAngle)
{
    struct Case {
        float degrees;
        QPoint shadowOnly;   // device pixel (x, y up) covered by the shadow alone
        QPoint opposite;     // the same distance on the other side: no shadow
    };
    // Angles run counterclockwise from the right. With a shift of 4 to the right, the square from
    // 15 to 25 has its shadow from 19 to 29, so pixel 28 shows shadow alone; pixel 11 is its
    // mirror image about the centre, 20.
    const Case cases[] = {
        {0.0f, QPoint(28, 20), QPoint(11, 20)},
        {90.0f, QPoint(20, 28), QPoint(20, 11)},
        {180.0f, QPoint(11, 20), QPoint(28, 20)},
    };
    QPainterPath square;
    square.addRect(QRectF(15, 15, 10, 10));
    for (const Case &c : cases) {
        std::unique_ptr<qz::CgContext> context = qz::CgContext::createBitmap(40, 40);
        ASSERT_TRUE(context);
        context->setFillColor(QColor(Qt::red));
        fillWithShadowAtDegrees(square, *context, c.degrees, 4.0f);
        const QImage &pixels = context->bitmap();
        // Image rows count downwards while the context's y counts up, so y 28 is read from row 11.
        const auto alphaAt = [&](QPoint p) { return qAlpha(pixels.pixel(p.x(), 39 - p.y())); };
        EXPECT_GT(alphaAt(c.shadowOnly), 25) << c.degrees;
        EXPECT_LT(alphaAt(c.shadowOnly), 90) << c.degrees;   // black at 0.3
        EXPECT_EQ(qRed(pixels.pixel(c.shadowOnly.x(), 39 - c.shadowOnly.y())), 0) << c.degrees;
        EXPECT_LT(alphaAt(c.opposite), 5) << c.degrees;
        // Row 19 is y 20, the middle of the square: pure opaque red here means the shadow is not
        // painted over the fill.
        EXPECT_EQ(pixels.pixel(20, 19), qRgba(255, 0, 0, 255)) << c.degrees;   // the square itself
        // The state is back: nothing drawn afterwards casts a shadow.
        EXPECT_FALSE(context->shadow().isOn()) << c.degrees;
    }
}
