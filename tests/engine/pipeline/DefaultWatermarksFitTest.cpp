// Every item of the watermarks the application installs, drawn the way a run draws it on images
// from 25 x 25 to 8000 x 6000 and from 1:12 to 12:1: the mark lies whole inside the image, it is
// as wide as the share of the image its item asks for (or smaller only where the image is too
// low for it), and where no legible size fits, nothing is drawn and the renderer says so.
//
// The image sits in the middle of a larger transparent bitmap, so that ink outside the image
// shows instead of being cut off; the ink is every pixel with alpha.

#include "tests/engine/pipeline/RendererTestSupport.h"

#include "engine/drawing/DrawingRoom.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkItemKind.h"
#include "engine/settings/wmkDemoCreate.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/NamedCase.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace qz;
using namespace qz::renderertest;

namespace {

// Room around the image for ink that would fall outside it.
constexpr int kMargin = 64;

struct DefaultItem {
    std::string name;
    QVariantMap item;
    QImage graphic; // the graphic an image item carries; null for text
};

// The items of the sample watermarks among the resources and of the built-in defaults.
std::vector<DefaultItem> defaultItems()
{
    std::vector<DefaultItem> items;
    const QDir samples(wmkResourcePaths::resourcesFolder() + QStringLiteral("/Samples"));
    for (const QString &file : samples.entryList({QStringLiteral("*.qzk4")}, QDir::Files, QDir::Name)) {
        QString error;
        const std::optional<QVariant> read = qz::plist::readFile(samples.filePath(file), &error);
        EXPECT_TRUE(read) << file.toStdString() << ": " << error.toStdString();
        if (!read)
            continue;
        const QVariantMap document = read->toMap();
        const QVariantList embedded = document.value(QStringLiteral("imbedded")).toList();
        const QImage graphic = embedded.size() == 2 ? QImage::fromData(embedded.at(1).toByteArray()) : QImage();
        int index = 0;
        for (const QVariant &entry : document.value(kWmkDocItems).toList()) {
            const QVariantMap item = entry.toMap();
            const bool image = item.value(kWmkItemWatermarkType).toInt() == 3;
            items.push_back({QFileInfo(file).completeBaseName().toStdString() + " item " + std::to_string(index++), item,
                             image ? graphic : QImage()});
        }
    }
    EXPECT_GE(items.size(), 3U) << "the resources hold the sample watermarks";
    items.push_back({"camera model", wmkDemoCreate::makeCameraModel(6), QImage()});
    items.push_back({"copyright top", wmkDemoCreate::makeCopyrightSettings(1), QImage()});
    items.push_back({"copyright centred", wmkDemoCreate::makeCopyrightSettings(4), QImage()});
    items.push_back({"photo info", wmkDemoCreate::makePhotoInfoSettings(6), QImage()});
    // The defaults are made without their kind, which a run reads as text.
    for (DefaultItem &d : items)
        d.item.insert(kWmkItemWatermarkType, qz::watermarkItemKind(d.item));
    return items;
}

// The lines of an item's text: it breaks only where the text does.
int lineCount(const QVariantMap &item)
{
    QString text = item.value(kWmkItemTextUTF8).toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return int(text.count(QLatin1Char('\n'))) + 1;
}

// The bounds of the pixels with alpha; empty for none.
QRect inkBounds(const QImage &source)
{
    const QImage pixels = source.convertToFormat(QImage::Format_ARGB32);
    int left = pixels.width(), right = -1, top = pixels.height(), bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

struct Drawing {
    QRect ink;        // in image coordinates (top-left origin); empty when nothing was drawn
    bool room = true; // the renderer's answer
};

// The item with its drop shadow see-through: laid out exactly as before (the shadow's offset
// still counts), but its soft edge, which may run a few pixels past the image, no longer hides
// where the mark itself ends.
QVariantMap withClearShadow(QVariantMap item)
{
    item.insert(QStringLiteral("dropshadowColorRGBA"), QStringLiteral("RGBA:0.000000,0.000000,0.000000,0.000000"));
    item.remove(QStringLiteral("dropshadowColor"));
    return item;
}

Drawing drawItem(const DefaultItem &original, int width, int height)
{
    DefaultItem d = original;
    d.item = withClearShadow(d.item);
    DrawWatermark renderer;
    auto bitmap = qz::CgContext::createBitmap(width + 2 * kMargin, height + 2 * kMargin);
    EXPECT_TRUE(bitmap);
    if (!bitmap)
        return {};
    EXPECT_TRUE(prepare(renderer, d.item, d.graphic)) << d.name;
    renderer.processOneWMKObject(QRectF(kMargin, kMargin, width, height), bitmap.get(), d.item);
    const bool room = renderer.itemNoRoom().isEmpty();
    EXPECT_EQ(bitmap->gStateDepth(), 0);
    const QRect ink = inkBounds(bitmap->bitmap());
    return {ink.isEmpty() ? QRect() : ink.translated(-kMargin, -kMargin), room};
}

struct SizeCase : qz::test::NamedCase {
    int width;
    int height;
};

class DefaultWatermarksFit : public ::testing::TestWithParam<SizeCase>
{
protected:
    static void SetUpTestSuite()
    {
        s_items = new std::vector<DefaultItem>(defaultItems());
        // How each mark looks where it fits easily: its width as a share of the image, its aspect
        // and the height of one of its lines.
        s_reference = new std::vector<QRect>;
        for (const DefaultItem &d : *s_items)
            s_reference->push_back(drawItem(d, kReferenceWidth, kReferenceHeight).ink);
    }
    static void TearDownTestSuite()
    {
        delete s_items;
        delete s_reference;
        s_items = nullptr;
        s_reference = nullptr;
    }

    static constexpr int kReferenceWidth = 3000;
    static constexpr int kReferenceHeight = 2400;
    static std::vector<DefaultItem> *s_items;
    static std::vector<QRect> *s_reference;
};

std::vector<DefaultItem> *DefaultWatermarksFit::s_items = nullptr;
std::vector<QRect> *DefaultWatermarksFit::s_reference = nullptr;

TEST_P(DefaultWatermarksFit, TheMarkIsWholeAndTakesItsShare)
{
    const SizeCase &c = GetParam();
    const QRect image(0, 0, c.width, c.height);
    for (std::size_t i = 0; i < s_items->size(); ++i) {
        const DefaultItem &d = s_items->at(i);
        const QRect reference = s_reference->at(i);
        ASSERT_FALSE(reference.isEmpty()) << d.name << " is drawn on a large image";
        const double share = d.item.value(kLTViewWmkPropertyScale).toDouble() / 100.0;
        const bool text = d.graphic.isNull();
        // The share the document asks for, where the mark fits easily: the text's own width, or
        // the part of the graphic that has ink. (Embossed text is drawn as a picture of the text
        // with a rim of its own.)
        const qint64 effect = d.item.value(kLTViewWmkPropertyEffect).toLongLong();
        if (!text) {
            const double inked = double(inkBounds(d.graphic).width()) / d.graphic.width();
            EXPECT_NEAR(reference.width(), share * inked * kReferenceWidth, 0.03 * share * kReferenceWidth) << d.name;
        } else if (effect != 2 && effect != 6 && effect != 21 && effect != 22) {
            EXPECT_NEAR(reference.width(), share * kReferenceWidth, 0.03 * share * kReferenceWidth) << d.name;
        }

        // What the mark would measure at this size, from its look on the large image: its width
        // the same share of the image, less where the image is too low for it.
        const double widthShare = double(reference.width()) / kReferenceWidth;
        const double aspect = double(reference.width()) / reference.height();
        double expectedWidth = widthShare * c.width;
        const double room = c.height - std::max(1.0, d.item.value(kLTViewWmkPropertyOffsetY).toDouble());
        const bool heightBound = expectedWidth / aspect > room;
        if (heightBound)
            expectedWidth = room * aspect;
        const double lineHeight = expectedWidth / aspect / lineCount(d.item);

        const Drawing drawing = drawItem(d, c.width, c.height);
        SCOPED_TRACE(d.name + " on " + std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(drawing.room, !drawing.ink.isEmpty()) << "the renderer says 'no room' exactly when nothing is drawn";
        // The line height estimated from the ink is rough (capitals without descenders are lower
        // than a line): the floor is checked where it is clear.
        if (drawing.ink.isEmpty()) {
            // Nothing drawn: only where no legible size fits, or a graphic would be a few pixels.
            if (text) {
                EXPECT_LT(lineHeight, 1.2 * kSmallestLegibleLineHeight) << "no mark although a line would be high enough";
            } else {
                EXPECT_LT(expectedWidth / aspect, 4.0) << "no graphic although it would have room";
            }
            continue;
        }
        EXPECT_TRUE(image.contains(drawing.ink)) << "ink at " << drawing.ink.x() << "," << drawing.ink.y() << " "
                                                 << drawing.ink.width() << "x" << drawing.ink.height();
        SCOPED_TRACE("expected width " + std::to_string(expectedWidth) + (heightBound ? " (bound by the height)" : "")
                     + ", drawn " + std::to_string(drawing.ink.width()) + "x" + std::to_string(drawing.ink.height()));
        if (text) {
            EXPECT_GE(lineHeight, 0.6 * kSmallestLegibleLineHeight) << "drawn below the legible size";
        }
        const double tolerance = 3.0 + 0.03 * expectedWidth;
        if (heightBound) {
            EXPECT_LE(drawing.ink.width(), expectedWidth + tolerance);
        } else {
            EXPECT_NEAR(drawing.ink.width(), expectedWidth, tolerance);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DefaultWatermarksFit,
                         ::testing::Values(SizeCase{{"tiny25x25"}, 25, 25},
                                           SizeCase{{"square100"}, 100, 100},
                                           SizeCase{{"strip284x25"}, 284, 25},
                                           SizeCase{{"small199x47"}, 199, 47},
                                           SizeCase{{"photo300x225"}, 300, 225},
                                           SizeCase{{"fit300x300"}, 300, 300},
                                           SizeCase{{"vga640x480"}, 640, 480},
                                           SizeCase{{"portrait480x640"}, 480, 640},
                                           SizeCase{{"wide12to1small"}, 1200, 100},
                                           SizeCase{{"wide12to1"}, 6000, 500},
                                           SizeCase{{"tall1to12small"}, 100, 1200},
                                           SizeCase{{"tall1to12"}, 500, 6000},
                                           SizeCase{{"large8000x6000"}, 8000, 6000}),
                         ::testing::PrintToStringParamName());

} // namespace
