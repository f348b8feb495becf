// The graphic panel in its editor: choosing a picture file (its stored path and size in points,
// read back by plistlib), kind changes, the default scale, the unit label, the white knock-out
// check and the clean-up before saving.

#include "tests/app/editors/ArtPanelTestSupport.h"

#include "app/editors/ArtWell.h"
#include "app/editors/ViewTag.h"
#include "app/editors/ovkGraphicWatermarkViewCtrl.h"
#include "platform/core/Paths.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ShownText.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QtEndian>

#include <cmath>

using namespace qz;

using namespace qz::test;
using qz::editors::ovkGraphicWatermarkViewCtrl;

namespace {

const QString kPath = QStringLiteral("graphicsPath");
const QString kWidth = QStringLiteral("graphicsWidth");
const QString kHeight = QStringLiteral("graphicsHeight");
const QString kKind = QStringLiteral("watermarkType_iOS");

// A panel whose picture sheet answers with a path the test sets.
class ScriptedGraphicPanel : public ovkGraphicWatermarkViewCtrl
{
public:
    // While this is unset the completion is not called, as if the user had cancelled the sheet.
    std::optional<QString> sheetAnswer;
    QString presetName;

protected:
    // Answers before it returns instead of opening a dialog, so a test can check the panel
    // straight after selectGraphicFile(). The name offered to the sheet is recorded even when
    // there is no answer.
    void chooseGraphicFile(const QString &name, std::function<void(const QString &)> completion) override
    {
        presetName = name;
        if (sheetAnswer)
            completion(*sheetAnswer);
    }
};

// The PNG file without its resolution chunk.
QByteArray withoutResolution(const QByteArray &png)
{
    // The first 8 bytes are the PNG signature, which stands before the chunks and has to be kept.
    QByteArray kept = png.left(8);
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so it takes 12
    // bytes more than its length says. The resolution chunk has 9 data bytes, which makes the
    // skipped stretch 21 bytes. Every chunk carries its own checksum, so the others stay valid
    // when one is left out whole.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const qsizetype chunk = 12 + qsizetype(length);
        if (png.mid(at + 4, 4) != "pHYs")
            kept += png.mid(at, chunk);
        at += chunk;
    }
    return kept;
}

// A picture of the size at the resolution (0: the file states none).
QString writePicture(const QString &path, QSize size, double dpi, bool alpha = false)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(200, 30, 30, 120) : QColor(200, 30, 30));
    if (dpi > 0) {
        // PNG stores dots per metre as a whole number: 72 dpi is 72 / 0.0254 = 2834.6, rounded to
        // 2835, and 144 dpi becomes 5669. Reading it back gives a value slightly off the nominal
        // one.
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    }
    const QByteArray png = imageFileBytes(image, "PNG");
    // A new QImage already has a default resolution, so skipping the setters is not enough for a
    // file that states none; the chunk is cut from the encoded bytes. A failed write is reported
    // but does not stop the calling test.
    EXPECT_TRUE(writeArt(path, dpi > 0 ? png : withoutResolution(png)));
    return path;
}

// With no items, at(0) yields an undefined value and the result is an empty object, so the checks
// on it fail without a crash.
QJsonObject firstItem(const QJsonObject &document)
{
    return document.value(QStringLiteral("WatermarkItems")).toArray().at(0).toObject();
}

// Kind 3 is the graphic kind; the tests below use 7 for the signature kind.
class GraphicPanel : public ArtPanelFixture<ScriptedGraphicPanel>
{
protected:
    qint64 kind() const override { return 3; }
};

// The expected width and height are in points, pixels * 72 / dpi: 300 x 120 pixels at 144 dpi give
// 150 x 60. A dpi of 0 asks writePicture() for a file without a resolution.
struct PictureCase : NamedCase
{
    QSize pixels;
    double dpi;
    qint64 startKind;
    double width;
    double height;
};

class GraphicPictureSize : public GraphicPanel, public ::testing::WithParamInterface<PictureCase>
{
};

// The second case differs from the first only in its start kind, which shows that choosing a
// picture is what turns a signature into a graphic.
const PictureCase kPictureCases[] = {
    {{"LogoAt72Dpi"}, {300, 120}, 72, 3, 300, 120},
    {{"ChosenForSignatureBecomesGraphic"}, {300, 120}, 72, 7, 300, 120},
    {{"At144DpiHalfTheSizeInPoints"}, {300, 120}, 144, 3, 150, 60},
    {{"NoResolutionCountsAs72"}, {300, 120}, 0, 3, 300, 120},
};

} // namespace

// Takes a picture through the whole path from the sheet's answer to the saved dictionary. The
// answer has to be set before selectGraphicFile(), because the scripted sheet replies during that
// call.
TEST_P(GraphicPictureSize, StoresTildePathSizeInPointsAndKindThree)
{
    const PictureCase &c = GetParam();
    const QString picture = writePicture(qz::paths::picturesDir() + QStringLiteral("/logo.png"), c.pixels, c.dpi);
    open(artDocument(QStringLiteral("Logo"), c.startKind));
    panel->sheetAnswer = picture;
    panel->selectGraphicFile();

    EXPECT_EQ(panel->presetName, QStringLiteral("Logo"));
    EXPECT_TRUE(editor->window()->isWindowModified());
    EXPECT_FALSE(panel->vectorImage()->image().isNull());
    EXPECT_EQ(panel->vectorImage()->toolTip(), picture);
    const QJsonObject item = firstItem(plistlibJson(panel->cleanedupWMKDictionary()));
    // The document stores the path relative to the home folder, while the tool tip above shows it
    // in full.
    EXPECT_EQ(item.value(kPath).toString(), QStringLiteral("~/Pictures/logo.png"));
    // The size must be stored as a real. A plain number here would not be an object with a "real"
    // member, so it would read as 0 and fail the check.
    EXPECT_DOUBLE_EQ(item.value(kWidth).toObject().value(QStringLiteral("real")).toDouble(), c.width);
    EXPECT_DOUBLE_EQ(item.value(kHeight).toObject().value(QStringLiteral("real")).toDouble(), c.height);
    EXPECT_EQ(item.value(kKind).toInt(), 3);
    EXPECT_TRUE(removeTestFolder(qz::paths::picturesDir()));
}

INSTANTIATE_TEST_SUITE_P(Pictures, GraphicPictureSize, ::testing::ValuesIn(kPictureCases), [](const auto &info) { return std::string(info.param.name); });

// Qt shows a tool tip that looks like rich text as formatted text, which would swallow the tags in
// this file name. The check therefore looks at the text as shown, not just at the property.
TEST_F(GraphicPanel, APictureNamedLikeMarkupIsItsToolTipAsItIs)
{
    // A logo saved from a download, named like markup.
    const QString picture = writePicture(qz::paths::picturesDir() + QStringLiteral("/<i>logo<img src=x width=200 height=80>.png"),
                                         {300, 120}, 72);
    open(artDocument(QStringLiteral("Logo"), 3));
    panel->sheetAnswer = picture;
    panel->selectGraphicFile();
    ASSERT_FALSE(panel->vectorImage()->image().isNull());
    EXPECT_EQ(shownToolTip(panel->vectorImage()), picture);
    EXPECT_TRUE(removeTestFolder(qz::paths::picturesDir()));
}

// Loading a picture sets the kind to graphic, so a change to signature is undone as long as the
// stored path can be loaded. The same call is made with the file and then without it, and only the
// second one ends at 7.
TEST_F(GraphicPanel, TurningToSignatureWithALoadablePictureEndsAsGraphic)
{
    const QString picture = writePicture(qz::paths::homeDir() + QStringLiteral("/art/sig.png"), {80, 40}, 72);
    // The path is stored with a tilde, so the panel has to expand it to find the file; the log
    // message further down names the expanded path.
    open(artDocument(QStringLiteral("Sig"), 3, {{kPath, QStringLiteral("~/art/sig.png")}}));
    EXPECT_FALSE(panel->vectorImage()->image().isNull()) << "the picture is loaded on the kind change";
    panel->changeToType(7);
    EXPECT_EQ(panel->currentType(), 3);
    EXPECT_EQ(item().value(kKind).toLongLong(), 3);

    // Without the file the kind stays and the well is emptied.
    ASSERT_TRUE(QFile::remove(picture));
    panel->changeToType(7);
    EXPECT_EQ(panel->currentType(), 7);
    EXPECT_TRUE(panel->vectorImage()->image().isNull());
    EXPECT_TRUE(log->contains(QStringLiteral("Failed to load image ") + picture));
    EXPECT_TRUE(removeTestFolder(qz::paths::homeDir() + QStringLiteral("/art")));
}

// The document starts with a shadow of 3 and a text, so that the reset to 0 and the removal of the
// text can be seen. Opening it is enough to trigger this preparation; changeToType() is not called
// until the unsupported kind at the end.
TEST_F(GraphicPanel, AKindChangePreparesTheItem)
{
    open(artDocument(QStringLiteral("Plain"), 3, {{QStringLiteral("string_UTF8TEXT"), QStringLiteral("old text")},
                                                  {QStringLiteral("dropshadow"), 3}}));
    EXPECT_EQ(item().value(QStringLiteral("dropshadow")).toLongLong(), 0);
    EXPECT_EQ(item().value(QStringLiteral("dropshadowText")), QVariant(false));
    EXPECT_FALSE(item().contains(QStringLiteral("string_UTF8TEXT")));
    EXPECT_EQ(item().value(QStringLiteral("dropshadowColorRGBA")).toString(),
              QStringLiteral("RGBA:1.000000,1.000000,0.000000,1.000000"));
    EXPECT_EQ(item().value(QStringLiteral("backgroundColorRGBA")).toString(),
              QStringLiteral("RGBA:0.666667,0.666667,0.666667,0.300000"));

    panel->changeToType(9);
    EXPECT_TRUE(log->contains(QStringLiteral("Graphic Editor debug - tag 9 not supported")));
}

// The name ends in .png although the content is plain text, so the refusal has to come from
// reading the file and not from its extension.
TEST_F(GraphicPanel, AFileThatIsNoPictureLeavesTheItemAlone)
{
    const QString notPicture = qz::paths::homeDir() + QStringLiteral("/notes/readme.png");
    ASSERT_TRUE(writeArt(notPicture, QByteArrayLiteral("not a picture")));
    open(artDocument(QStringLiteral("Plain"), 3));
    // The snapshot is taken after opening, because opening itself prepares the item. Comparing the
    // whole map then catches a change to any key, not just to the path and size.
    const QVariantMap before = item().values();
    EXPECT_FALSE(panel->loadCurrentGraphic(notPicture));
    EXPECT_EQ(item().values(), before);
    EXPECT_TRUE(panel->vectorImage()->image().isNull());
    EXPECT_FALSE(editor->window()->isWindowModified());
    EXPECT_TRUE(log->contains(QStringLiteral("Failed to load image ") + notPicture));
    EXPECT_TRUE(removeTestFolder(qz::paths::homeDir() + QStringLiteral("/notes")));
}

// The values are added to the item before it is opened, and expected is the scale after saving.
struct ScaleCase : NamedCase
{
    QVariantMap values;
    QVariant expected;
};

class GraphicDefaultScale : public GraphicPanel, public ::testing::WithParamInterface<ScaleCase>
{
};

// Defined ahead of kScaleCases, which copies them while the file's constants are initialised in
// order of definition.
const QString kScaleType = QStringLiteral("scaleType");
const QString kScale = QStringLiteral("scale");

// A scale of 0 counts as missing for scale type 2 and becomes 5, but stays 0 for type 0. An absent
// scale becomes 25 for types 0 and 1, and a scale already set, such as 40, is kept.
const ScaleCase kScaleCases[] = {
    {{"HeightWithZeroGivesFive"}, {{kScaleType, 2}, {kScale, 0}}, qint64(5)},
    {{"WidthWithoutScaleGivesTwentyFive"}, {{kScaleType, 1}}, qint64(25)},
    {{"NoneWithZeroStaysZero"}, {{kScaleType, 0}, {kScale, 0}}, 0},
    {{"NoneWithoutScaleGivesTwentyFive"}, {{kScaleType, 0}}, qint64(25)},
    {{"SetScaleIsKept"}, {{kScaleType, 2}, {kScale, 40}}, 40},
};

TEST_P(GraphicDefaultScale, SavingFillsAMissingScale)
{
    open(artDocument(QStringLiteral("Scaled"), 3, GetParam().values));
    panel->saveSettings(nullptr);
    // Both sides are compared as whole numbers, so this does not tell an integer 5 from a real
    // 5.0.
    EXPECT_EQ(item().value(QStringLiteral("scale")).toLongLong(), GetParam().expected.toLongLong());
    EXPECT_TRUE(editor->window()->isWindowModified()) << "the editor was told";
}

INSTANTIATE_TEST_SUITE_P(Scales, GraphicDefaultScale, ::testing::ValuesIn(kScaleCases), [](const auto &info) { return std::string(info.param.name); });

// Location unit 1 reads as pixels and 0 as percent. Both labels are looked up by tag, and the test
// stops if either is absent, since the checks dereference them.
TEST_F(GraphicPanel, TheUnitLabelFollowsTheLocationUnits)
{
    auto *unit = qz::editors::findByTag<QLabel>(panel->vectorOptions(), ovkGraphicWatermarkViewCtrl::TagUnitLabel);
    auto *caption = qz::editors::findByTag<QLabel>(panel->selectOptions(), ovkGraphicWatermarkViewCtrl::TagSelectLabel);
    ASSERT_TRUE(unit && caption);
    open(artDocument(QStringLiteral("Units"), 3, {{QStringLiteral("locationUnits"), 1}}));
    EXPECT_EQ(unit->text(), QStringLiteral("pixels"));
    EXPECT_EQ(caption->text(), QStringLiteral("Select Image:"));
    item().setValue(QStringLiteral("locationUnits"), 0);
    // The item is changed directly here, so the label is refreshed by an explicit call before it
    // is read.
    panel->updateUnitsUI();
    EXPECT_EQ(unit->text(), QStringLiteral("%"));
}

// The two pictures have the same size and differ in whether they carry an alpha channel. The
// opaque one goes first: beeps and log lines add up over the test, so a failure from the other
// picture would spoil the checks for none.
TEST_F(GraphicPanel, KnockOutOfAPictureWithAlphaLogsAndBeeps)
{
    const QString folder = qz::paths::homeDir() + QStringLiteral("/knock");
    const QString alpha = writePicture(folder + QStringLiteral("/alpha.png"), {40, 40}, 72, true);
    const QString opaque = writePicture(folder + QStringLiteral("/opaque.png"), {40, 40}, 72, false);
    const QString message = QStringLiteral("knockOutWhite failed on %1\nImage has an alpha component or masking color "
                                           "associated with it.\nUse Preview to convert via exporting image without alpha.");

    open(artDocument(QStringLiteral("Opaque"), 3, {{kPath, opaque}}));
    panel->knockOutSwitch()->click();
    EXPECT_EQ(item().value(QStringLiteral("knockOutWhite")), QVariant(true));
    EXPECT_EQ(user->beeps(), 0);
    EXPECT_FALSE(log->contains(QStringLiteral("knockOutWhite failed")));

    open(artDocument(QStringLiteral("Alpha"), 3, {{kPath, alpha}}));
    // Opening the second document must bring the switch back to off; otherwise the click below
    // would turn it off instead of on.
    EXPECT_FALSE(panel->knockOutSwitch()->isChecked());
    panel->knockOutSwitch()->click();
    EXPECT_EQ(user->beeps(), 1);
    EXPECT_TRUE(log->contains(message.arg(alpha)));
    EXPECT_TRUE(panel->knockOutSwitch()->isChecked()) << "the switch stays as set";
    EXPECT_TRUE(removeTestFolder(folder));
}

// The keys to be dropped are put in beforehand, and Shared and ReadOnly start as true, so that
// each removal and each reset to false is a real change. The picture path has to survive the same
// cleaning.
TEST_F(GraphicPanel, CleaningAGraphicKeepsItsPathAndDropsVectorArtTextAndSharing)
{
    QVariantMap document = artDocument(QStringLiteral("Clean"), 3,
                                       {{kPath, QStringLiteral("~/Pictures/logo.png")},
                                        {QStringLiteral("embedded-vector-art"), QByteArray("art")},
                                        {QStringLiteral("textFontName"), QStringLiteral("Helvetica")},
                                        {QStringLiteral("textArcRadius_iOS"), 20.0},
                                        {QStringLiteral("authorTag_iOS"), QStringLiteral("me")}});
    document.insert(QStringLiteral("Shared"), true);
    document.insert(QStringLiteral("ReadOnly"), true);
    open(document);
    const QJsonObject cleaned = plistlibJson(panel->cleanedupWMKDictionary());
    EXPECT_EQ(cleaned.value(QStringLiteral("Shared")), QJsonValue(false));
    EXPECT_EQ(cleaned.value(QStringLiteral("ReadOnly")), QJsonValue(false));
    EXPECT_EQ(cleaned.value(QStringLiteral("Enabled")), QJsonValue(true));
    const QJsonObject item = firstItem(cleaned);
    EXPECT_EQ(item.value(kPath).toString(), QStringLiteral("~/Pictures/logo.png"));
    for (const char *gone : {"embedded-vector-art", "textFontName", "textArcRadius_iOS", "authorTag_iOS"})
        EXPECT_FALSE(item.contains(QLatin1String(gone))) << gone;
    EXPECT_EQ(item.value(kKind).toInt(), 3);
}
