// The item driver: which drawer each kind reaches, the order of the calls, the context set-up the
// drawers find, graphics loading with the white knock-out, and placement of the drawers the driver
// places itself (banner and arc), seen on a real bitmap.

#include "ItemTestSupport.h"

#include "engine/drawing/ItemDrawingDriver.h"
#include "platform/text/AttributedString.h"
#include "platform/graphics/CgContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace qz;

using qz::test::LogCapture;

namespace {

using Calls = std::shared_ptr<QStringList>;

QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A drawer that records every call and, when drawn, fills its bounds with a colour.
class RecordingDrawer : public WatermarkItemDrawer
{
public:
    // Without a layout size m_layoutSize is a default QSizeF, which is invalid, and Update then
    // leaves the bounds alone.
    RecordingDrawer(QString name, Calls calls, QSizeF layoutSize = {})
        : m_name(std::move(name))
        , m_calls(std::move(calls))
        , m_layoutSize(layoutSize)
    {
    }

    // The comma operator runs the void record() first and then yields true, so loading succeeds
    // whatever the item holds.
    bool wmk4LoadObject(const QVariantMap &) override { return record(QStringLiteral("load")), true; }
    bool wmk4LoadObjectWithGraphics(const QVariantMap &, const QImage &g) override
    {
        record(QStringLiteral("loadWithGraphics %1x%2").arg(g.width()).arg(g.height()));
        return true;
    }
    void UpdateWidth(float w, float h) override { record(QStringLiteral("UpdateWidth %1x%2").arg(w).arg(h)); }
    // Acts as a drawer that measures its text: the bounds given before are replaced by the layout
    // size at the origin, and bounds() then reports that size to the driver. Kinds that get no
    // Update call keep what setBounds gave them.
    void Update(const AttributedStringRef &t, float w, float h) override
    {
        record(QStringLiteral("Update %1 %2x%3").arg(t ? QStringLiteral("text") : QStringLiteral("none")).arg(w).arg(h));
        if (m_layoutSize.isValid())
            m_bounds = QRectF(QPointF(0, 0), m_layoutSize);
    }
    void setAttributedString(const AttributedStringRef &t) override
    {
        record(QStringLiteral("setAttributedString %1").arg(t ? QStringLiteral("text") : QStringLiteral("none")));
    }
    bool textWatermark(qz::CgContext *, const QRectF &r) override
    {
        return record(QStringLiteral("textWatermark ") + rectText(r)), true;
    }
    bool imageWatermark(qz::CgContext *c, const QRectF &r) override
    {
        // The depth shows how many graphics states the driver had saved by the time of this call,
        // 0 meaning none.
        record(QStringLiteral("imageWatermark ") + rectText(r) + QStringLiteral(" depth %1").arg(c->gStateDepth()));
        return true;
    }
    void setWatermarkGraphic(const QImage &g) override
    {
        record(QStringLiteral("setWatermarkGraphic %1x%2").arg(g.width()).arg(g.height()));
    }
    QRectF bounds() const override { return m_bounds; }
    void setBounds(const QRectF &b) override
    {
        record(QStringLiteral("setBounds ") + rectText(b));
        m_bounds = b;
    }
    // The state set up by the driver is recorded first, before anything here changes it. The fill
    // then runs in a saved state with shadow, blend mode and alpha reset, so its pixels come out
    // as opaque red whatever the item asks for.
    void drawInContext(qz::CgContext *c) override
    {
        record(QStringLiteral("draw alpha %1 blend %2 depth %3").arg(c->alpha()).arg(int(c->blendMode())).arg(c->gStateDepth()));
        c->saveGState();
        c->setShadowWithColor(QSizeF(), 0, QColor());
        c->setBlendMode(qz::CgBlendMode::Normal);
        c->setAlpha(1);
        c->setFillColor(QColor(255, 0, 0));
        // Only the size of the bounds is used, not their origin, so where the red lands is decided
        // by the transform the driver has put on the context.
        c->fillRect(QRectF(QPointF(0, 0), m_bounds.size()));
        c->restoreGState();
    }
    void setFontSize(float s) override
    {
        record(QStringLiteral("setFontSize %1").arg(s));
        m_fontSize = s;
    }
    float fontSize() const override { return m_fontSize; }
    void setTextboxPadding(float p) override { record(QStringLiteral("setTextboxPadding %1").arg(p)); }
    bool vertical() const override { return m_vertical; }
    void setDropshadowText(bool on) override { record(QStringLiteral("setDropshadowText %1").arg(on)); }
    bool useBackground() const override { return m_background; }
    void setUseBackground(bool on) override
    {
        record(QStringLiteral("setUseBackground %1").arg(on));
        m_background = on;
    }

    // Public so that the fixture can set it after construction; the driver reads it through
    // vertical().
    bool m_vertical = false;

private:
    void record(const QString &call) { m_calls->append(m_name + QLatin1Char(' ') + call); }

    QString m_name;
    // Shared with the fixture and its other drawers, so calls to different drawers end up in one
    // list in the order they happened.
    Calls m_calls;
    QSizeF m_layoutSize;
    QRectF m_bounds;
    float m_fontSize = 0;
    bool m_background = false;
};

// Joins a driver to recording drawers that write into one call list. The factories capture this,
// so a fixture must stay where it was built. The list is declared before the driver and so
// outlives it.
struct Fixture {
    Calls calls = std::make_shared<QStringList>();
    std::unique_ptr<ItemDrawingDriver> driver;

    explicit Fixture(QSizeF layoutSize = QSizeF(100, 40), bool verticalBar = false)
    {
        // Works in two stages: make("text") only fixes the name and returns a factory, and the
        // driver runs that factory when it first needs the drawer. The name is kept as a bare
        // pointer, so it must be a string literal or live as long as the driver.
        auto make = [this, layoutSize, verticalBar](const char *name) {
            return [this, name, layoutSize, verticalBar]() -> std::unique_ptr<WatermarkItemDrawer> {
                // Logged when the factory runs, not when it is set up, which lets a test see when
                // a drawer is created.
                calls->append(QStringLiteral("make ") + QLatin1String(name));
                auto d = std::make_unique<RecordingDrawer>(QLatin1String(name), calls, layoutSize);
                d->m_vertical = verticalBar;
                return d;
            };
        };
        // The factories are matched by position, so their order must follow that of
        // DrawerFactories; swapping two would record calls under the wrong name.
        driver = std::make_unique<ItemDrawingDriver>(ItemDrawingDriver::DrawerFactories{
            make("text"), make("graphic"), make("border"), make("xline"), make("bar"), make("arc")});
    }
};

// The values are inserted after the kind, so one given under the key watermarkType_iOS would
// replace it.
QVariantMap item(int kind, std::initializer_list<drawingtest::ItemValue> values = {})
{
    return drawingtest::withValues({{QStringLiteral("watermarkType_iOS"), kind}}, values);
}

// Styled text is a type of the text layer; the driver only passes it on, so any non-null value
// stands for "the item has text" here.
AttributedStringRef someText()
{
    static const auto text = std::make_shared<const qz::AttributedString>(QStringLiteral("some text"));
    return text;
}

QString writePng(const QImage &image, const QString &name)
{
    const QString path = qz::test::homePath() + QLatin1Char('/') + name;
    // A fatal ASSERT needs a function returning void, so a failed save is reported here and the
    // caller still gets the path.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

} // namespace

TEST(ItemDrawingDriver, DrawersAreMadeOnFirstNeedAndKept)
{
    Fixture f;
    EXPECT_TRUE(f.driver->preloadSelectedWatermarkItem(item(13)));
    EXPECT_TRUE(f.driver->preloadSelectedWatermarkItem(item(13)));
    // Kind 13 also brings the text and graphic drawers into being. The second preload adds just
    // one more load, which shows that all three were kept.
    EXPECT_EQ(*f.calls, (QStringList{QStringLiteral("make text"), QStringLiteral("make graphic"),
                                     QStringLiteral("make xline"), QStringLiteral("xline load"),
                                     QStringLiteral("xline load")}));
    // Kinds not asked for have no drawer yet, and the accessor returns null rather than making
    // one.
    EXPECT_EQ(f.driver->border(), nullptr);
    EXPECT_EQ(f.driver->arc(), nullptr);
}

// Each case runs preload and drawing in a row, and the expected list covers both, with the
// creation entries taken out.
TEST(ItemDrawingDriver, CallOrderPerKind)
{
    struct Case {
        const char *name;
        QVariantMap item;
        bool withText;
        QStringList expected;
    };
    const QRectF r(0, 0, 400, 200);
    // With padding 10 the border moves in on each side: 400 - 20 = 380 by 200 - 20 = 180. In
    // percent units the banner's padding of 10 becomes 20, which is 10 % of 200, and the arc's
    // font size of 10 becomes 20 likewise. A text item without text goes to the graphic drawer
    // instead. The arc is drawn one saved state deeper than the banner, and kind 8 preloads
    // successfully but reaches no drawer.
    const Case cases[] = {
        {"border", item(5, {{"textboxPadding", 10}, {"opacity", 0.5}, {"CGBlendMode", 1014}}), false,
         {QStringLiteral("border load"), QStringLiteral("border setBounds (0,0,400,200)"),
          QStringLiteral("border setBounds (10,10,380,180)"), QStringLiteral("border draw alpha 0.5 blend 1 depth 1")}},
        {"crossing lines", item(13, {{"CGBlendMode", 1015}}), false,
         {QStringLiteral("xline load"), QStringLiteral("xline setBounds (0,0,400,200)"),
          QStringLiteral("xline UpdateWidth 400x200"), QStringLiteral("xline draw alpha 1 blend 2 depth 1")}},
        {"text", item(1), true,
         {QStringLiteral("text load"), QStringLiteral("text setAttributedString text"),
          QStringLiteral("text Update text 400x200"), QStringLiteral("text textWatermark (0,0,400,200)")}},
        {"text without text", item(1), false,
         {QStringLiteral("text load"), QStringLiteral("graphic imageWatermark (0,0,400,200) depth 0")}},
        {"banner, percent units", item(12, {{"textboxPadding", 10}, {"textFontSize", 50}}), true,
         {QStringLiteral("bar load"), QStringLiteral("bar setBounds (0,0,400,200)"),
          QStringLiteral("bar setTextboxPadding 20"), QStringLiteral("bar setFontSize 80"),
          QStringLiteral("bar Update text 400x200"), QStringLiteral("bar draw alpha 1 blend 0 depth 1")}},
        {"banner, pixel units", item(12, {{"locationUnits", 1}}), true,
         {QStringLiteral("bar load"), QStringLiteral("bar setBounds (0,0,400,200)"), QStringLiteral("bar setFontSize 5"),
          QStringLiteral("bar Update text 400x200"), QStringLiteral("bar draw alpha 1 blend 0 depth 1")}},
        {"arc", item(2, {{"textFontSize", 10}}), true,
         {QStringLiteral("arc load"), QStringLiteral("arc setBounds (0,0,400,200)"), QStringLiteral("arc setFontSize 20"),
          QStringLiteral("arc Update text 400x200"), QStringLiteral("arc draw alpha 1 blend 0 depth 2")}},
        {"hidden text", item(8), false, {}},
    };
    for (const Case &c : cases) {
        // A new fixture per case keeps drawers and recorded calls of one kind out of the next.
        Fixture f;
        // A null result from the hook is how the driver learns that the item has no text.
        f.driver->setAttributedTextHook([&c](const QVariantMap &) { return c.withText ? someText() : nullptr; });
        auto ctx = qz::CgContext::createBitmap(400, 200);
        ASSERT_TRUE(f.driver->preloadSelectedWatermarkItem(c.item)) << c.name;
        f.driver->processOneWMKObject(r, ctx.get(), c.item);
        QStringList calls = *f.calls;
        calls.removeIf([](const QString &s) { return s.startsWith(QStringLiteral("make ")); });
        EXPECT_EQ(calls, c.expected) << c.name;
        // The driver must hand the context back as it got it, with each saved state restored and
        // the transform still the identity; otherwise one item would displace or restyle the next.
        EXPECT_EQ(ctx->gStateDepth(), 0) << c.name;
        EXPECT_EQ(ctx->getCTM(), QTransform()) << c.name;
    }
}

// Engraved and embossed text goes through the effect layer and then the image drawer, whose
// background switch is turned off for it and set back afterwards.
TEST(ItemDrawingDriver, EmbossedTextIsDrawnAsImageThroughTheImageDrawer)
{
    Fixture f;
    f.driver->setAttributedTextHook([](const QVariantMap &) { return someText(); });
    // Takes the place of the real effect layer. It notes whether it was given text and a delegate
    // drawer, and returns an image whose size, 30 x 20, can be recognised in the later calls.
    f.driver->setEffectLayerHook([&f](const QVariantMap &, const AttributedStringRef &text, WatermarkItemDrawer *delegate,
                                      const QRectF &) {
        f.calls->append(QStringLiteral("layer %1 %2").arg(text ? QStringLiteral("text") : QStringLiteral("none")).arg(delegate ? QStringLiteral("delegate") : QStringLiteral("plain")));
        return QImage(30, 20, QImage::Format_ARGB32_Premultiplied);
    });
    const QVariantMap it = item(1, {{"effect", 6}, {"frameThickness", 2}});
    auto ctx = qz::CgContext::createBitmap(400, 200);
    ASSERT_TRUE(f.driver->preloadSelectedWatermarkItem(it));
    // Drops what preload recorded, so the list below holds the drawing phase alone.
    f.calls->clear();
    f.driver->processOneWMKObject(QRectF(0, 0, 400, 200), ctx.get(), it);
    EXPECT_EQ(*f.calls, (QStringList{QStringLiteral("layer text plain"), QStringLiteral("graphic setWatermarkGraphic 30x20"),
                                     QStringLiteral("graphic setUseBackground 0"),
                                     QStringLiteral("graphic loadWithGraphics 30x20"),
                                     QStringLiteral("graphic imageWatermark (0,0,400,200) depth 0"),
                                     QStringLiteral("graphic setUseBackground 1")}));
    // The layer's image stays in the driver as its current graphic after drawing.
    EXPECT_EQ(f.driver->watermarkGraphic().size(), QSize(30, 20));
}

TEST(ItemDrawingDriver, GraphicsLoadFromPathWithWhiteKnockedOut)
{
    // RGB32 has no alpha channel, which the knock-out needs: an image that has one is copied
    // unchanged.
    QImage opaque(4, 2, QImage::Format_RGB32);
    opaque.fill(qRgb(255, 255, 255));
    opaque.setPixel(0, 0, qRgb(10, 20, 30));
    opaque.setPixel(1, 0, qRgb(254, 255, 253)); // 253 is outside the knocked-out range
    // PNG stores the colours without loss, so the near-white pixel with 253 survives the trip
    // through the file; a lossy format could push it into the range.
    const QString path = writePng(opaque, QStringLiteral("logo.png"));

    Fixture f;
    ASSERT_TRUE(f.driver->preloadSelectedWatermarkItem(item(3, {{"graphicsPath", path}, {"knockOutWhite", true}})));
    EXPECT_TRUE(f.calls->contains(QStringLiteral("graphic loadWithGraphics 4x2")));
    const QImage g = f.driver->watermarkGraphic();
    EXPECT_EQ(qAlpha(g.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(g.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(g.pixel(3, 1)), 0);

    // Without knock-out the white stays.
    ASSERT_TRUE(f.driver->preloadSelectedWatermarkItem(item(6, {{"graphicsPath", path}})));
    // The same driver now holds the newly loaded graphic, so nothing of the earlier knock-out is
    // left in it.
    EXPECT_EQ(qAlpha(f.driver->watermarkGraphic().pixel(3, 1)), 255);

    // A graphic that cannot be read, or no path at all: NO.
    LogCapture log;
    EXPECT_FALSE(f.driver->preloadSelectedWatermarkItem(item(7, {{"graphicsPath", QStringLiteral("/nonexistent/x.png")}})));
    EXPECT_FALSE(f.driver->preloadSelectedWatermarkItem(item(3)));
    EXPECT_TRUE(log.contains(QStringLiteral("Graphics failed to load: ''")));
}

TEST(ItemDrawingDriver, KnockOutOfAnImageWithAlphaLogsAndCopies)
{
    QImage withAlpha(2, 2, QImage::Format_ARGB32);
    // The pixels are white and fully opaque, so they would be knocked out if only their colour
    // counted; having an alpha channel is enough to prevent it.
    withAlpha.fill(qRgba(255, 255, 255, 255));
    LogCapture log;
    const QImage out = ItemDrawingDriver::createImageWithKnockoutWhite(withAlpha, QStringLiteral("sig.png"));
    EXPECT_TRUE(log.contains(QStringLiteral("knockOutWhite failed on sig.png")));
    EXPECT_EQ(out.pixel(0, 0), withAlpha.pixel(0, 0));
}

// A horizontal banner keeps only the offset across it; the banner drawer is moved to its place
// before it draws its bounds.
TEST(ItemDrawingDriver, BannerLandsAtItsGridPlaceOnABitmap)
{
    // The layout is as wide as the bitmap and 40 high, so the banner can be checked from edge to
    // edge.
    Fixture f(QSizeF(400, 40));
    f.driver->setAttributedTextHook([](const QVariantMap &) { return someText(); });
    const QVariantMap it = item(12, {{"location", 6}, {"offsetX", 30}, {"offsetY", 15}, {"locationUnits", 1}});
    auto ctx = qz::CgContext::createBitmap(400, 200);
    ASSERT_TRUE(f.driver->preloadSelectedWatermarkItem(it));
    f.driver->processOneWMKObject(QRectF(0, 0, 400, 200), ctx.get(), it);
    // With an offset of 15 and a height of 40 the banner covers rows 15 to 54. It starts at column
    // 0, so the offsetX of 30 has no effect. Rows 14 and 55, just outside, must stay transparent.
    EXPECT_EQ(ctx->pixelAt(0, 15), 0xffff0000u);
    EXPECT_EQ(ctx->pixelAt(399, 54), 0xffff0000u);
    EXPECT_EQ(ctx->pixelAt(0, 14), 0u);
    EXPECT_EQ(ctx->pixelAt(0, 55), 0u);
}

// Arc text scaled to half the image width: a 100 x 100 layout square becomes 200 x 200, placed
// in the centre.
TEST(ItemDrawingDriver, ArcScaledAndCentredOnABitmap)
{
    Fixture f(QSizeF(100, 100));
    f.driver->setAttributedTextHook([](const QVariantMap &) { return someText(); });
    const QVariantMap it = item(2, {{"location", 4}, {"scale", 50}, {"scaleType", 1}, {"locationUnits", 1}});
    auto ctx = qz::CgContext::createBitmap(400, 300);
    ASSERT_TRUE(f.driver->preloadSelectedWatermarkItem(it));
    f.driver->processOneWMKObject(QRectF(0, 0, 400, 300), ctx.get(), it);
    // Half of 400 is 200, so the square is scaled by 2. Centring leaves (400 - 200) / 2 = 100
    // columns and (300 - 200) / 2 = 50 rows on either side: red runs from (100, 50) to (299, 249),
    // and the pixels one step outside are empty.
    EXPECT_EQ(ctx->pixelAt(100, 50), 0xffff0000u);
    EXPECT_EQ(ctx->pixelAt(299, 249), 0xffff0000u);
    EXPECT_EQ(ctx->pixelAt(99, 150), 0u);
    EXPECT_EQ(ctx->pixelAt(300, 150), 0u);
    EXPECT_EQ(ctx->pixelAt(200, 49), 0u);
}

TEST(ItemDrawingDriver, MissingDrawersAndContextAreReported)
{
    // With no factories given the driver can make no drawer, so each call below has to cope
    // without one.
    ItemDrawingDriver bare(ItemDrawingDriver::DrawerFactories{});
    LogCapture log;
    // A missing drawer is logged but does not fail the preload, unlike a graphic that cannot be
    // loaded.
    EXPECT_TRUE(bare.preloadSelectedWatermarkItem(item(5)));
    EXPECT_TRUE(log.contains(QStringLiteral("No border drawer to draw with.")));
    // A null context ends in a log line instead of being drawn on.
    bare.processOneWMKObject(QRectF(0, 0, 10, 10), nullptr, item(5));
    EXPECT_TRUE(log.contains(QStringLiteral("myBitmapContext is (null)!")));
    EXPECT_TRUE(bare.preloadSelectedWatermarkItem(item(4)));
    EXPECT_TRUE(log.contains(QStringLiteral("Missing Vector Graphics - OK needs added.")));
}
