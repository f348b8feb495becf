// The placement block of one item, in the preview and the technical variant.

#include "engine/summary/SummaryPlacement.h"

#include "engine/settings/WatermarkItemKeys.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;

using qz::appendSummary;

namespace {

// One row of the table. The base part comes first in the braces, so each row opens with its name,
// followed by the item, the flag, the kind and the expected text in declaration order. Reordering
// these fields means reordering every row.
struct PlacementCase : qz::test::NamedCase {
    // Holds just the settings a row is about. Keys left out exercise the defaults: a missing
    // opacity prints as 0.00, a missing rotation as 0 and a missing location as Top,Left.
    QVariantMap item;
    // True selects the compact form, where an unscaled text item reads "No Scaling (Natural)" and
    // padding carries a unit, as in 5px or 2.5%. The preview says "Unscaled" and prints the
    // padding bare.
    bool technical;
    // Chooses the layout. Text and graphic rows expect the same preview form, banners name one
    // edge and one offset, and arc text drops the opacity and blend mode part.
    int kind;
    // Line feeds and br tags are part of the expectation, and their order differs between layouts:
    // a repeating preview has the tag before the line feed, a placed one has it after.
    const char *expected; // the whole block, UTF-8
};

// Runs appendSummary on a page that already has text and returns what was added behind it.
QString block(const PlacementCase &c)
{
    // The seven characters stand for earlier page content. A call that overwrote the page instead
    // of appending would lose them, and the cut below would then eat into the block and fail the
    // comparison.
    QString page = QStringLiteral("before|");
    appendSummary(c.item, page, c.technical, c.kind);
    // 7 is the length of the prefix above, so the two must change together.
    return page.mid(7);
}

// Counts row by row through a three by three grid: 5 is row 5 / 3 = 1 and column 5 % 3 = 2, hence
// Center,Right. These keys must stay above kCases, because objects in one source file are
// initialised in order and the table copies them.
const QString kLocation = QStringLiteral("location");
// Shown as 0 when the column is the centre one, as with locations 4 and 7. In percent the value is
// cut to sixteen signed bits, so 70000 prints as 70000 - 65536 = 4464, while in pixels it stays
// 70000.
const QString kOffsetX = QStringLiteral("offsetX");
// Shown as 0 in the middle row, as with locations 4 and 5. The banner rows take their single
// offset from this key, even the vertical one at the right edge.
const QString kOffsetY = QStringLiteral("offsetY");
// 1 means pixels; without the key, offsets print as percentages.
const QString kUnits = QStringLiteral("locationUnits");

class SummaryPlacement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(SummaryPlacement, Block)
{
    const PlacementCase &c = GetParam();
    // toStdString yields UTF-8, which the degree sign in the arc text rows relies on.
    EXPECT_EQ(block(c).toStdString(), std::string(c.expected));
}

const PlacementCase kCases[] = {
    {"CentredItemShowsZeroOffsets",
     {{kLocation, 4}, {kOffsetX, 10}, {kOffsetY, 20}, {QStringLiteral("opacity"), 0.5}, {QStringLiteral("rotation"), 30}},
     false, WatermarkTypeText,
     "Unscaled, Location: Center,Center (offset 0% x 0%)\n<br>\n"
     "Blend Mode: Normal, Opacity 0.50, Rotation 30, Repeating No\n<br>"},
    {"TopAndBottomCentreHideX",
     {{kLocation, 7}, {kOffsetX, 10}, {kOffsetY, 20}, {kUnits, 1}}, false, WatermarkTypeGraphic,
     "Unscaled, Location: Bottom,Center (offset 0 x 20 pixels)\n<br>\n"
     "Blend Mode: Normal, Opacity 0.00, Rotation 0, Repeating No\n<br>"},
    {"MiddleRowHidesY",
     {{kLocation, 5}, {kOffsetX, 10}, {kOffsetY, 20}}, true, WatermarkTypeText,
     "[No Scaling (Natural), Location: Center,Right (offset 10% x 0%)\n, Opacity 0.00, Rotation 0]\n<br>"},
    {"PercentOffsetsPrintAsSixteenBitValues",
     {{kLocation, 0}, {kOffsetX, 70000}, {kOffsetY, -3}}, true, WatermarkTypeText,
     "[No Scaling (Natural), Location: Top,Left (offset 4464% x -3%)\n, Opacity 0.00, Rotation 0]\n<br>"},
    {"PixelOffsetsDoNotWrap",
     {{kLocation, 0}, {kOffsetX, 70000}, {kUnits, 1}}, true, WatermarkTypeText,
     "[No Scaling (Natural), Location: Top,Left (offset 70000 x 0 pixels)\n, Opacity 0.00, Rotation 0]\n<br>"},
    {"HorizontalBannerWithAlignment",
     {{kLocation, 0}, {kUnits, 1}, {kOffsetY, 15}, {QStringLiteral("textAlignment"), 2}}, false,
     WatermarkTypeBannerText, "[Location: Top; Text Align right (offset 15 pixels)\n]\n<br>"},
    {"VerticalBannerKeepsTheSecondPartOfTheName",
     {{kLocation, 2}, {kOffsetY, 7}, {QStringLiteral("vertical"), true}, {QStringLiteral("textAlignment"), 0},
      {QStringLiteral("textboxPadding"), 5}},
     false, WatermarkTypeBannerText, "[Location: Right; Text Align bottom (offset 7%)\n]\nPadding 5\n<br>"},
    {"BannerTechnicalWithPadding",
     {{kLocation, 6}, {QStringLiteral("textboxPadding"), 2.5}, {QStringLiteral("textAlignment"), 1}}, true,
     WatermarkTypeBannerText, "[Location: Bottom; Text Center align (offset 0%)\n, Padding 2.5%]\n<br>"},
    {"BannerAlignmentOutsideTheTableAddsNothing",
     {{kLocation, 0}, {QStringLiteral("textAlignment"), 7}}, true, WatermarkTypeBannerText,
     "[Location: Top (offset 0%)\n]\n<br>"},
    {"RepeatingItemHasNoLineFeed",
     {{QStringLiteral("repeat"), true}, {QStringLiteral("tileGap_iOS"), 12}}, false, WatermarkTypeText,
     "Unscaled, Repeating with spacing 12.0px<br>\nBlend Mode: Normal, Opacity 0.00, Rotation 0, Repeating Yes\n<br>"},
    {"ScaleWithoutTypeIsHorizontal",
     {{QStringLiteral("scale"), 75}}, false, WatermarkTypeText,
     "Scaled 75% Horizontal, Location: Top,Left (offset 0% x 0%)\n<br>\n"
     "Blend Mode: Normal, Opacity 0.00, Rotation 0, Repeating No\n<br>"},
    {"ScaleTypeTwoIsVertical",
     {{QStringLiteral("scale"), 75}, {QStringLiteral("scaleType"), 2}}, true, WatermarkTypeText,
     "[Scaled 75% V, Location: Top,Left (offset 0% x 0%)\n, Opacity 0.00, Rotation 0]\n<br>"},
    {"ScaleTypeZeroIsUnscaled",
     {{QStringLiteral("scale"), 75}, {QStringLiteral("scaleType"), 0}}, true, WatermarkTypeText,
     "[No Scaling (Natural), Location: Top,Left (offset 0% x 0%)\n, Opacity 0.00, Rotation 0]\n<br>"},
    {"TechnicalPaddingInPixels",
     {{kUnits, 1}, {QStringLiteral("textboxPadding"), 5}, {QStringLiteral("opacity"), 1},
      {QStringLiteral("rotation"), 359.9}},
     true, WatermarkTypeText,
     "[No Scaling (Natural), Location: Top,Left (offset 0 x 0 pixels)\n, Opacity 1.00, Rotation 359, Padding 5px]\n<br>"},
    {"PreviewPaddingBlendModeAndOutline",
     {{QStringLiteral("textboxPadding"), 5}, {QStringLiteral("CGBlendMode"), 1014}, {QStringLiteral("effect"), 4},
      {QStringLiteral("outlineThickness"), 1.5}, {QStringLiteral("outlineColorRGBA"), QStringLiteral("RGBA:1,0,0,1")}},
     false, WatermarkTypeText,
     "Unscaled, Location: Top,Left (offset 0% x 0%)\n<br>\n"
     "Blend Mode: Multiply, Opacity 0.00, Rotation 0, Padding 5, Repeating No,<br> Text Outline 1.50 pixels Color: "
     "<span style=\"border: 1px solid #000; background-color:#ff0000; opacity:1.000000;\">&nbsp;&nbsp;&nbsp;&nbsp;"
     "</span>&nbsp;RGB: 255, 0, 0, Opacity 1.00 \n<br>"},
    {"OutlineWithAnAbsentSwatch",
     {{QStringLiteral("effect"), 4}, {QStringLiteral("outlineThickness"), 2},
      {QStringLiteral("outlineColor"), QByteArray("x")}},
     false, WatermarkTypeText,
     "Unscaled, Location: Top,Left (offset 0% x 0%)\n<br>\n"
     "Blend Mode: Normal, Opacity 0.00, Rotation 0, Repeating No, Text Outline 2.00 pixels\n<br>"},
    {"OutlineNeedsTheOutlineEffect",
     {{QStringLiteral("effect"), 3}, {QStringLiteral("outlineThickness"), 2}}, false, WatermarkTypeText,
     "Unscaled, Location: Top,Left (offset 0% x 0%)\n<br>\n"
     "Blend Mode: Normal, Opacity 0.00, Rotation 0, Repeating No\n<br>"},
    {"DropShadowLine",
     {{QStringLiteral("dropshadow"), 3}, {QStringLiteral("dropshadowRadius"), 2}, {QStringLiteral("dropshadowDirection"), 45},
      {QStringLiteral("dropshadowColorRGBA"), QStringLiteral("RGBA:0,0,0,0")}},
     false, WatermarkTypeText,
     "Unscaled, Location: Top,Left (offset 0% x 0%)\n<br>\n"
     "Blend Mode: Normal, Opacity 0.00, Rotation 0, Repeating No\n"
     "<br>DropShadow Offset 3.0 Radius 2.0,  Direction 45.0 Color: &nbsp;Clear ie., Opacity 0.00\n<br>"},
    {"DropShadowWithAnArchivedClearColourIsLeftOut",
     {{QStringLiteral("dropshadow"), 3}, {QStringLiteral("dropshadowColor"), QByteArray("x")}}, false,
     WatermarkTypeText,
     "Unscaled, Location: Top,Left (offset 0% x 0%)\n<br>\n"
     "Blend Mode: Normal, Opacity 0.00, Rotation 0, Repeating No\n<br>"},
    {"ArcTextPreviewShowsOnlyThePadding",
     {{QStringLiteral("textboxPadding"), 4}}, false, WatermarkTypeArcText,
     "Unscaled, Location: Top,Left (offset 0% x 0%)\n<br>\nPadding 4\n<br>"},
    {"ArcTextTechnical",
     {{QStringLiteral("textArcAngle0_iOS"), 90}}, true, WatermarkTypeArcText,
     "[No Scaling (Natural), Location: Top,Left (offset 0% x 0%)\nRotate 90°, Auto Radius NO]\n<br>"},
    {"ArcTextTechnicalSizedToFit",
     {{QStringLiteral("textArcSizeToFit_iOS"), true}, {QStringLiteral("repeat"), true}}, true, WatermarkTypeArcText,
     "[No Scaling (Natural), Repeating with spacing 0.0pxRotate 0°, Auto Radius YES]\n<br>"},
    {"PaddingFromTheDocumentIsEscaped",
     {{QStringLiteral("textboxPadding"), QStringLiteral("<i>5</i>")}}, true, WatermarkTypeText,
     "[No Scaling (Natural), Location: Top,Left (offset 0% x 0%)\n, Opacity 0.00, Rotation 0, Padding "
     "&lt;i&gt;5&lt;/i&gt;%]\n<br>"},
};

// The row name becomes the last part of the test name, as in
// Cases/SummaryPlacement.Block/DropShadowLine. GoogleTest therefore needs it to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SummaryPlacement, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlacementCase> &info) { return std::string(info.param.name); });

} // namespace
