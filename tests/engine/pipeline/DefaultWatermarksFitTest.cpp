// Every item of the watermarks the application installs, drawn the way a run draws it on images
// from 25 x 25 to 8000 x 6000 and from 1:12 to 12:1: the mark lies whole inside the image, it is
// as wide as the share of the image its item asks for (or smaller only where the image is too
// low for it), and only where a mark made smaller to fit would no longer be legible is nothing
// drawn, and the renderer says so.
//
// The image sits in the middle of a larger transparent bitmap, so that ink outside the image
// shows instead of being cut off; the ink is every pixel with alpha.

#include "tests/engine/pipeline/MarkInkSupport.h"

#include "engine/drawing/DrawingRoom.h"
#include "tests/support/NamedCase.h"

#include <algorithm>
#include <cmath>

using namespace qz;
using namespace qz::marktest;

namespace {

// Room around the image for ink that would fall outside it.
constexpr int kMargin = 64;

using DefaultItem = ItemWithGraphic;

// The lines of an item's text: it breaks only where the text does.
int lineCount(const QVariantMap &item)
{
    QString text = item.value(kWmkItemTextUTF8).toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return int(text.count(QLatin1Char('\n'))) + 1;
}

Drawing drawItem(const DefaultItem &d, int width, int height)
{
    return drawOnImage(d, width, height, kMargin);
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
        s_items = new std::vector<DefaultItem>(shippedItems());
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
        const bool embossed = effect == 2 || effect == 6 || effect == 21 || effect == 22;
        if (!text) {
            const double inked = double(inkBounds(d.graphic).width()) / d.graphic.width();
            EXPECT_NEAR(reference.width(), share * inked * kReferenceWidth, 0.03 * share * kReferenceWidth) << d.name;
        } else if (!embossed) {
            EXPECT_NEAR(reference.width(), share * kReferenceWidth, 0.03 * share * kReferenceWidth) << d.name;
        }

        // What the mark would measure at this size, from its look on the large image: its width
        // the same share of the image, less where the image is too low for it.
        const double widthShare = double(reference.width()) / kReferenceWidth;
        const double aspect = double(reference.width()) / reference.height();
        double expectedWidth = widthShare * c.width;
        // A mark larger than the image is made as large as the whole image allows (its offsets
        // give way).
        const double room = c.height;
        const bool heightBound = expectedWidth / aspect > room;
        if (heightBound)
            expectedWidth = room * aspect;
        const double lineHeight = expectedWidth / aspect / lineCount(d.item);

        const Drawing drawing = drawItem(d, c.width, c.height);
        SCOPED_TRACE(d.name + " on " + std::to_string(c.width) + "x" + std::to_string(c.height));
        if (!drawing.room)
            EXPECT_TRUE(drawing.ink.isEmpty()) << "where the renderer says 'no room', nothing is drawn";
        // The line height estimated from the ink is rough (capitals without descenders are lower
        // than a line): the floor is checked where it is clear.
        if (drawing.ink.isEmpty()) {
            if (drawing.room) {
                // The item's own layout leaves nothing: a picture (of a graphic or of embossed
                // text) no higher than its shadow's offset.
                EXPECT_TRUE(!text || embossed) << "a text left out without a word";
                EXPECT_LT(expectedWidth / aspect, 4.0) << "a picture left out without a word";
                continue;
            }
            // Nothing drawn: only where the mark had to be made smaller, and then to less than a
            // legible size (or a graphic to a few pixels).
            if (text && !embossed)
                EXPECT_TRUE(heightBound) << "no mark although the item's own size fits";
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
        if (text && heightBound) {
            EXPECT_GE(lineHeight, 0.6 * kSmallestLegibleLineHeight) << "made smaller to below the legible size";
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
