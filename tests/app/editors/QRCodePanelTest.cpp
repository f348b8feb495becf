// The QR-code panel: the embedded PNG read back by zbarimg, its size, the white knocked out when
// the renderer draws it on grey, the levels, the live preview, failures keeping the last good
// picture, the scale default, the kind change and the clean-up.

#include "app/editors/EditedWatermark.h"
#include "app/editors/ViewTag.h"
#include "app/editors/ovkQRCodeWatermarkViewCtrl.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "platform/filters/QRCodeGenerator.h"
#include "tests/app/editors/HostedPanelTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

using namespace qz;

using qz::editors::findByTag;
using qz::editors::ovkQRCodeWatermarkViewCtrl;
using qz::filters::QRCodeGenerator;

namespace {

// The é takes two bytes in UTF-8, so these 27 characters make 28 bytes. Comparing the decoded code
// with toUtf8() therefore catches text that was encoded one byte per character.
const QString kAddress = QStringLiteral("https://example.org/a b?c=\u00E9");

// A QR item drawn at its own size in the centre, without a background box.
QVariantMap qrItem(const QString &text, qint64 level)
{
    // The last five entries, from textFontName to authorTag_iOS, do not serve the QR code. They
    // are there so that the clean-up test can see them go when the document is saved.
    return {{QStringLiteral("watermarkType_iOS"), qint64(6)},
            {QStringLiteral("string_UTF8TEXT"), text},
            {QStringLiteral("QRCodeError"), level},
            {QStringLiteral("location"), qint64(4)},
            {QStringLiteral("locationUnits"), qint64(1)},
            {QStringLiteral("scaleType"), qint64(0)},
            {QStringLiteral("scale"), qint64(0)},
            {QStringLiteral("opacity"), 1.0},
            {QStringLiteral("backgroundColorRGBA"), QStringLiteral("RGBA:1.000000,1.000000,1.000000,0.000000")},
            {QStringLiteral("textFontName"), QStringLiteral("Arial")},
            {QStringLiteral("textFontSize"), qint64(32)},
            {QStringLiteral("outlineColorRGBA"), QStringLiteral("RGBA:0,0,0,1")},
            {QStringLiteral("outlineThickness"), 2.0},
            {QStringLiteral("authorTag_iOS"), QStringLiteral("gone")}};
}

// The PNG bytes of a document's "imbedded" pair under "QRCODE"; empty when there is none.
QByteArray embeddedPng(const QVariantMap &document)
{
    // A missing key gives an invalid value, whose toList() is empty, so the size check also covers
    // a document that has never had a picture embedded.
    const QVariantList pair = document.value(QStringLiteral("imbedded")).toList();
    if (pair.size() != 2 || pair.at(0).toString() != QStringLiteral("QRCODE"))
        return {};
    return pair.at(1).toByteArray();
}

class QRCodePanelTest : public qz::test::HostedPanelFixture<ovkQRCodeWatermarkViewCtrl>
{
protected:
    // Reads the panel's document without going through save(), so a test can tell what an update
    // embedded by itself from what saving writes.
    QVariantMap document() { return panel->currentWMK4()->panelDocument(); }
};

} // namespace

TEST_F(QRCodePanelTest, theEmbeddedPngReadsBackAsTheTextsUtf8Bytes)
{
    // Level 2 has to come out as the letter Q, both in the item's QRCodeMode and in the symbol
    // generated below for comparison.
    open(qrItem(kAddress, 2));
    panel->UpdateQRCodeSettings(panel);
    const QVariantMap saved = save();
    const QVariantMap item = qz::test::firstItemOf(saved);
    EXPECT_EQ(item.value(QStringLiteral("QRCodeMode")), QVariant(QStringLiteral("Q")));
    EXPECT_EQ(item.value(QStringLiteral("knockOutWhite")), QVariant(true));

    const QByteArray png = embeddedPng(saved);
    ASSERT_FALSE(png.isEmpty());
    // An independent reader decodes the PNG, so the check does not depend on the generator
    // agreeing with itself.
    EXPECT_EQ(qz::test::readBarcodeWithZbar(png), kAddress.toUtf8());

    // Two pixels a module, quiet zone included.
    const QImage picture = QImage::fromData(png, "PNG");
    const auto symbol = QRCodeGenerator::generate(kAddress.toUtf8(), QLatin1Char('Q'));
    ASSERT_TRUE(symbol);
    // The quiet zone counts on both sides, hence twice kQuietZone. A symbol of 29 modules with a
    // zone of 4 gives 2 * (29 + 8) = 74 pixels.
    EXPECT_EQ(picture.width(), 2 * (symbol->moduleCount + 2 * QRCodeGenerator::kQuietZone));
    EXPECT_EQ(picture.size(), QSize(picture.width(), picture.width()));
    EXPECT_EQ(item.value(QStringLiteral("graphicsWidth")).toLongLong(), picture.width());
    EXPECT_EQ(item.value(QStringLiteral("graphicsHeight")).toLongLong(), picture.height());
    // The PNG itself stays opaque. The white is removed at drawing time, which is why the item
    // must carry knockOutWhite and why the next test goes through the renderer.
    EXPECT_FALSE(picture.hasAlphaChannel());
}

TEST_F(QRCodePanelTest, drawnOnGreyTheWhiteModulesLeaveTheGrey)
{
    open(qrItem(kAddress, 2));
    panel->UpdateQRCodeSettings(panel);
    const QVariantMap saved = save();

    // The middle grey lies far from both black and white, so a module left white and a module
    // drawn dark can each be told from the background by brightness alone.
    QImage grey(300, 300, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    // Set before capture(), because the renderer is built from the captured settings and not from
    // the settings object itself.
    settings()->setWatermarkImages(true);
    DrawWatermark renderer(DrawWatermarkSettings::capture(*settings()));
    QImage drawn;
    // The result is taken from the drawn out-parameter, so the return value is dropped on purpose.
    // The null check that follows is what catches a failed rendering.
    static_cast<void>(renderer.copyPreviewImageForSrcImage(grey, {}, {}, QStringLiteral("grey"), saved, nullptr, 1, 1,
                                                           QStringLiteral("public.png"), &drawn, false, 0, 0, 0));
    ASSERT_FALSE(drawn.isNull());
    int dark = 0;
    int kept = 0;
    int light = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // The three ranges leave gaps: 40 to 117 and 139 to 150 count as nothing. Blended edge
            // pixels may fall there without failing the test.
            const int value = qGray(drawn.pixel(x, y));
            dark += value < 40;
            kept += value >= 118 && value <= 138;
            light += value > 150;
        }
    }
    const int side = qz::test::firstItemOf(saved).value(QStringLiteral("graphicsWidth")).toInt();
    // A fifth of the symbol's square is a cautious lower bound, as the quiet zone has no dark
    // modules. With a side of 74 that asks for more than 5476 / 5 = 1095 dark pixels.
    EXPECT_GT(dark, side * side / 5);
    EXPECT_EQ(light, 0);
    // Every pixel is a dark module or the grey (edges of modules may blend the two).
    EXPECT_GT(kept, drawn.width() * drawn.height() - side * side);
}

TEST_F(QRCodePanelTest, theLevelDecidesTheLetter)
{
    // The first four rows are the valid levels. 7 and -1 lie on either side of the range and must
    // both fall back to L.
    const struct {
        qint64 index;
        const char *letter;
    } cases[] = {{0, "L"}, {1, "M"}, {2, "Q"}, {3, "H"}, {7, "L"}, {-1, "L"}};
    open(qrItem(QStringLiteral("level"), 0));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        item()->setValue(QStringLiteral("QRCodeError"), c.index);
        // updateErrorSetting() both returns the letter and writes it to the item with
        // knockOutWhite, so the loop checks the return value and the stored values separately.
        EXPECT_EQ(panel->updateErrorSetting(), QLatin1Char(c.letter[0]));
        EXPECT_EQ(item()->value(QStringLiteral("QRCodeMode")), QVariant(QString::fromLatin1(c.letter)));
        EXPECT_EQ(item()->value(QStringLiteral("knockOutWhite")), QVariant(true));
    }
    EXPECT_TRUE(log->contains(QStringLiteral("QRCodeError 7 is no level")));
    // A higher level needs more modules for the same text.
    item()->setValue(QStringLiteral("string_UTF8TEXT"), QString(QStringLiteral("x").repeated(20)));
    // Twenty lowercase letters need byte mode. The smallest symbol that holds them is version 2 at
    // L, 2 * (25 + 8) = 66 pixels, and version 3 at H, 2 * (29 + 8) = 74.
    item()->setValue(QStringLiteral("QRCodeError"), qint64(0));
    panel->UpdateQRCodeSettings(panel);
    const qint64 low = item()->value(QStringLiteral("graphicsWidth")).toLongLong();
    item()->setValue(QStringLiteral("QRCodeError"), qint64(3));
    panel->UpdateQRCodeSettings(panel);
    EXPECT_GT(item()->value(QStringLiteral("graphicsWidth")).toLongLong(), low);
}

TEST_F(QRCodePanelTest, typingPreviewsWithoutEmbeddingAndEndingEmbeds)
{
    open(qrItem(QStringLiteral("first"), 1));
    panel->UpdateQRCodeSettings(panel);
    const QByteArray first = embeddedPng(document());
    ASSERT_FALSE(first.isEmpty());

    // With the old text selected, the first key replaces it. Otherwise the field would hold
    // "first" together with the typed letters, and the expected symbol size would no longer
    // follow.
    panel->qrText()->setFocus();
    panel->qrText()->selectAll();
    QTest::keyClicks(panel->qrText(), QStringLiteral("HELLO"));
    // Version 1 at M: 21 modules and the quiet zone, twice.
    EXPECT_EQ(panel->shownSymbol().width(), 2 * (21 + 8));
    // While typing goes on, only the preview and the graphics size follow the field. The item's
    // text and the embedded PNG still belong to "first", so the size runs ahead of the picture
    // until editing ends.
    EXPECT_EQ(item()->value(QStringLiteral("graphicsWidth")).toLongLong(), 58);
    EXPECT_EQ(item()->value(QStringLiteral("string_UTF8TEXT")), QVariant(QStringLiteral("first")));
    EXPECT_EQ(embeddedPng(document()), first);

    // Return ends the editing, which stores the text in the item and embeds the new picture in one
    // step.
    QTest::keyClick(panel->qrText(), Qt::Key_Return);
    EXPECT_EQ(item()->value(QStringLiteral("string_UTF8TEXT")), QVariant(QStringLiteral("HELLO")));
    EXPECT_EQ(qz::test::readBarcodeWithZbar(embeddedPng(document())), QByteArray("HELLO"));
    EXPECT_TRUE(editor->window()->isWindowModified());
}

TEST_F(QRCodePanelTest, aFailedRenderKeepsTheLastGoodPictureAndStillSaves)
{
    // The two rows fail at different points: an empty text gives nothing to encode, while 1300
    // bytes exceed the 1273 that version 40 holds at H. Each row has its own log text, so one
    // cannot pass on the other's message.
    const struct {
        const char *name;
        QString text;
        qint64 level;
        const char *logged;
    } cases[] = {
        {"an empty text", QStringLiteral(""), 0, "createQRCodeImage failed - stringData = nil"},
        {"more than version 40 holds", QString(QStringLiteral("x").repeated(1300)), 3,
         "UpdateQRCodeSettings failed: createQRCodeImage  Mode: H, String: xxx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(qrItem(QStringLiteral("good"), 1));
        panel->UpdateQRCodeSettings(panel);
        const QByteArray good = embeddedPng(document());
        ASSERT_FALSE(good.isEmpty());
        // The good render before this may have set the flag. Clearing it here means that the final
        // documentEdited() check can only be met by the failed render.
        panel->setDocumentEdited(false);
        // Beeps are counted from here, so the later comparison asks for exactly one beep from the
        // failed render, whatever came before in the loop.
        const int beeps = user->beeps();

        item()->setValuesForKeys({{QStringLiteral("string_UTF8TEXT"), c.text}, {QStringLiteral("QRCodeError"), c.level}});
        panel->UpdateQRCodeSettings(panel);
        EXPECT_EQ(embeddedPng(document()), good);
        EXPECT_TRUE(log->contains(QString::fromUtf8(c.logged)));
        EXPECT_EQ(user->beeps(), beeps + 1);
        EXPECT_TRUE(panel->documentEdited());
    }
}

TEST_F(QRCodePanelTest, anItemWithoutTextIsLeftAlone)
{
    // The key is removed altogether, which differs from the empty text of the previous test: a
    // missing text is left alone in silence, while an empty one beeps and marks the document
    // edited.
    QVariantMap values = qrItem(QString(), 2);
    values.remove(QStringLiteral("string_UTF8TEXT"));
    open(values);
    // Taken after open(), so values filled in by opening the item are not mistaken for changes
    // made by the update.
    const QVariantMap before = item()->values();
    panel->UpdateQRCodeSettings(panel);
    EXPECT_EQ(item()->values(), before);
    EXPECT_FALSE(panel->documentEdited());
    EXPECT_FALSE(editor->window()->isWindowModified());
    EXPECT_FALSE(document().contains(QStringLiteral("imbedded")));
    EXPECT_EQ(user->beeps(), 0);
}

TEST_F(QRCodePanelTest, aMissingOrZeroScaleGetsTheDefault)
{
    // Scale type 2 defaults to 5, type 1 and a missing type to 25. Type 0 with a scale of 0 is a
    // valid setting and stays. An invalid QVariant stands for a value that is not there.
    const struct {
        const char *name;
        QVariant scaleType;
        QVariant scale;
        QVariant expected;
    } cases[] = {
        {"height-relative, zero", qint64(2), qint64(0), qint64(5)},
        {"height-relative, none", qint64(2), QVariant(), qint64(5)},
        {"width-relative, none", qint64(1), QVariant(), qint64(25)},
        {"width-relative, zero", qint64(1), 0.0, qint64(25)},
        {"no type, no scale", QVariant(), QVariant(), qint64(25)},
        {"as drawn keeps zero", qint64(0), qint64(0), qint64(0)},
        {"a scale set stays", qint64(1), qint64(40), qint64(40)},
    };
    open(qrItem(QStringLiteral("scale"), 0));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are set in each round, because the rows share one item and would otherwise
        // inherit the previous row's scale.
        item()->setValuesForKeys({{QStringLiteral("scaleType"), c.scaleType}, {QStringLiteral("scale"), c.scale}});
        panel->saveSettings(nullptr);
        EXPECT_EQ(item()->value(QStringLiteral("scale")), c.expected);
    }
}

TEST_F(QRCodePanelTest, takingTheKindAddsColoursAndTurnsTheShadowOff)
{
    // No colours are given, and the shadow is on in both its forms, so the checks below see what
    // opening alone fills in and what it switches off.
    open({{QStringLiteral("watermarkType_iOS"), qint64(6)},
          {QStringLiteral("string_UTF8TEXT"), QStringLiteral("kind")},
          {QStringLiteral("dropshadow"), 3.0},
          {QStringLiteral("dropshadowText"), true}});
    EXPECT_EQ(panel->currentType(), 6);
    EXPECT_EQ(item()->value(QStringLiteral("dropshadowColorRGBA")),
              QVariant(QStringLiteral("RGBA:1.000000,1.000000,0.000000,0.300000")));
    EXPECT_EQ(item()->value(QStringLiteral("backgroundColorRGBA")),
              QVariant(QStringLiteral("RGBA:0.666667,0.666667,0.666667,0.300000")));
    EXPECT_EQ(item()->value(QStringLiteral("dropshadow")), QVariant(qint64(0)));
    EXPECT_EQ(item()->value(QStringLiteral("dropshadowText")), QVariant(false));

    // The same kind again changes no value; the units label follows the item.
    item()->setValue(QStringLiteral("dropshadow"), 2.0);
    item()->setValue(QStringLiteral("locationUnits"), qint64(1));
    panel->changeToType(6);
    EXPECT_EQ(item()->value(QStringLiteral("dropshadow")), QVariant(2.0));
    EXPECT_EQ(findByTag<QLabel>(panel->QRDetailsFrame(), -72)->text(), QStringLiteral("pixels"));
    item()->setValue(QStringLiteral("locationUnits"), qint64(0));
    panel->updateUnitsUI();
    EXPECT_EQ(findByTag<QLabel>(panel->QRDetailsFrame(), -72)->text(), QStringLiteral("%"));
}

TEST_F(QRCodePanelTest, theSavedDocumentCarriesTheKindTwiceAndNoTextStyle)
{
    open(qrItem(QStringLiteral("clean"), 1));
    panel->UpdateQRCodeSettings(panel);
    // The saved bytes are read by Python's plistlib, and the view gives each value as a pair of
    // type and value. The checks can thus tell an integer 6 from a real or a string.
    const qz::test::PlistlibView saved = qz::test::readWithPlistlib(save());
    EXPECT_EQ(saved.header.value(QStringLiteral("watermarkType_iOS")), (QJsonArray{QStringLiteral("int"), 6}));
    EXPECT_EQ(saved.item.value(QStringLiteral("watermarkType_iOS")), (QJsonArray{QStringLiteral("int"), 6}));
    for (const char *gone : {"textFontName", "textFontSize", "outlineColorRGBA", "outlineThickness", "authorTag_iOS"})
        EXPECT_FALSE(saved.item.contains(QString::fromUtf8(gone))) << gone;
    for (const char *kept : {"string_UTF8TEXT", "graphicsWidth", "graphicsHeight", "knockOutWhite", "QRCodeMode",
                             "location", "scale"})
        EXPECT_TRUE(saved.item.contains(QString::fromUtf8(kept))) << kept;
    EXPECT_EQ(saved.header.value(QStringLiteral("imbedded")).toArray().at(0), QStringLiteral("list"));
}
