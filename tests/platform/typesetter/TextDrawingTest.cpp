// Lines and frames drawn into a drawing context: where the glyphs land (y up) and with which
// colours, strokes, underlines and shadows.

#include "platform/graphics/CgContext.h"
#include "platform/typesetter/Framesetter.h"
#include "platform/typesetter/TextFrame.h"
#include "platform/typesetter/TextLine.h"
#include "tests/platform/typesetter/TypesetterTestSupport.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QTransform>

#include <cmath>

using namespace qz;
using namespace qz::test;

namespace {

class TextDrawingTest : public InstalledFonts
{
protected:
    std::unique_ptr<CgContext> context(int w, int h)
    {
        auto c = CgContext::createBitmap(w, h);
        EXPECT_TRUE(c);
        return c;
    }
};

const RgbaColor kRed = RgbaColor::rgb(1, 0, 0);
const RgbaColor kBlue = RgbaColor::rgb(0, 0, 1);
const RgbaColor kGreen = RgbaColor::rgb(0, 1, 0);

} // namespace

TEST_F(TextDrawingTest, LineStandsOnItsBaselineAtTheTextPosition)
{
    auto c = context(120, 80);
    c->setTextPosition(10, 20);
    TextLine::fromAttributedString(styled(QStringLiteral("HH"), kSans, 40)).draw(*c);
    const QRect ink = inkBounds(*c);
    ASSERT_FALSE(ink.isEmpty());
    // "H" rests on the baseline y = 20 and rises 1409/2048 em (y up).
    EXPECT_EQ(ink.top(), 20);
    EXPECT_NEAR(ink.bottom(), 20 + fontUnits(1409, 40), 1.0);
    EXPECT_NEAR(ink.left(), 10 + fontUnits(168, 40), 1.0);
    // Filled in black when the text names no drawing colour.
    EXPECT_TRUE(isBlackish(c->pixelAt(ink.left() + 2, 25)));

    // The text matrix turns the line with it: a quarter turn stands the text on its left side.
    auto turned = context(120, 120);
    turned->setTextMatrix(QTransform(0, 1, -1, 0, 0, 0));
    turned->setTextPosition(60, 10);
    TextLine::fromAttributedString(styled(QStringLiteral("HH"), kSans, 40)).draw(*turned);
    const QRect turnedInk = inkBounds(*turned);
    EXPECT_LE(turnedInk.right(), 60);
    EXPECT_GT(turnedInk.height(), turnedInk.width());
}

TEST_F(TextDrawingTest, FrameLinesLandWhereTheirOriginsSay)
{
    // Liberation Mono "HHH HHH HHH" in a 100-wide frame at x 50, y 10, centred: two lines.
    AttributedString text = styled(QStringLiteral("HHH HHH HHH"), kMono, 20);
    text.modifyAttributes(0, text.length(), [](TextAttributes &a) { a.paragraphStyle = ParagraphStyle{TextAlignment::Center}; });
    const TextFrame frame = Framesetter(text).createFrame(QRectF(50, 10, 100, 80));
    ASSERT_EQ(frame.lines().size(), 2);
    auto c = context(200, 100);
    frame.draw(*c);

    const double top = 90.0;
    const double ascent = fontUnits(1705, 20);
    const double lineHeight = ascent + fontUnits(615, 20);
    const int firstBaseline = int(std::round(top - ascent));
    const int secondBaseline = int(std::round(top - lineHeight - ascent));
    const QRect first = inkBounds(*c, QRect(0, firstBaseline, 200, 20));
    const QRect second = inkBounds(*c, QRect(0, secondBaseline, 200, 20));
    // Both centred on x = 100 (symmetric glyphs), on their baselines, below the frame's top.
    EXPECT_NEAR((first.left() + first.right() + 1) / 2.0, 100, 1.0);
    EXPECT_NEAR((second.left() + second.right() + 1) / 2.0, 100, 1.0);
    EXPECT_EQ(first.top(), firstBaseline);
    EXPECT_EQ(second.top(), secondBaseline);
    EXPECT_LE(inkBounds(*c).bottom(), 90);
    EXPECT_GT(first.width(), 2 * second.width());
}

TEST_F(TextDrawingTest, RunsAreFilledWithTheirDrawingColourOnly)
{
    // A text colour alone is not what the text engine fills with: the drawing colour is.
    AttributedString text = coloured(QStringLiteral("II"), kDejaVuBold, 60, kRed);
    TextAttributes plain = fontAttributes(kDejaVuBold, 60);
    plain.foregroundColor = kBlue;
    text.append(QStringLiteral("II"), plain);
    text.append(coloured(QStringLiteral("II"), kDejaVuBold, 60, kBlue));
    auto c = context(300, 80);
    c->setTextPosition(5, 10);
    c->setRGBFillColor(0, 1, 0, 1);
    TextLine::fromAttributedString(text).draw(*c);
    const QRect all = inkBounds(*c);
    const int third = all.width() / 3;
    EXPECT_FALSE(pixelBounds(*c, isReddish, QRect(all.left(), 0, third, 80)).isEmpty());
    EXPECT_FALSE(pixelBounds(*c, isBlackish, QRect(all.left() + third, 0, third, 80)).isEmpty());
    EXPECT_FALSE(pixelBounds(*c, isBluish, QRect(all.left() + 2 * third, 0, third, 80)).isEmpty());
    EXPECT_TRUE(pixelBounds(*c, isGreenish).isEmpty());
    // The context's own fill colour is back.
    EXPECT_EQ(c->fillColor(), QColor::fromRgbF(0, 1, 0, 1));
}

TEST_F(TextDrawingTest, StrokesFromTheRunAndFromTheContext)
{
    // A bold "I" at 100 points has a stem about 20 pixels wide: its edge and its middle tell a
    // stroke from a fill.
    auto probe = context(100, 120);
    probe->setTextPosition(20, 10);
    TextLine::fromAttributedString(styled(QStringLiteral("I"), kDejaVuBold, 100)).draw(*probe);
    const QRect stem = inkBounds(*probe);
    ASSERT_GT(stem.width(), 14);
    const QPoint middle(stem.center().x(), 50);
    const QPoint edge(stem.left(), 50);

    struct Case {
        const char *name;
        double strokeWidth;            // attribute, percent of the font size
        CgTextDrawingMode contextMode; // with a green stroke colour, line width 4
        bool middleBlue;               // filled with the blue drawing colour
        bool edgeRed;                  // stroked in the red stroke colour
        bool edgeGreen;                // stroked by the context
    };
    const Case cases[] = {
        {"attribute positive strokes only", 4, CgTextDrawingMode::Fill, false, true, false},
        {"attribute negative fills and strokes", -4, CgTextDrawingMode::Fill, true, true, false},
        {"context fill and stroke", 0, CgTextDrawingMode::FillStroke, true, false, true},
        {"context stroke", 0, CgTextDrawingMode::Stroke, false, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TextAttributes a = fontAttributes(kDejaVuBold, 100);
        a.drawingColor = kBlue;
        a.strokeWidth = k.strokeWidth;
        a.strokeColor = kRed;
        auto c = context(100, 120);
        c->setTextDrawingMode(k.contextMode);
        c->setRGBStrokeColor(0, 1, 0, 1);
        c->setLineWidth(4);
        c->setTextPosition(20, 10);
        TextLine::fromAttributedString(AttributedString(QStringLiteral("I"), a)).draw(*c);
        EXPECT_EQ(isBluish(c->pixelAt(middle.x(), middle.y())), k.middleBlue);
        EXPECT_EQ(qAlpha(c->pixelAt(middle.x(), middle.y())) == 0, !k.middleBlue);
        EXPECT_EQ(isReddish(c->pixelAt(edge.x(), edge.y())), k.edgeRed);
        EXPECT_EQ(isGreenish(c->pixelAt(edge.x(), edge.y())), k.edgeGreen);
        // The stroke the run set is undone.
        EXPECT_EQ(c->textDrawingMode(), k.contextMode);
        EXPECT_EQ(c->lineWidth(), 4);
    }
}

TEST_F(TextDrawingTest, UnderlineAndShadowAttributes)
{
    TextAttributes a = fontAttributes(kSans, 40);
    a.underline = true;
    a.shadow = TextShadow{QSizeF(30, 0), 0, kGreen};
    const TextLine line = TextLine::fromAttributedString(AttributedString(QStringLiteral("HH"), a));

    auto c = context(160, 80);
    c->setTextPosition(10, 40);
    line.draw(*c);
    // "H" has no descender: ink below the baseline is the underline, as wide as the letters.
    const QRect underline = inkBounds(*c, QRect(0, 30, 160, 10));
    ASSERT_FALSE(underline.isEmpty());
    EXPECT_NEAR(underline.width(), line.typographicBounds().width, 2);
    // The text engine casts no shadow of its own.
    EXPECT_TRUE(pixelBounds(*c, isGreenish).isEmpty());

    auto shadowed = context(160, 80);
    shadowed->setTextPosition(10, 40);
    line.draw(*shadowed, TextDrawOptions{true});
    const QRect shadow = pixelBounds(*shadowed, isGreenish);
    ASSERT_FALSE(shadow.isEmpty());
    EXPECT_GE(shadow.right(), inkBounds(*c).right() + 25);
    EXPECT_FALSE(shadowed->shadow().isOn());
}

TEST_F(TextDrawingTest, ColourEmojiKeepTheirColours)
{
    const TextLine line = TextLine::fromAttributedString(styled(QString::fromUtf8("\xf0\x9f\x8d\x8e"), kDejaVu, 60)); // red apple
    ASSERT_EQ(line.glyphCount(), 1);
    auto c = context(100, 100);
    c->setTextPosition(10, 20);
    line.draw(*c);
    // Drawn from the colour font's own picture, not in the black drawing colour.
    const QRect red = pixelBounds(*c, [](QRgb p) { return qAlpha(p) > 200 && qRed(p) > 150 && qGreen(p) < 100; });
    EXPECT_GT(red.width() * red.height(), 100);
}

// The outlines a line or a frame answers are where drawing puts ink, turned and scaled with the
// context: their bounds and the painted pixels' agree to the pixel.
TEST_F(TextDrawingTest, InkPathsLieWhereTheTextIsDrawn)
{
    struct Case {
        const char *name;
        QTransform steps; // applied to the context before drawing
        bool underline;
        bool frame;
    };
    const auto turn = [](double degrees) {
        const double a = degrees * M_PI / 180.0;
        return QTransform(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0);
    };
    const Case cases[] = {
        {"upright line", QTransform::fromTranslate(20, 40), false, false},
        {"turned line", turn(30) * QTransform::fromTranslate(60, 30), false, false},
        {"scaled, turned the other way, underlined", QTransform::fromScale(0.6, 0.6) * turn(-30) * QTransform::fromTranslate(30, 150),
         true, false},
        {"turned frame of two lines", turn(30) * QTransform::fromTranslate(120, 20), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AttributedString text = styled(QStringLiteral("Quazel gyp ©"), kSans, 40);
        if (c.underline)
            text.modifyAttributes(0, text.length(), [](TextAttributes &t) { t.underline = true; });
        auto bitmap = context(400, 260);
        bitmap->concatCTM(c.steps);
        QPainterPath ink;
        if (c.frame) {
            text.append(QStringLiteral("\nsecond line"), fontAttributes(kSans, 30));
            const Framesetter framesetter(text);
            const QSizeF size = framesetter.suggestFrameSize(QSizeF(Framesetter::kUnlimited, Framesetter::kUnlimited));
            const TextFrame frame = framesetter.createFrame(QRectF(0, 0, size.width(), size.height()));
            frame.draw(*bitmap);
            ink = frame.inkPath();
        } else {
            const TextLine line = TextLine::fromAttributedString(text);
            bitmap->setTextPosition(0, 0);
            line.draw(*bitmap);
            ink = line.inkPath();
        }
        const QRectF expected = c.steps.map(ink).boundingRect();
        const QRect painted = inkBounds(*bitmap);
        ASSERT_FALSE(painted.isEmpty());
        EXPECT_NEAR(painted.left(), expected.left(), 1.0);
        EXPECT_NEAR(painted.right() + 1, expected.right(), 1.0);
        EXPECT_NEAR(painted.top(), expected.top(), 1.0);
        EXPECT_NEAR(painted.bottom() + 1, expected.bottom(), 1.0);
    }
}
