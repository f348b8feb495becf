// Styled text of items: the forms and their order, plain text styled from the item, alignment,
// drawing colours, and the text reaching the pixels in its colour.

#include "engine/drawing/AttributedStringHTML.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/drawing/ItemDrawingDriver.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/DebugLog.h"
#include "platform/graphics/CgContext.h"
#include "platform/text/ArchivedText.h"
#include "platform/typesetter/Framesetter.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qz;

using qz::test::LogCapture;
using qz::AttributedString;
using qz::RgbaColor;
using qz::TextAlignment;
using qz::TextAttributes;

namespace {

const RgbaColor kBlack = RgbaColor::rgb(0, 0, 0, 1);
const RgbaColor kRed = RgbaColor::rgb(1, 0, 0, 1);
const RgbaColor kBlue = RgbaColor::rgb(0, 0, 1, 1);

QByteArray archived(const QString &text, const QString &font, double size, const RgbaColor &color)
{
    TextAttributes a;
    a.font = qz::TextFont{font, size};
    a.foregroundColor = color;
    return qz::typedstream::archiveAttributedString(AttributedString(text, a));
}

AttributedString held(const QString &text)
{
    TextAttributes a;
    a.font = qz::TextFont{QStringLiteral("Times-Roman"), 17};
    a.foregroundColor = kBlue;
    return AttributedString(text, a);
}

// Turns on the drawing bit for the log lines of the forms.
class DrawingLog
{
public:
    DrawingLog() { qz::setDebugLevel(qz::DebugDrawing); }
    ~DrawingLog() { qz::setDebugLevel(0); }
    LogCapture log;
};

} // namespace

// Which form gives the text, in the order the forms are tried.
TEST(DrawWatermarkAttrText, FormsAreReadInTheirOrder)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0 Courier;}\\f0\\fs40 From RTF}");
    const QString html = QStringLiteral("<p><span style=\"font-family:Courier; font-size:20pt\">From HTML</span></p>");
    struct Case {
        const char *name;
        QVariantMap item;
        std::optional<QString> text; // none: no text at all
        QString font;                // font of the first character
        double size;
        QString logLine;
    };
    const Case cases[] = {
        {"plain string", {{kLTViewWmkPropertyText, QStringLiteral("Plain")}, {kWmkItemTextRTF, rtf}},
         QStringLiteral("Plain"), QStringLiteral("LucidaGrande"), 32, QStringLiteral("loaded NSString TEXT")},
        {"archived text keeps its style",
         {{kLTViewWmkPropertyText, archived(QStringLiteral("Archived"), QStringLiteral("Helvetica"), 20, kRed)},
          {kWmkItemTextRTF, rtf}},
         QStringLiteral("Archived"), QStringLiteral("Helvetica"), 20, QStringLiteral("loaded NSUnarchiver TEXT")},
        {"styled text object", {{kLTViewWmkPropertyText, QVariant::fromValue(held(QStringLiteral("Held")))}},
         QStringLiteral("Held"), QStringLiteral("Times-Roman"), 17, QStringLiteral("loaded NSAttributedString TEXT")},
        {"undecodable data falls through",
         {{kLTViewWmkPropertyText, QByteArray("not an archive")}, {kWmkItemTextUTF8, QStringLiteral("Fallback")}},
         QStringLiteral("Fallback"), QStringLiteral("LucidaGrande"), 32, QStringLiteral("loaded UTF8 TEXT")},
        {"a number is no text",
         {{kLTViewWmkPropertyText, 42}, {kWmkItemTextUTF8, QStringLiteral("Fallback")}},
         QStringLiteral("Fallback"), QStringLiteral("LucidaGrande"), 32, QStringLiteral("loaded UTF8 TEXT")},
        {"empty string gives way", {{kLTViewWmkPropertyText, QString()}, {kWmkItemTextRTF, rtf}},
         QStringLiteral("From RTF"), QStringLiteral("Courier"), 20, QStringLiteral("loaded RTF TEXT")},
        {"RTF before HTML", {{kWmkItemTextRTF, rtf}, {kWmkItemTextHTML, html}},
         QStringLiteral("From RTF"), QStringLiteral("Courier"), 20, QStringLiteral("loaded RTF TEXT")},
        {"empty RTF leaves it to HTML", {{kWmkItemTextRTF, QString()}, {kWmkItemTextHTML, html}},
         QStringLiteral("From HTML"), QStringLiteral("Courier"), 20, QStringLiteral("loaded HTML TEXT")},
        {"HTML before plain text", {{kWmkItemTextHTML, html}, {kWmkItemTextUTF8, QStringLiteral("Plain")}},
         QStringLiteral("From HTML"), QStringLiteral("Courier"), 20, QStringLiteral("loaded HTML TEXT")},
        {"unreadable RTF ends the search",
         {{kWmkItemTextRTF, QStringLiteral("no rtf here")}, {kWmkItemTextHTML, html}, {kWmkItemTextUTF8, QStringLiteral("Plain")}},
         std::nullopt, QString(), 0, QStringLiteral("string_RTF unreadable")},
        {"plain text form", {{kWmkItemTextUTF8, QStringLiteral("UTF8")}},
         QStringLiteral("UTF8"), QStringLiteral("LucidaGrande"), 32, QStringLiteral("loaded UTF8 TEXT")},
        {"no form at all", {{kLTViewWmkPropertyTextFontName, QStringLiteral("Helvetica")}}, std::nullopt, QString(), 0,
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawingLog logging;
        const std::optional<AttributedString> text = DrawWatermarkAttrText::copyAsAttributeTextValue(c.item);
        ASSERT_EQ(text.has_value(), c.text.has_value());
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(logging.log.contains(c.logLine)) << logging.log.lines().join(u'\n').toStdString();
        }
        if (!text)
            continue;
        EXPECT_EQ(text->string(), *c.text);
        const TextAttributes first = text->attributesAt(0);
        ASSERT_TRUE(first.font);
        EXPECT_EQ(first.font->postScriptName, c.font);
        EXPECT_EQ(first.font->pointSize, c.size);
    }
}

TEST(DrawWatermarkAttrText, PlainTextWithoutStyleKeys)
{
    const std::optional<AttributedString> text =
        DrawWatermarkAttrText::copyAsAttributeTextValue({{kLTViewWmkPropertyText, QStringLiteral("Hello")}});
    ASSERT_TRUE(text);
    ASSERT_EQ(text->runs().size(), 1);
    const TextAttributes &a = text->runs().first().attributes;
    EXPECT_EQ(a.font, (qz::TextFont{QStringLiteral("LucidaGrande"), 32}));
    EXPECT_EQ(a.foregroundColor, kBlack);
    EXPECT_EQ(a.drawingColor, kBlack);
    EXPECT_FALSE(a.shadow);
    EXPECT_FALSE(a.paragraphStyle);
}

TEST(DrawWatermarkAttrText, FontSizeByUnits)
{
    struct Case {
        QVariant units; // invalid: no key
        QVariant size;
        double expected;
    };
    const Case cases[] = {
        {1, 4, 4},      {0, 4, 9},     {QVariant(), 4, 9}, {1, QVariant(), 9},
        {0, QVariant(), 32}, {0, 48.5, 48.5}, {256, QVariant(), 32}, // only the low byte of the units counts
        {QStringLiteral("1"), QStringLiteral("12"), 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.units.toString().toStdString() + " / " + c.size.toString().toStdString());
        QVariantMap item{{kLTViewWmkPropertyText, QStringLiteral("x")}};
        if (c.units.isValid())
            item.insert(kLTViewWmkPropertyLocationUnits, c.units);
        if (c.size.isValid())
            item.insert(kLTViewWmkPropertyTextFontSize, c.size);
        EXPECT_EQ(DrawWatermarkAttrText::newAttributeText(QStringLiteral("x"), item).attributesAt(0).font->pointSize,
                  c.expected);
    }
}

TEST(DrawWatermarkAttrText, FontsThatCannotBeDrawnBecomeLucidaGrande)
{
    struct Case {
        QString name;
        QString expected;
        bool logged;
    };
    const Case cases[] = {
        {QStringLiteral("Helvetica"), QStringLiteral("Helvetica"), false},          // its stand-in draws it
        {QStringLiteral("DejaVuSans"), QStringLiteral("DejaVuSans"), false},        // installed
        {QStringLiteral("LucidaGrande"), QStringLiteral("LucidaGrande"), false},    // the default
        {QStringLiteral("NoSuchTypefaceZq"), QStringLiteral("LucidaGrande"), true}, // unknown
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        LogCapture log;
        const AttributedString text = DrawWatermarkAttrText::newAttributeText(
            QStringLiteral("x"), {{kLTViewWmkPropertyTextFontName, c.name}, {kLTViewWmkPropertyTextFontSize, 20}});
        EXPECT_EQ(text.attributesAt(0).font, (qz::TextFont{c.expected, 20}));
        EXPECT_EQ(log.contains(QStringLiteral("font %1 not avaialble, using LucidaGrande").arg(c.name)), c.logged);
    }
    // Said once: the same font in the next text (the next image of a run) is drawn without a word.
    LogCapture again;
    const AttributedString text = DrawWatermarkAttrText::newAttributeText(
        QStringLiteral("y"), {{kLTViewWmkPropertyTextFontName, QStringLiteral("NoSuchTypefaceZq")}});
    EXPECT_EQ(text.attributesAt(0).font->postScriptName, QStringLiteral("LucidaGrande"));
    EXPECT_TRUE(again.lines().isEmpty()) << qPrintable(again.lines().join(u'\n'));
}

TEST(DrawWatermarkAttrText, ShadowFromTheItemWhateverTheTextShadowSwitch)
{
    const QVariantMap item{{kLTViewWmkPropertyDropshadow, 3},
                           {QStringLiteral("dropshadowText"), false},
                           {kLTViewWmkPropertyDropshadowDirection, 90},
                           {kLTViewWmkPropertyDropshadowRaduis, 0.1},
                           {RGBAColorString::keyFor(kLTViewWmkPropertyDropshadowColor), QStringLiteral("RGBA:0,0,1,0.5")}};
    const AttributedString text = DrawWatermarkAttrText::newAttributeText(QStringLiteral("x"), item);
    const std::optional<qz::TextShadow> shadow = text.attributesAt(0).shadow;
    ASSERT_TRUE(shadow);
    EXPECT_NEAR(shadow->offset.width(), 3, 1e-6);
    EXPECT_NEAR(shadow->offset.height(), 0, 1e-6);
    EXPECT_EQ(shadow->blurRadius, double(0.1f)); // single precision
    EXPECT_EQ(shadow->color, RgbaColor::rgb(0, 0, 1, 0.5));

    // Direction 0 casts upwards (y up); without a colour the default shadow colour stays.
    const AttributedString up = DrawWatermarkAttrText::newAttributeText(QStringLiteral("x"), {{kLTViewWmkPropertyDropshadow, 2}});
    ASSERT_TRUE(up.attributesAt(0).shadow);
    EXPECT_NEAR(up.attributesAt(0).shadow->offset.height(), 2, 1e-6);
    EXPECT_FALSE(up.attributesAt(0).shadow->color);

    EXPECT_FALSE(DrawWatermarkAttrText::newAttributeText(QStringLiteral("x"), {{kLTViewWmkPropertyDropshadow, 0}})
                     .attributesAt(0)
                     .shadow);
}

TEST(DrawWatermarkAttrText, TextColourFromItsForms)
{
    struct Case {
        const char *name;
        QVariantMap item;
        std::optional<RgbaColor> expected;
    };
    const Case cases[] = {
        {"colour string", {{RGBAColorString::keyFor(kLTViewWmkPropertyTextColor), QStringLiteral("RGBA:1,0,0,1")}}, kRed},
        {"colour text under the plain key", {{kLTViewWmkPropertyTextColor, QStringLiteral("RGBA:0,0,1,1")}}, kBlue},
        {"archived colour", {{kLTViewWmkPropertyTextColor, qz::typedstream::archiveColor(kRed)}}, kRed},
        {"unreadable archive", {{kLTViewWmkPropertyTextColor, QByteArray("junk")}}, std::nullopt},
        {"none", {}, kBlack},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AttributedString text = DrawWatermarkAttrText::newAttributeText(QStringLiteral("x"), c.item);
        ASSERT_TRUE(text.attributesAt(0).foregroundColor.has_value() == c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(text.attributesAt(0).foregroundColor->toQColor(), c.expected->toQColor());
        }
    }
}

TEST(DrawWatermarkAttrText, AlignmentReplacesTheParagraphStyle)
{
    struct Case {
        quint64 value;
        TextAlignment expected;
    };
    for (const Case c : {Case{0, TextAlignment::Left}, Case{1, TextAlignment::Center}, Case{2, TextAlignment::Right},
                         Case{5, TextAlignment::Right}}) {
        SCOPED_TRACE(c.value);
        AttributedString text(QStringLiteral("ab"));
        text.modifyAttributes(1, 1, [](TextAttributes &a) { a.paragraphStyle = qz::ParagraphStyle{TextAlignment::Justified}; });
        EXPECT_EQ(&DrawWatermarkAttrText::setAttributeStr(text, c.value), &text);
        ASSERT_EQ(text.runs().size(), 1);
        EXPECT_EQ(text.runs().first().attributes.paragraphStyle, qz::ParagraphStyle{c.expected});
    }
    AttributedString empty;
    DrawWatermarkAttrText::setAttributeStr(empty, 1);
    EXPECT_TRUE(empty.runs().isEmpty());

    // Through the item's "textAlignment", on any form of text; a negative value aligns right.
    const QVariantMap item{{kWmkItemTextRTF, QStringLiteral("{\\rtf1\\ansi\\qc Centred}")}, {kLTViewWmkPropertyTextAlignment, -1}};
    const std::optional<AttributedString> text = DrawWatermarkAttrText::copyAsAttributeTextValue(item);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->attributesAt(0).paragraphStyle, qz::ParagraphStyle{TextAlignment::Right});
}

TEST(DrawWatermarkAttrText, DrawingColoursFollowTheTextColourRuns)
{
    TextAttributes red;
    red.foregroundColor = kRed;
    TextAttributes grey;
    grey.foregroundColor = RgbaColor::grey(0.5, 1);
    AttributedString text(QStringLiteral("red"), red);
    text.append(QStringLiteral("none"));
    text.append(QStringLiteral("grey"), grey);
    DrawWatermarkAttrText::fixNSForegroundColorAttribute(&text);
    EXPECT_EQ(text.attributesAt(0).drawingColor, kRed);
    EXPECT_FALSE(text.attributesAt(4).drawingColor);
    // A drawing colour is an RGB colour.
    EXPECT_EQ(text.attributesAt(8).drawingColor, RgbaColor::rgb(0.5, 0.5, 0.5, 1));
    DrawWatermarkAttrText::fixNSForegroundColorAttribute(nullptr);
}

TEST(DrawWatermarkAttrText, PlainItemTextDrawsInTheItemColour)
{
    // The drawing colour is what the typesetter fills with: without it the text would be black.
    const std::optional<AttributedString> text = DrawWatermarkAttrText::copyAsAttributeTextValue(
        {{kLTViewWmkPropertyText, QStringLiteral("II")},
         {kLTViewWmkPropertyTextFontName, QStringLiteral("DejaVuSans-Bold")},
         {kLTViewWmkPropertyTextFontSize, 40},
         {RGBAColorString::keyFor(kLTViewWmkPropertyTextColor), QStringLiteral("RGBA:1,0,0,1")}});
    ASSERT_TRUE(text);
    const qz::Framesetter framesetter(*text);
    const QSizeF size = framesetter.suggestFrameSize(QSizeF(qz::Framesetter::kUnlimited, qz::Framesetter::kUnlimited));
    auto context = qz::CgContext::createBitmap(100, 100);
    framesetter.createFrame(QRectF(10, 10, size.width(), size.height())).draw(*context);
    int red = 0;
    int other = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const QRgb p = context->pixelAt(x, y);
            if (qAlpha(p) == 255)
                (qRed(p) == 255 && qGreen(p) == 0 && qBlue(p) == 0 ? red : other)++;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
}

TEST(DrawWatermarkAttrText, HtmlOfStyledTextIsTheBodyOnly)
{
    TextAttributes a;
    a.font = qz::TextFont{QStringLiteral("Helvetica"), 20};
    a.foregroundColor = kRed;
    a.paragraphStyle = qz::ParagraphStyle{TextAlignment::Center};
    AttributedString text(QStringLiteral("First <line>\nSecond"), a);
    const QString html = newHtmlForAttributedString(text);
    for (const char *absent : {"<!DOCTYPE", "<html", "<head", "<body", "<style", "</body>", "</html>"})
        EXPECT_FALSE(html.contains(QLatin1String(absent), Qt::CaseInsensitive)) << absent;
    EXPECT_TRUE(html.contains(QStringLiteral("First &lt;line&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("Second")));
    EXPECT_EQ(html.count(QStringLiteral("<p")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("align=\"center\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("Helvetica")));
    EXPECT_TRUE(html.contains(QStringLiteral("#ff0000")));
}

TEST(DrawWatermarkAttrText, TheItemDriverTakesItemTextWithoutAHook)
{
    ItemDrawingDriver driver(ItemDrawingDriver::DrawerFactories{});
    driver.preloadSelectedWatermarkItem({{kWmkItemWatermarkType, 1}, {kWmkItemTextUTF8, QStringLiteral("Hello")}});
    ASSERT_TRUE(driver.attributedString());
    EXPECT_EQ(driver.attributedString()->string(), QStringLiteral("Hello"));
    EXPECT_TRUE(driver.attributedString()->attributesAt(0).drawingColor);
    driver.preloadSelectedWatermarkItem({{kWmkItemWatermarkType, 1}});
    EXPECT_FALSE(driver.attributedString());
}
