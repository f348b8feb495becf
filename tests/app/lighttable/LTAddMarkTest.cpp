// The item defaults and the adding of items to the canvas: drops of files and texts and marks
// handed over directly.

#include "CanvasFixture.h"

#include "app/lighttable/LTWindowController.h"
#include "platform/text/AttributedString.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

using namespace qz;

namespace qz::lighttable::test {
namespace {

// QVariant's == converts between number types, so an unsigned 1 equals a real 1.0. Comparing the
// type names as well catches a default whose stored kind has changed.
QString expectedType(const QVariant &value)
{
    return QString::fromLatin1(value.metaType().name());
}

// ---- item defaults ----

TEST(LTItemDefaults, HoldTheTwentySettingsWithTheirStoredNumberKinds)
{
    const QString white = QStringLiteral("RGBA:1.000000,1.000000,1.000000,1.000000");
    const QString clear = QStringLiteral("RGBA:0.000000,0.000000,0.000000,0.000000");
    // The kinds are part of the expectation: rotation is an unsigned integer while the offsets are
    // reals, and scaleType is signed while effect is unsigned.
    const QVariantMap expected{
        {QStringLiteral("CGBlendMode"), quint64(1000)},     {QStringLiteral("effect"), quint64(1)},
        {QStringLiteral("outlineThickness"), 2.0},          {QStringLiteral("outlineColorRGBA"), white},
        {QStringLiteral("frameThickness"), 0.0},            {QStringLiteral("cornerRadius"), 5.0},
        {QStringLiteral("borderColorRGBA"), white},         {QStringLiteral("opacity"), 1.0},
        {QStringLiteral("backgroundColorRGBA"), clear},     {QStringLiteral("dropshadowRadius"), 0.0},
        {QStringLiteral("dropshadowDirection"), 135.0},     {QStringLiteral("dropshadow"), 0.0},
        {QStringLiteral("dropshadowColorRGBA"), white},     {QStringLiteral("rotation"), quint64(0)},
        {QStringLiteral("repeat"), false},                  {QStringLiteral("location"), quint64(1)},
        {QStringLiteral("offsetX"), 0.0},                   {QStringLiteral("offsetY"), 0.0},
        {QStringLiteral("scale"), 75.0},                    {QStringLiteral("scaleType"), qint64(1)}};
    const QVariantMap defaults = LTWindowController::settingsDefaults();
    // The loop below walks the expected keys and would miss an additional default, so the key
    // lists are compared first. QMap keeps its keys sorted, which makes the lists comparable.
    EXPECT_EQ(defaults.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant actual = defaults.value(it.key());
        EXPECT_EQ(actual, it.value()) << it.key().toStdString();
        EXPECT_EQ(expectedType(actual), expectedType(it.value())) << it.key().toStdString();
    }
}

TEST(LTItemDefaults, EveryCallAnswersAMapOfItsOwn)
{
    QVariantMap first = LTWindowController::settingsDefaults();
    // One value is changed and another removed, so a map shared between calls would show up in the
    // second answer either way.
    first.insert(QStringLiteral("opacity"), 0.25);
    first.remove(QStringLiteral("scale"));
    const QVariantMap second = LTWindowController::settingsDefaults();
    EXPECT_EQ(second.value(QStringLiteral("opacity")), QVariant(1.0));
    EXPECT_EQ(second.value(QStringLiteral("scale")), QVariant(75.0));
}

TEST_F(CanvasFixture, AnItemOfTheDefaultsAloneSitsTopCentreAtThreeQuartersOfTheWidth)
{
    const ItemRef item = add(LTWindowController::settingsDefaults());
    const QRectF image = canvas->makeImageViewRect();
    const QRectF frame = layerOf(item)->frame();
    // The default scale of 75 is a percentage of the image's width; half a unit is allowed for
    // rounding.
    EXPECT_NEAR(frame.width(), 0.75 * image.width(), 0.5);
    EXPECT_NEAR(frame.center().x(), image.center().x(), 0.5);
    // y counts up: the top of the image is its largest y.
    EXPECT_NEAR(frame.bottom(), image.bottom(), 0.5);
}

// ---- marks ----

class AddMark : public CanvasFixture
{
protected:
    // The files are put in the test's home folder, which lets the tests check that a stored path
    // is shortened to ~.
    QString home(const QString &name) const { return QDir(qz::test::homePath()).filePath(name); }

    QVariantMap valuesAt(qsizetype index) const { return controller.arrangedObjects().at(index)->values(); }
    // An item without a text yields an empty string here, so a test for a missing text has to look
    // for the key itself.
    qz::AttributedString textAt(qsizetype index) const
    {
        return valuesAt(index).value(QStringLiteral("string")).value<qz::AttributedString>();
    }
    // Reads the font of the first character. -1 stands for no font at all, which cannot be
    // mistaken for a real size in a comparison.
    double fontSizeAt(qsizetype index) const
    {
        const std::optional<qz::TextFont> font = textAt(index).attributesAt(0).font;
        return font ? font->pointSize : -1;
    }

    // Sends the enter event before the drop, in the order of a real drag. Copy and move are both
    // offered, and the canvas has to choose copy, which leaves the source where it is.
    void drop(const QMimeData &data, QPointF at)
    {
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &dropped);
        EXPECT_TRUE(dropped.isAccepted());
    }
};

TEST_F(AddMark, DroppedTextFileAndHomePictureBecomeATextAndAGraphicItem)
{
    // The capital suffix shows that the file type is recognised whatever its case.
    ASSERT_TRUE(qz::test::writeFile(home(QStringLiteral("Notes.TXT")), "Meeting notes\n"));
    QImage picture(144, 72, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // 144 dots per inch: 72 x 36 points.
    picture.setDotsPerMeterX(qRound(144 / 0.0254));
    // PNG stores whole dots per metre: 144 / 0.0254 is 5669.29 and becomes 5669, slightly under
    // 144 per inch. The width then comes to about 72.004 points, yet the item is expected to hold
    // the whole number 72.
    picture.setDotsPerMeterY(qRound(144 / 0.0254));
    ASSERT_TRUE(picture.save(home(QStringLiteral("Logo.png"))));
    // An item is already there, so the dropped ones must follow it, at 1 and 2, in the order of
    // their addresses.
    add({{QStringLiteral("string"), QStringLiteral("first")}});

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(home(QStringLiteral("Notes.TXT"))), QUrl::fromLocalFile(home(QStringLiteral("Logo.png")))});
    drop(data, QPointF(40, 30));

    ASSERT_EQ(controller.count(), 3);
    EXPECT_EQ(textAt(1).string(), QStringLiteral("Meeting notes\n"));
    const QVariantMap graphic = valuesAt(2);
    EXPECT_EQ(graphic.value(QStringLiteral("graphicsPath")).toString(), QStringLiteral("~/Logo.png"));
    EXPECT_EQ(graphic.value(QStringLiteral("graphicsWidth")), QVariant(quint64(72)));
    EXPECT_EQ(graphic.value(QStringLiteral("graphicsHeight")), QVariant(quint64(36)));
    EXPECT_FALSE(graphic.contains(QStringLiteral("string")));
    // Both took the item defaults.
    for (qsizetype i : {1, 2})
        EXPECT_EQ(valuesAt(i).value(QStringLiteral("scale")), QVariant(75.0)) << i;
    EXPECT_TRUE(canvas->isWindowModified()) << "a drop is an edit";
}

TEST_F(AddMark, APlainTextKeeps32PointsWhenItFitsAndGets20WhenItDoesNot)
{
    const QString shortText = QStringLiteral("Short");
    const QString longText = QStringLiteral("A line of text much wider than the canvas it is dropped on, at any size");
    for (const QString &text : {shortText, longText}) {
        QMimeData data;
        data.setText(text);
        drop(data, QPointF(1, 1));
    }
    ASSERT_EQ(controller.count(), 2);
    EXPECT_EQ(textAt(0).string(), shortText);
    EXPECT_EQ(fontSizeAt(0), 32);
    // The size is reduced in one step, from 32 to 20, and not further until the text fits.
    EXPECT_EQ(fontSizeAt(1), 20) << "the 20-point text stays although it is still too wide";
    // Black text with the defaults' shadow.
    const qz::TextAttributes attributes = textAt(1).attributesAt(0);
    ASSERT_TRUE(attributes.foregroundColor.has_value());
    EXPECT_EQ(attributes.foregroundColor->toQColor(), QColor(Qt::black));
    // A shadow is present even though its offset is zero, as the defaults have no shadow distance.
    ASSERT_TRUE(attributes.shadow.has_value());
    EXPECT_EQ(attributes.shadow->offset, QSizeF(0, 0));
}

TEST_F(AddMark, AStyledTextKeepsItsOwnLookAndTwoMarksComeInTheirOrder)
{
    qz::TextAttributes look;
    // 48 is neither of the two sizes given to plain text, so a size put on a styled text would be
    // noticed.
    look.font = qz::TextFont{QStringLiteral("Helvetica-Bold"), 48};
    look.foregroundColor = qz::RgbaColor::rgb(0.2, 0.4, 0.6, 1);
    const qz::AttributedString styled(QStringLiteral("Styled"), look);
    add({{QStringLiteral("string"), QStringLiteral("existing")}});

    // The marks are handed over without a drop, with settings that hold nothing but the opacity.
    canvas->addMark({styled, QStringLiteral("plain")}, QVariantMap{{QStringLiteral("opacity"), 0.5}});

    ASSERT_EQ(controller.count(), 3);
    // The whole attributed string is compared, so the font and the colour have to survive along
    // with the characters.
    EXPECT_EQ(textAt(1), styled);
    EXPECT_EQ(textAt(2).string(), QStringLiteral("plain"));
    EXPECT_EQ(valuesAt(2).value(QStringLiteral("opacity")), QVariant(0.5));
}

TEST_F(AddMark, UnreadableFilesStillBecomeItems)
{
    const QString broken = home(QStringLiteral("broken.png"));
    // The name says picture but the content does not, so the failure comes when the file is
    // decoded and not when its type is chosen.
    ASSERT_TRUE(qz::test::writeFile(broken, "not a picture"));
    const QString missingText = home(QStringLiteral("missing.rtf"));
    // The capture has to exist before the marks are added, or the message would be missed.
    qz::test::LogCapture log;

    canvas->addMark({QUrl::fromLocalFile(broken), QUrl::fromLocalFile(missingText)}, LTWindowController::settingsDefaults());

    ASSERT_EQ(controller.count(), 2);
    // A picture that cannot be read gets a size of 10 x 10, so its item still has an area.
    EXPECT_EQ(valuesAt(0).value(QStringLiteral("graphicsWidth")), QVariant(quint64(10)));
    EXPECT_EQ(valuesAt(0).value(QStringLiteral("graphicsHeight")), QVariant(quint64(10)));
    EXPECT_TRUE(log.contains(QStringLiteral("failed to load image '%1'").arg(broken)));
    // The missing file leaves the key out altogether instead of storing an empty text.
    EXPECT_FALSE(valuesAt(1).contains(QStringLiteral("string")));
    EXPECT_EQ(valuesAt(1).value(QStringLiteral("scale")), QVariant(75.0)) << "the settings only";
}

TEST_F(AddMark, WhereTheDropLandsDoesNotMatter)
{
    // The two points lie far apart and the text is the same, so equal frames mean that the place
    // comes from the item's settings.
    for (const QPointF at : {QPointF(5, 5), QPointF(700, 500)}) {
        QMimeData data;
        data.setText(QStringLiteral("Same place"));
        drop(data, at);
    }
    ASSERT_EQ(controller.count(), 2);
    const QList<ItemRef> items = controller.arrangedObjects();
    EXPECT_EQ(layerOf(items.at(0))->frame(), layerOf(items.at(1))->frame());
}

TEST_F(AddMark, OnlyFilesOfPicturesAndTextsAreTakenFromADrop)
{
    const QString pdf = home(QStringLiteral("paper.pdf"));
    ASSERT_TRUE(qz::test::writeFile(pdf, "%PDF-1.4\n"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(pdf)});
    // The file exists and can be read; it is left out because of its kind.
    EXPECT_TRUE(LTView::readMarks(files).isEmpty());

    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\fonttbl\\f0 Helvetica;}\\f0\\fs40 Rich}");
    // Reading the marks needs no canvas, so the rich text is tested without a drop.
    const LTMarks marks = LTView::readMarks(rtf);
    ASSERT_EQ(marks.size(), 1);
    // get_if() gives null when the mark holds another kind, so a wrong kind ends in a failed
    // assertion instead of an exception.
    const auto *text = std::get_if<qz::AttributedString>(&marks.first());
    ASSERT_NE(text, nullptr);
    // The font table and the control words must not end up in the text.
    EXPECT_EQ(text->string(), QStringLiteral("Rich"));
}

} // namespace
} // namespace qz::lighttable::test
