// The crossing-lines panel and its crop twin: the defaults by units, kept values, slider ranges and
// unit labels, no clamping written back, and the saved document read with plistlib.

#include "app/editors/ovkXLineWatermarkViewCtrl.h"
#include "app/editors/ViewTag.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/editors/HostedPanelTestSupport.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <QSlider>

using namespace qz;

using qz::editors::findByTag;
using qz::editors::ovkCropWatermarkViewCtrl;
using qz::editors::ovkXLineWatermarkViewCtrl;

namespace {

// The default for both line colours, with an alpha of 0.3.
const QString kYellow = QStringLiteral("RGBA:1.000000,1.000000,0.000000,0.300000");

// Runs the same helpers over the panel and its crop twin. Access goes through this-> because panel
// belongs to a base class that depends on the template parameter, where a bare name is not looked
// up.
template<class Panel>
class LinePanelTest : public qz::test::HostedPanelFixture<Panel>
{
protected:
    // Tags 1, 2 and 3 are the sliders of hSpace, vSpace and bSpace. Their unit labels have the
    // negative tags -72, -73 and -74.
    QSlider *slider(qint64 tag) { return findByTag<QSlider>(this->panel->XLineBox(), tag); }
    QLabel *unitLabel(qint64 tag) { return findByTag<QLabel>(this->panel->XLineBox(), tag); }
};

using XLinePanelTest = LinePanelTest<ovkXLineWatermarkViewCtrl>;
using CropPanelTest = LinePanelTest<ovkCropWatermarkViewCtrl>;

} // namespace

// Defaults are filled in per key when an item is opened. Units other than 0 give 288, 144 and 32;
// units of 0, or none at all, give 50, 25 and 2. In the last case the given hSpace of 10 stays
// while the two missing spacings are still filled in.
TEST_F(XLinePanelTest, aNewItemGetsTheDefaultsOfItsUnits)
{
    const struct {
        const char *name;
        QVariantMap item;
        qint64 h, v, b;
    } cases[] = {
        {"pixels", {{QStringLiteral("locationUnits"), qint64(1)}}, 288, 144, 32},
        {"other non-zero units count as pixels", {{QStringLiteral("locationUnits"), qint64(7)}}, 288, 144, 32},
        {"relative", {{QStringLiteral("locationUnits"), qint64(0)}}, 50, 25, 2},
        {"no units are relative", {}, 50, 25, 2},
        {"a spacing present stays", {{QStringLiteral("locationUnits"), qint64(1)}, {QStringLiteral("hSpace"), qint64(10)}}, 10, 144, 32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap values = c.item;
        // The item starts as kind 1, so the 13 found afterwards must have been written by the
        // panel.
        values.insert(QStringLiteral("watermarkType_iOS"), qint64(1));
        open(values);
        EXPECT_EQ(panel->currentType(), 13);
        EXPECT_EQ(item()->value(QStringLiteral("watermarkType_iOS")), QVariant(qint64(13)));
        EXPECT_EQ(item()->value(QStringLiteral("hSpace")), QVariant(c.h));
        EXPECT_EQ(item()->value(QStringLiteral("vSpace")), QVariant(c.v));
        EXPECT_EQ(item()->value(QStringLiteral("bSpace")), QVariant(c.b));
        EXPECT_EQ(item()->value(QStringLiteral("lineWidth")), QVariant(4.0));
        EXPECT_EQ(item()->value(QStringLiteral("XLineTemplate")), QVariant(qint64(1)));
        EXPECT_EQ(item()->value(QStringLiteral("PlusLineTemplate")), QVariant(qint64(1)));
        EXPECT_EQ(item()->value(QStringLiteral("lineColorStartRGBA")), QVariant(kYellow));
        EXPECT_EQ(item()->value(QStringLiteral("lineColorEndRGBA")), QVariant(kYellow));
    }
}

// Presence decides, not the value: a template of 0 and a border of 0 are kept and not taken for
// missing. The request for kind 3 changes nothing, as this panel stays with 13.
TEST_F(XLinePanelTest, valuesPresentAreKeptWhateverKindIsAsked)
{
    const QVariantMap given{{QStringLiteral("watermarkType_iOS"), qint64(13)},
                            {QStringLiteral("locationUnits"), qint64(1)},
                            {QStringLiteral("lineWidth"), 1.5},
                            {QStringLiteral("XLineTemplate"), qint64(0)},
                            {QStringLiteral("hSpace"), qint64(400)},
                            {QStringLiteral("vSpace"), qint64(90)},
                            {QStringLiteral("bSpace"), qint64(0)},
                            {QStringLiteral("lineColorStart"), QStringLiteral("red")}};
    open(given);
    panel->changeToType(3);
    EXPECT_EQ(panel->currentType(), 13);
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        EXPECT_EQ(item()->value(it.key()), it.value()) << it.key().toStdString();
    // A colour stored under its plain key counts: no "RGBA" twin is added.
    EXPECT_FALSE(item()->contains(QStringLiteral("lineColorStartRGBA")));
    // Start and end colour are handled apart: the missing one still gets the default.
    EXPECT_EQ(item()->value(QStringLiteral("lineColorEndRGBA")), QVariant(kYellow));
}

// The relative sliders end at 75 and 25, the pixel ones at 1152 and 144. The first row appears
// again at the end to show that the ranges also shrink back after pixels.
TEST_F(XLinePanelTest, slidersAndLabelsFollowTheUnits)
{
    const struct {
        qint64 units;
        int across, border;
        const char *label;
    } cases[] = {{0, 75, 25, "%"}, {1, 1152, 144, "pixels"}, {0, 75, 25, "%"}};
    // Opened in pixels without spacings, so the item gets 288, 144 and 32, which the checks after
    // the loop rely on.
    open({{QStringLiteral("watermarkType_iOS"), qint64(13)}, {QStringLiteral("locationUnits"), qint64(1)}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        item()->setValue(QStringLiteral("locationUnits"), c.units);
        // The units are set on the item directly here, so the panel has to be told to refresh its
        // ranges and labels.
        panel->updateUnitsUI();
        EXPECT_EQ(slider(1)->maximum(), c.across);
        EXPECT_EQ(slider(2)->maximum(), c.across);
        EXPECT_EQ(slider(3)->maximum(), c.border);
        for (const qint64 tag : {-72, -73, -74})
            EXPECT_EQ(unitLabel(tag)->text(), QString::fromUtf8(c.label));
    }
    // The pixel spacings do not fit the relative sliders: the sliders stop at their ends, the item
    // keeps its values.
    EXPECT_EQ(slider(1)->value(), 75);
    EXPECT_EQ(item()->value(QStringLiteral("hSpace")), QVariant(qint64(288)));
    // The border shows the same as the spacing across: 32 lies beyond the slider's end of 25, yet
    // the item keeps it. Writing the shortened value back would lose the user's number on a mere
    // change of units.
    EXPECT_EQ(item()->value(QStringLiteral("bSpace")), QVariant(qint64(32)));
}

TEST_F(XLinePanelTest, aSliderWritesItsSpacing)
{
    open({{QStringLiteral("watermarkType_iOS"), qint64(13)}, {QStringLiteral("locationUnits"), qint64(1)}});
    // In pixels 500 lies within the range of 1152; with relative units the slider would stop at 75
    // and the check would fail.
    slider(2)->setValue(500);
    EXPECT_EQ(item()->value(QStringLiteral("vSpace")), QVariant(qint64(500)));
    EXPECT_TRUE(panel->documentEdited());
    // The change has to reach the editor's window as well as the panel, or closing could lose it
    // without a question.
    EXPECT_TRUE(editor->window()->isWindowModified());
}

// Saving drops keys that mean nothing for crossing lines, such as text, text colour, rotation and
// place, even when the opened item had them. The kind is written both to the header and to the
// item.
TEST_F(XLinePanelTest, theSavedDocumentHasTheKindInHeaderAndItemAndNoPlacement)
{
    open({{QStringLiteral("watermarkType_iOS"), qint64(13)},
          {QStringLiteral("locationUnits"), qint64(1)},
          {QStringLiteral("rotation"), qint64(30)},
          {QStringLiteral("scale"), qint64(25)},
          {QStringLiteral("location"), qint64(4)},
          {QStringLiteral("string_UTF8TEXT"), QStringLiteral("gone")},
          {QStringLiteral("foregroundColorRGBA"), QStringLiteral("RGBA:1,0,0,1")},
          {QStringLiteral("opacity"), 0.6},
          {QStringLiteral("CGBlendMode"), qint64(1003)}});
    // The reader returns each value as a pair of type and value, so the integer 13 and a real 13.0
    // can be told apart.
    const qz::test::PlistlibView saved = qz::test::readWithPlistlib(save());
    EXPECT_EQ(saved.header.value(QStringLiteral("watermarkType_iOS")), (QJsonArray{QStringLiteral("int"), 13}));
    EXPECT_EQ(saved.item.value(QStringLiteral("watermarkType_iOS")), (QJsonArray{QStringLiteral("int"), 13}));
    for (const char *gone : {"rotation", "scale", "location", "string_UTF8TEXT", "foregroundColorRGBA"})
        EXPECT_FALSE(saved.item.contains(QString::fromUtf8(gone))) << gone;
    // The line keys, the units and keys of no other kind stay.
    for (const char *kept : {"hSpace", "vSpace", "bSpace", "lineWidth", "XLineTemplate", "PlusLineTemplate",
                             "lineColorStartRGBA", "lineColorEndRGBA", "locationUnits", "opacity", "CGBlendMode"})
        EXPECT_TRUE(saved.item.contains(QString::fromUtf8(kept))) << kept;
    // The width was not given, so this is the default, saved as a real number.
    EXPECT_EQ(saved.item.value(QStringLiteral("lineWidth")), (QJsonArray{QStringLiteral("float"), 4.0}));
}

// The twin shares defaults and slider ranges with the other panel but saves the line width as the
// text 4.0. A reader of its files has to expect a string there.
TEST_F(CropPanelTest, theCropTwinStoresTheLineWidthAsText)
{
    open({{QStringLiteral("watermarkType_iOS"), qint64(13)}, {QStringLiteral("locationUnits"), qint64(0)}});
    EXPECT_EQ(item()->value(QStringLiteral("hSpace")), QVariant(qint64(50)));
    EXPECT_EQ(slider(3)->maximum(), 25);
    const QVariantMap saved = save();
    const QString xml = QString::fromUtf8(qz::plist::toXml(saved));
    // Spaces and line breaks between the two elements are allowed, and the dot is escaped so that
    // it matches only a dot.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<key>lineWidth</key>\\s*<string>4\\.0</string>"))))
        << xml.toStdString();
    // Reads the same saved document a second time through an independent parser, which confirms
    // the type as well as the text.
    const qz::test::PlistlibView read = qz::test::readWithPlistlib(saved);
    EXPECT_EQ(read.item.value(QStringLiteral("lineWidth")), (QJsonArray{QStringLiteral("str"), QStringLiteral("4.0")}));
    EXPECT_EQ(read.header.value(QStringLiteral("watermarkType_iOS")), (QJsonArray{QStringLiteral("int"), 13}));
}
