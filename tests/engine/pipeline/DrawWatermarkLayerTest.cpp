// The item drawn alone into the renderer's layer image must look like the same item drawn on a page
// by its drawer: the image is the item's laid-out box (with the outer half of its frame line),
// wherever on the page the item would sit.

#include "RendererTestSupport.h"

#include "tests/support/ImageCompare.h"
#include "tests/support/NamedCase.h"

#include <QColor>

#include <cmath>

using namespace qz;

namespace {

using renderertest::item;

// One item to compare. `values` holds the item's own keys, and `scaled` picks which of the
// renderer's two layout calls runs before the image is made, so it must be true when `values`
// carries a scale that should take effect.
struct LayerCase : qz::test::NamedCase {
    QVariantMap values;
    bool scaled;
};

// How far in from the page's corner the reference is drawn.
constexpr int kMargin = 10;

class ItemLayerImage : public ::testing::TestWithParam<LayerCase>
{
};

// Counts every pixel with alpha above zero, so the faint edge of a blurred shadow weighs as much
// as solid ink. An image without pixels gives 0.
int inkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// Draws the item twice, alone through layout and CGlayerWatermark and then on a whole page, and
// searches the page for the place where the two agree best. Searching avoids working out how far
// shadow and frame push the box out from the item's own corner.
TEST_P(ItemLayerImage, MatchesTheItemDrawnByItsDrawerOnThePage)
{
    const LayerCase &c = GetParam();
    const QRectF page(0, 0, 400, 300);
    // Much smaller than the items. If the layer image were cut to this context's 40 by 20, the
    // page would hold ink outside the cut and the last ink check would fail.
    auto layerContext = qz::CgContext::createBitmap(40, 20);

    DrawWatermark renderer;
    ASSERT_TRUE(renderertest::prepare(renderer, c.values));
    // The layout has to succeed before CGlayerWatermark is called, as the image takes its size
    // from the laid-out box.
    ASSERT_TRUE(c.scaled ? renderer.calulateLayoutScaled(layerContext.get(), page)
                         : renderer.calulateLayout(layerContext.get(), page));
    ASSERT_TRUE(renderer.CGlayerWatermark(layerContext.get(), page));
    // Layer and page are brought to one format, so that the comparison sees differences in the
    // drawing and not in how the pixels are stored.
    const QImage layer = renderer.wtmLayer().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(layer.isNull());
    // Without this floor of a quarter of the area, an empty layer could match an empty piece of
    // the page and the test would prove nothing.
    EXPECT_GT(inkedPixels(layer), layer.width() * layer.height() / 4) << "the layer image is mostly empty";

    // The same item near the lower-left corner of the page, moved in by pixel offsets so that its
    // shadow fits on the page: the layer image must appear there, pixel for pixel.
    QVariantMap corner = c.values;
    // These inserts replace the case's own place, location 2 with offsetX 30 for the text or
    // location 8 with offsetY 12 for the graphic. The other keys stay equal, so only the position
    // differs between the two drawings.
    corner.insert(QStringLiteral("location"), qint64(6));
    corner.insert(QStringLiteral("locationUnits"), qint64(1));
    corner.insert(QStringLiteral("offsetX"), qint64(kMargin));
    corner.insert(QStringLiteral("offsetY"), qint64(kMargin));
    // A second renderer, so that drawing the reference can't touch the state of `renderer`, which
    // is checked at the end.
    DrawWatermark reference;
    const auto bitmap = renderertest::drawn(reference, corner, int(page.width()), int(page.height()));
    const QImage whole = bitmap->makeImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage best;
    // Below zero means that no cut has been compared yet, so the first one is taken whatever its
    // difference.
    qsizetype fewest = -1;
    // Tries offsets 0 to 20 on both axes, 441 cuts in all, which leaves ten pixels either way
    // around the margin.
    for (int oy = 0; oy <= 2 * kMargin; ++oy) {
        for (int ox = 0; ox <= 2 * kMargin; ++ox) {
            // `oy` counts up from the bottom while QImage rows count down from the top. With a
            // page 300 high, a layer 70 high and `oy` 10, the cut starts at row 220.
            const QImage cut = whole.copy(ox, whole.height() - oy - layer.height(), layer.width(), layer.height());
            const qsizetype differing = qz::test::compareImages(layer, cut, 24).differingPixels;
            // Strictly smaller, so among equal cuts the first one found is kept.
            if (fewest < 0 || differing < fewest) {
                fewest = differing;
                best = cut;
            }
        }
    }
    // The allowance grows with the outline and not with the area, since edges are where smoothing
    // may differ: an image of 80 by 80 may have 40 differing pixels. The tolerance is the one used
    // in the search.
    EXPECT_TRUE(qz::test::imagesMatch(layer, best, {.tolerance = 24, .allowedPixels = (layer.width() + layer.height()) / 4},
                                      c.name));
    // The image holds all of the item, its shadow included.
    EXPECT_LE(inkedPixels(whole) - inkedPixels(best), (layer.width() + layer.height()) / 4) << c.name;

    // The renderer is left with the item as it was prepared.
    EXPECT_EQ(renderer.location, quint64(c.values.value(QStringLiteral("location")).toULongLong()));
}

const QString kRed = QStringLiteral("RGBA:0.900000,0.100000,0.100000,1.000000");
const QString kBlack = QStringLiteral("RGBA:0.000000,0.000000,0.000000,1.000000");
const QString kGreen = QStringLiteral("RGBA:0.000000,0.700000,0.200000,1.000000");

QVariantMap textItem()
{
    return item({{"watermarkType_iOS", 1},
                 {"string", QStringLiteral("Layer")},
                 {"textFontName", QStringLiteral("Helvetica")},
                 {"textFontSize", 40.0},
                 {"foregroundColorRGBA", kRed},
                 {"opacity", 1.0},
                 {"locationUnits", 1},
                 {"location", 2},
                 {"offsetX", 30},
                 {"dropshadow", 3.0},
                 {"dropshadowDirection", 135.0},
                 {"dropshadowRadius", 1.0},
                 {"dropshadowColorRGBA", kBlack}});
}

// Writes the graphic to disk at each call and returns an item that points to it. The keys in
// `more` are put in last, so they replace the defaults here as well as add to them.
QVariantMap framedGraphic(std::initializer_list<renderertest::ItemValue> more)
{
    const QString path = renderertest::writeGraphic(QStringLiteral("layer-blue.png"),
                                                    renderertest::square(60, QColor(30, 60, 200)));
    QVariantMap values = item({{"watermarkType_iOS", 3},
                               {"graphicsPath", path},
                               {"frameThickness", 6.0},
                               {"borderColorRGBA", kGreen},
                               {"opacity", 1.0},
                               {"locationUnits", 1},
                               {"location", 8},
                               {"offsetY", 12},
                               {"dropshadow", 4.0},
                               {"dropshadowDirection", 135.0},
                               {"dropshadowRadius", 2.0},
                               {"dropshadowColorRGBA", kBlack}});
    for (const auto &[key, value] : more)
        values.insert(QLatin1String(key), value);
    return values;
}

// Tests are called case0, case1 and so on because GoogleTest doesn't accept spaces in a test name.
// The readable name appears in the failure messages instead.
INSTANTIATE_TEST_SUITE_P(Items, ItemLayerImage,
                         ::testing::Values(LayerCase{{"text with a shadow"}, textItem(), false},
                                           LayerCase{{"framed graphic with a shadow"}, framedGraphic({}), false},
                                           LayerCase{{"framed graphic scaled to half the width"},
                                                     framedGraphic({{"scale", 50}, {"scaleType", 1}}), true}),
                         [](const auto &info) { return std::string("case") + std::to_string(info.index); });

// First a good page with nothing prepared, then a prepared item with an empty page. The null
// context is not what makes the calls fail, as the quarter turn test below passes null too and
// expects success.
TEST(ItemLayerImageErrors, NothingPreparedOrNoPageDrawsNoImage)
{
    DrawWatermark renderer;
    EXPECT_FALSE(renderer.calulateLayout(nullptr, QRectF(0, 0, 100, 100)));
    EXPECT_FALSE(renderer.CGlayerWatermark(nullptr, QRectF(0, 0, 100, 100)));
    EXPECT_TRUE(renderer.wtmLayer().isNull());
    ASSERT_TRUE(renderertest::prepare(renderer, framedGraphic({})));
    EXPECT_FALSE(renderer.CGlayerWatermark(nullptr, QRectF()));
    EXPECT_TRUE(renderer.wtmLayer().isNull());
}

TEST(ItemLayerImageTurned, AQuarterTurnSwapsTheImageSides)
{
    DrawWatermark renderer;
    // Frame and shadow are set to zero because either could widen the box, and the size checked at
    // the end must come from the graphic alone.
    const QVariantMap values = framedGraphic({{"frameThickness", 0.0}, {"dropshadow", 0.0}});
    const QString path = renderertest::writeGraphic(QStringLiteral("wide.png"),
                                                    renderertest::square(10, Qt::red).scaled(80, 20));
    QVariantMap wide = values;
    wide.insert(QStringLiteral("graphicsPath"), path);
    wide.insert(QStringLiteral("rotation"), 90);
    ASSERT_TRUE(renderertest::prepare(renderer, wide));
    ASSERT_TRUE(renderer.calulateLayout(nullptr, QRectF(0, 0, 400, 300)));
    ASSERT_TRUE(renderer.CGlayerWatermark(nullptr, QRectF(0, 0, 400, 300)));
    // The graphic is 80 by 20, so a turn of 90 degrees must give exactly 20 by 80, with no extra
    // pixel from rounding the turned box outwards.
    EXPECT_EQ(renderer.wtmLayer().size(), QSize(20, 80));
}

} // namespace
