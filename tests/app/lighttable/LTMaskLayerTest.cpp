#include "CanvasFixture.h"

#include "app/lighttable/LTOverlayLayer.h"
#include "engine/pipeline/DrawWatermark.h"
#include "tests/support/NamedCase.h"

#include <QRegularExpression>

using namespace qz;

namespace qz::lighttable::test {
namespace {

TEST(LTMaskLayerHits, PointsInsideTheFrameHitAndTheOverlayNeverDoes)
{
    LTMaskLayer layer;
    layer.setFrame(QRectF(10, 20, 30, 40));
    const struct {
        QPointF point;
        bool hits;
    } cases[] = {{{10, 20}, true}, {{25, 59.5}, true}, {{40, 30}, false}, {{20, 60}, false}, {{9.9, 30}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(layer.hitTest(c.point), c.hits ? &layer : nullptr) << c.point.x() << ", " << c.point.y();

    LTOverlayLayer overlay;
    overlay.setFrame(QRectF(0, 0, 800, 600));
    EXPECT_FALSE(overlay.containsPoint(QPointF(25, 30)));
}

TEST(LTMaskLayerRects, AStoredFieldWinsOverItsTextEntry)
{
    LTMaskLayer layer;
    QRectF field;
    layer.setRect(QRectF(1, 2, 3, 4.5), field, QStringLiteral("bounds"));
    EXPECT_EQ(layer.valueForKey(QStringLiteral("boundsAsString")), QVariant(QStringLiteral("{{1, 2}, {3, 4.5}}")));

    QRectF empty;
    EXPECT_EQ(layer.rectForIvar(empty, QStringLiteral("bounds")), QRectF(1, 2, 3, 4.5));
    EXPECT_EQ(empty, QRectF(1, 2, 3, 4.5)) << "the field is filled from the entry";

    QRectF kept(5, 6, 7, 8);
    EXPECT_EQ(layer.rectForIvar(kept, QStringLiteral("bounds")), QRectF(5, 6, 7, 8));
    QRectF none;
    EXPECT_EQ(layer.rectForIvar(none, QStringLiteral("other")), QRectF());
}

TEST(LTMaskLayerText, DescriptionNamesClassAddressAndFrame)
{
    LTMaskLayer layer;
    layer.setFrame(QRectF(1, 2, 30, 40));
    EXPECT_TRUE(layer.description().contains(
        QRegularExpression(QStringLiteral("^\\[LTMaskLayer \\([0-9a-f]+\\), frame: \\{\\{1, 2\\}, \\{30, 40\\}\\}\\]\\n$"))))
        << layer.description().toStdString();
}

struct LayoutCase : qz::test::NamedCase {
    QVariantMap scaleKeys;
    QSizeF laidOut;
};

class LTMaskLayerLayout : public CanvasFixture, public ::testing::WithParamInterface<LayoutCase>
{
};

// The layer lays its item out on its page (the canvas's frame) at natural size unless it has a
// scale or a scale type; it names itself "object" from its first drawing on.
TEST_P(LTMaskLayerLayout, ScaledOnlyWithAScaleOrAScaleType)
{
    const LayoutCase &c = GetParam();
    const QString path = graphicFile(QStringLiteral("g.png"), QSize(60, 30), QColor(Qt::blue));
    DrawWatermark renderer;
    auto item = std::make_shared<qz::ObservableItem>(with(graphicItem(path, QSize(60, 30)), c.scaleKeys));
    LTMaskLayer layer;
    layer.setDrawWK(&renderer);
    layer.setSource(item);
    layer.setPageBounds(QRectF(0, 0, 400, 300));
    layer.setFrame(QRectF(0, 0, 60, 30));
    EXPECT_TRUE(layer.outputFileName().isEmpty());
    layer.display();
    EXPECT_EQ(layer.outputFileName(), QStringLiteral("object"));
    EXPECT_EQ(renderer.layoutSize(), c.laidOut) << c.name;
    EXPECT_FALSE(layer.contents().isNull());
    EXPECT_EQ(layer.contents().size(), QSize(60, 30));
}

INSTANTIATE_TEST_SUITE_P(
    Items, LTMaskLayerLayout,
    ::testing::Values(LayoutCase{{"no scale keys"}, {}, QSizeF(60, 30)},
                      LayoutCase{{"scale without a type"}, values({{"scale", 75}}), QSizeF(300, 150)},
                      LayoutCase{{"height type"}, values({{"scale", 50}, {"scaleType", 2}}), QSizeF(300, 150)}),
    [](const auto &info) { return std::string("case") + std::to_string(info.index); });

TEST_F(CanvasFixture, LayerKeepsAFileNameItWasGiven)
{
    const ItemRef item = add(values({{"string", QStringLiteral("named")}, {"opacity", 1.0}}));
    LTMaskLayer *layer = layerOf(item);
    layer->setOutputFileName(QStringLiteral("kept"));
    layer->display();
    EXPECT_EQ(layer->outputFileName(), QStringLiteral("kept"));
}

} // namespace
} // namespace qz::lighttable::test
