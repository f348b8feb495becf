// Colour glyphs (emoji) keep their own colours when drawn through the context, also after a
// drawing mode that works on outlines has met them.

#include "platform/graphics/CgContext.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QTextLayout>

namespace {

int colouredPixels(const qz::CgContext &c)
{
    int count = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const QRgb p = c.pixelAt(x, y);
            count += qAlpha(p) > 200 && qRed(p) > 150 && qGreen(p) < 100;
        }
    return count;
}

} // namespace

TEST(CgContextText, ColourGlyphsDrawInTheirOwnColours)
{
    const QString family = QStringLiteral("Noto Color Emoji");
    ASSERT_TRUE(QFontDatabase::families().contains(family))
        << "Noto Color Emoji is not installed: install the Debian package fonts-noto-color-emoji";
    QFont font(family);
    font.setPixelSize(60);
    QTextLayout layout(QString::fromUtf8("\xf0\x9f\x8d\x8e"), font); // red apple
    layout.beginLayout();
    layout.createLine().setLineWidth(1000);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_EQ(runs.size(), 1);

    // Stroking first (a colour glyph has no outline to stroke), then filling: the glyph's own
    // picture, not the fill colour.
    for (const qz::CgTextDrawingMode mode : {qz::CgTextDrawingMode::Stroke, qz::CgTextDrawingMode::Fill}) {
        auto ctx = qz::CgContext::createBitmap(100, 100);
        ctx->setTextDrawingMode(mode);
        ctx->setTextPosition(10, 90);
        ctx->showGlyphRun(runs.first());
        if (mode == qz::CgTextDrawingMode::Fill) {
            EXPECT_GT(colouredPixels(*ctx), 500);
        }
    }
}
