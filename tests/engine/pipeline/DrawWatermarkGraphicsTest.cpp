/*
 * Follows a watermark item from its map of values to the pixels it leaves: the graphic is found in
 * a file, in the cache or in data embedded in the document, the renderer's fields are set, and the
 * item is drawn into a small bitmap. Most tests prepare an item and then read the renderer's
 * public fields or look at the bitmap. A renderer keeps its fields and its cache between items, so
 * several tests put two items through the same one to show what must be reset and what must stay.
 * The last tests cover the rename pattern, the settings copy and the shared renderer.
 */
#include "RendererTestSupport.h"

#include "engine/drawing/GraphicDraw.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Paths.h"
#include "tests/engine/drawing/vector/BsvgWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qz;

using namespace renderertest;

namespace {

const QColor kRed(255, 0, 0);

// Samples the middle pixel, (50, 50) in a 100 x 100 bitmap. The bitmap holds premultiplied
// colours, so they are converted back before the comparison. Alpha is kept, so a half-transparent
// red does not equal kRed.
QColor centreColour(const qz::CgContext &bitmap)
{
    return QColor::fromRgba(qUnpremultiply(bitmap.pixelAt(bitmap.width() / 2, bitmap.height() / 2)));
}

TEST(GraphicCache, AGraphicReadOnceStillDrawsAfterItsFileIsDeleted)
{
    DrawWatermark renderer;
    const QString path = writeGraphic(QStringLiteral("cached.png"), square(20, kRed));
    const QImage first = renderer.preloadGraphicsWithCache(path);
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(QFile::remove(path));

    // Equal cache keys mean that both images share the same pixel data, so the second call did not
    // decode anything anew.
    EXPECT_EQ(renderer.preloadGraphicsWithCache(path).cacheKey(), first.cacheKey());
    auto bitmap = drawn(renderer, graphicItem(path), 100, 100);
    EXPECT_EQ(centreColour(*bitmap), kRed);
    EXPECT_EQ(renderer.watermarkGraphicWidth, 20u);
}

// A null image from a failed read must not be remembered, or a graphic that turns up later would
// stay missing as long as the renderer lives.
TEST(GraphicCache, AFailedReadIsTriedAgainNextTime)
{
    DrawWatermark renderer;
    const QString path = qz::test::homePath() + QStringLiteral("/later.png");
    // An earlier run may have left the file in the home folder, and then the first read would
    // succeed.
    QFile::remove(path);
    {
        qz::test::LogCapture log;
        EXPECT_TRUE(renderer.preloadGraphicsWithCache(path).isNull());
        EXPECT_TRUE(log.contains(QStringLiteral("Error: WatermarkPictureFile %1 missing or not readable..").arg(path)));
    }
    writeGraphic(QStringLiteral("later.png"), square(4, kRed));
    EXPECT_FALSE(renderer.preloadGraphicsWithCache(path).isNull());
}

TEST(GraphicCache, AnEmptyPathGivesNoImage)
{
    DrawWatermark renderer;
    qz::test::LogCapture log;
    EXPECT_TRUE(renderer.preloadGraphicsWithCache(QString()).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("Error: WatermarkPictureFile not set yet...")));
}

// The content decides, not the name: plain text with a .png ending, a folder and loose bytes each
// give a null image.
TEST(GraphicCache, DataThatIsNoImageAndFoldersAreNotGraphics)
{
    DrawWatermark renderer;
    const QString text = qz::test::homePath() + QStringLiteral("/not-an-image.png");
    ASSERT_TRUE(qz::test::writeFile(text, QByteArray("plain text, not a picture")));
    EXPECT_TRUE(renderer.preloadGraphicsWithCache(text).isNull());
    EXPECT_TRUE(renderer.preloadGraphicsWithCache(qz::test::homePath()).isNull());
    EXPECT_TRUE(renderer.copyProloadGraphicsImbedded(QByteArray("garbage")).isNull());
}

TEST(GraphicCache, AStoredHomePathIsReadFromThisMachinesFolder)
{
    QDir().mkpath(qz::paths::picturesDir());
    // The item names the file with "~", while the file is written under the pictures folder of
    // this machine. The width of 10 shows that the two paths met.
    const QString local = qz::paths::picturesDir() + QStringLiteral("/logo-home.png");
    ASSERT_TRUE(qz::test::writeFile(local, qz::test::imageFileBytes(square(10, kRed), "PNG")));
    DrawWatermark renderer;
    EXPECT_TRUE(prepare(renderer, graphicItem(QStringLiteral("~/Pictures/logo-home.png"))));
    EXPECT_EQ(renderer.watermarkGraphic.width(), 10);
}

TEST(GraphicPaths, AResourceOfAnotherApplicationCopyIsFoundInThisInstallation)
{
    // Without this file the repair would have nothing to find, and the checks below would fail for
    // a reason outside the code they test.
    ASSERT_TRUE(QFileInfo::exists(wmkResourcePaths::resourcesFolder() + QStringLiteral("/SamplePreview.JPG")));
    const QString old = QStringLiteral("/Applications/Quazel Pro 3.app/Contents/Resources/SamplePreview.JPG");
    // The part of the path before the resource folder is exchanged and the file name stays, so the
    // old path ends up as SamplePreview.JPG in this installation's resources.
    EXPECT_EQ(DrawWatermark::repairApplicationsPath(old),
              wmkResourcePaths::resourcesFolder() + QStringLiteral("/SamplePreview.JPG"));
    DrawWatermark renderer;
    EXPECT_TRUE(prepare(renderer, graphicItem(old)));
    EXPECT_FALSE(renderer.watermarkGraphic.isNull());
}

// Covers both ways a repair can fail. The first path has no resource part to exchange, so
// preparation fails; the second has one, but no such file is installed, so the path comes back
// unchanged and the failure is logged.
TEST(GraphicPaths, AMissingApplicationsPathWithoutResourcesFails)
{
    const QString path = QStringLiteral("/Applications/Some Folder/logo.png");
    DrawWatermark renderer;
    qz::test::LogCapture log;
    EXPECT_FALSE(prepare(renderer, graphicItem(path)));
    EXPECT_TRUE(log.contains(QStringLiteral("missing in Applications, path %1").arg(path)));
    const QString inBundle = QStringLiteral("/Applications/Old.app/Contents/Resources/no-such-file.png");
    EXPECT_EQ(DrawWatermark::repairApplicationsPath(inBundle), inBundle);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to find file in app bundle: %1").arg(inBundle)));
}

// Puts a history file in place before each test and removes it afterwards, and records alerts and
// beeps in place of a real user.
class MissingGraphic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(QFileInfo(wkmLogging::logFileName()).path());
        // The first line is known text, so a test can tell whether a later entry was added after
        // it or replaced it.
        ASSERT_TRUE(qz::test::writeFile(wkmLogging::logFileName(), QByteArray("log on\n")));
    }
    void TearDown() override { QFile::remove(wkmLogging::logFileName()); }
    qz::test::ScriptedInteraction user;
};

TEST_F(MissingGraphic, PreparationAnswersNoAndTheAlertShowsOnceWithPathAndName)
{
    DrawWatermark renderer;
    renderer.logfile = wkmLogging::logFileName();
    const QString path = qz::test::homePath() + QStringLiteral("/gone/logo.png");
    // Preparation only answers no. The alert comes from the call below, and the count of one shows
    // that preparation raised none of its own.
    EXPECT_FALSE(prepare(renderer, graphicItem(path)));
    renderer.missingGraphicAlert(path, QStringLiteral("Studio Mark"));

    ASSERT_EQ(user.alerts().size(), 1);
    const qz::ui::AlertRequest &alert = user.alerts().first();
    EXPECT_EQ(alert.style, qz::ui::AlertStyle::Critical);
    EXPECT_EQ(alert.message, QStringLiteral("Graphics missing from watermark!"));
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")});
    // The path is split for the reader: logo.png is given as the name and the folder ending in
    // /gone as the location. Only the start is compared, which leaves the list of solutions free
    // to change.
    EXPECT_TRUE(alert.informativeText.startsWith(QStringLiteral("Watermark named: Studio Mark\n\nGraphic named:\n\tlogo.png\n\n"
                                                                "Graphic missing at location:\n\t%1\n\nSolutions:")
                                                     .arg(qz::test::homePath() + QStringLiteral("/gone"))))
        << qPrintable(alert.informativeText);
    EXPECT_EQ(user.beeps(), 1);
    const QString history = QString::fromUtf8(qz::test::readFile(wkmLogging::logFileName()));
    EXPECT_TRUE(history.startsWith(QStringLiteral("log on\nWatermark named: Studio Mark")));
    EXPECT_TRUE(history.contains(QStringLiteral("Graphic missing at location:")));
}

TEST_F(MissingGraphic, TheGraphicFailureIsLoggedUnderTheDrawingBit)
{
    qz::setDebugLevel(qz::DebugDrawing);
    DrawWatermark renderer;
    qz::test::LogCapture log;
    EXPECT_FALSE(prepare(renderer, graphicItem(qz::test::homePath() + QStringLiteral("/none.png"))));
    // The debug level is global, so it is set back before the last check. The check above is an
    // EXPECT, which carries on after a failure, so this line is still reached.
    qz::setDebugLevel(0);
    EXPECT_TRUE(log.contains(QStringLiteral("Graphics failed to load: '")));
}

// ---- Embedded graphics ------------------------------------------------------------------------

QByteArray pngBytes(const QImage &image)
{
    return qz::test::imageFileBytes(image, "PNG");
}

// The document key that holds the list, and whether the graphic in it is packed or plain PNG data.
struct EmbeddedCase : qz::test::NamedCase {
    const char *key;
    bool compressed;
};

class EmbeddedGraphic : public ::testing::TestWithParam<EmbeddedCase>
{
};

TEST_P(EmbeddedGraphic, IsDrawnWhenTheFileIsGone)
{
    const QByteArray png = pngBytes(square(20, kRed));
    const QByteArray data = GetParam().compressed ? qz::test::dpizBlock(png) : png;
    const QString missing = qz::test::homePath() + QStringLiteral("/deleted-long-ago.png");
    QVariantMap document;
    // The list holds a path followed by its data, and the path is the same one the item names.
    document.insert(QString::fromLatin1(GetParam().key), QVariantList{missing, data});
    const QVariantMap it = graphicItem(missing);

    DrawWatermark renderer;
    // The kind is set by hand because the embedded graphic is loaded before the item is prepared,
    // and a text kind would take none.
    renderer.wmkIOStype = 3;
    renderer.checkAndLoadImbeddedZIP(document, it);
    ASSERT_FALSE(renderer.watermarkGraphic.isNull());
    // The file is gone, so this succeeds only if the graphic loaded just before is kept and used.
    EXPECT_TRUE(renderer.preloadSelectedWatermarkItem(it));
    auto bitmap = qz::CgContext::createBitmap(100, 100);
    draw(renderer, *bitmap, it);
    EXPECT_EQ(centreColour(*bitmap), kRed);
}

INSTANTIATE_TEST_SUITE_P(Lists, EmbeddedGraphic,
                         ::testing::Values(EmbeddedCase{"Compressed", "imbedded_zip", true},
                                           EmbeddedCase{"Plain", "imbedded", false},
                                           EmbeddedCase{"OlderName", "imbedded0", false}));

// The graphics are 5 and 7 pixels wide, so the width tells which one was picked. The unknown
// identifier "C" must also clear the graphic that "B" left behind.
TEST(EmbeddedGraphicStore, TheItemsIdentifierPicksItsGraphic)
{
    QVariantMap document;
    document.insert(QStringLiteral("GraphicsStoreDict"),
                    QVariantMap{{QStringLiteral("A"), pngBytes(square(5, Qt::blue))},
                                {QStringLiteral("B"), pngBytes(square(7, kRed))}});
    DrawWatermark renderer;
    renderer.wmkIOStype = 6;
    renderer.checkAndLoadImbeddedZIP(document, item({{"GraphicsStoreUID", QStringLiteral("B")}}));
    EXPECT_EQ(renderer.watermarkGraphic.width(), 7);
    renderer.checkAndLoadImbeddedZIP(document, item({{"GraphicsStoreUID", QStringLiteral("C")}}));
    EXPECT_TRUE(renderer.watermarkGraphic.isNull());
}

TEST(EmbeddedGraphicStore, ABlockThatDoesNotInflateGivesNoGraphic)
{
    QVariantMap document;
    QByteArray broken = qz::test::dpizBlock(pngBytes(square(5, kRed)));
    // Cutting off the last 8 bytes leaves a block that starts well but ends too early.
    broken.truncate(broken.size() - 8);
    document.insert(QStringLiteral("imbedded_zip"), QVariantList{QStringLiteral("/x.png"), broken});
    DrawWatermark renderer;
    renderer.wmkIOStype = 3;
    // A graphic is already set, so the null image afterwards shows that a failed load clears it
    // and does not leave the old one to be drawn.
    renderer.watermarkGraphic = square(3, kRed);
    renderer.checkAndLoadImbeddedZIP(document, graphicItem(QStringLiteral("/x.png")));
    EXPECT_TRUE(renderer.watermarkGraphic.isNull());
    // Text kinds never take an embedded graphic.
    document.insert(QStringLiteral("imbedded_zip"),
                    QVariantList{QStringLiteral("/x.png"), qz::test::dpizBlock(pngBytes(square(5, kRed)))});
    renderer.wmkIOStype = 1;
    renderer.checkAndLoadImbeddedZIP(document, graphicItem(QStringLiteral("/x.png")));
    EXPECT_TRUE(renderer.watermarkGraphic.isNull());
}

// A missing embedded graphic does not stop the item: preparation answers yes, a message is logged
// and the bitmap stays empty. The red square drawn first would show up as ink if it were still
// held.
TEST(ImageItems, AQrCodeWithoutEmbeddedGraphicDrawsNothingOfTheItemBefore)
{
    DrawWatermark renderer;
    const QString path = writeGraphic(QStringLiteral("before.png"), square(30, kRed));
    auto bitmap = drawn(renderer, graphicItem(path), 100, 100);
    ASSERT_EQ(centreColour(*bitmap), kRed);

    qz::test::LogCapture log;
    QVariantMap qr = graphicItem(QString(), 6);
    qr.insert(QStringLiteral("string_UTF8TEXT"), QStringLiteral("https://example.org"));
    auto second = qz::CgContext::createBitmap(100, 100);
    ASSERT_TRUE(prepare(renderer, qr));
    draw(renderer, *second, qr);
    EXPECT_EQ(inkCount(*second), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Missing imbedded Graphics - OK needs added.")));
}

TEST(ImageItems, AGraphicLeftFromTheItemBeforeIsNotTakenAsTheNextItemsOwn)
{
    DrawWatermark renderer;
    const QString path = writeGraphic(QStringLiteral("left.png"), square(30, kRed));
    ASSERT_TRUE(prepare(renderer, graphicItem(path)));
    // A caller that does not clear the graphic between items.
    renderer.wmkIOStype = 7;
    // The red graphic is still held at this point. The item is accepted although it has no graphic
    // of its own, and the empty bitmap shows that the old one was dropped.
    EXPECT_TRUE(renderer.preloadSelectedWatermarkItem(graphicItem(QString(), 7)));
    auto bitmap = qz::CgContext::createBitmap(100, 100);
    draw(renderer, *bitmap, graphicItem(QString(), 7));
    EXPECT_EQ(inkCount(*bitmap), 0);
}

TEST(ImageItems, KnockOutWhiteHandsTheDrawerTheKeyedCopy)
{
    // A white 20 x 20 square with a blue core from 5 to 14 in both directions. Pixel (0, 0) is
    // white and must turn transparent, while (10, 10) lies in the core and must stay opaque.
    QImage logo = square(20, Qt::white);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            logo.setPixel(x, y, qRgb(0, 0, 200));
    const QString path = writeGraphic(QStringLiteral("keyed.png"), logo);
    QVariantMap it = graphicItem(path);
    it.insert(QStringLiteral("knockOutWhite"), true);
    DrawWatermark renderer;
    ASSERT_TRUE(prepare(renderer, it));
    EXPECT_EQ(qAlpha(renderer.watermarkGraphic.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(renderer.watermarkGraphic.pixel(10, 10)), 255);
    // The drawer holds its own graphic, so it is checked apart from the renderer's field; it must
    // have received the copy with the white removed.
    auto *drawer = dynamic_cast<GraphicDraw *>(renderer.bitmapGraphic());
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(qAlpha(drawer->watermarkGraphic().pixel(0, 0)), 0);
    // The cache keeps the file's own pixels.
    EXPECT_EQ(qAlpha(renderer.preloadGraphicsWithCache(path).pixel(0, 0)), 255);
}

TEST(ImageItems, AnItemWithoutKindThatNamesAGraphicIsDrawnAsAGraphic)
{
    DrawWatermark renderer;
    const QString path = writeGraphic(QStringLiteral("kindless.png"), square(20, kRed));
    QVariantMap it = graphicItem(path);
    // Without the kind, the graphic's path is the only hint left of how to draw the item.
    it.remove(QStringLiteral("watermarkType_iOS"));
    auto bitmap = drawn(renderer, it, 100, 100);
    EXPECT_EQ(centreColour(*bitmap), kRed);
}

TEST(ImageItems, AnItemWithNothingToDrawAnswersNo)
{
    DrawWatermark renderer;
    EXPECT_FALSE(prepare(renderer, item({{"watermarkType_iOS", 11}})));
}

// ---- Fields taken from the item -----------------------------------------------------------------

TEST(PreparedFields, DefaultsOfBlendModeAndScale)
{
    DrawWatermark renderer;
    // Names no blend mode, scale or effect, so the values below are the ones used when an item
    // leaves them out.
    ASSERT_TRUE(prepare(renderer, item({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("A")}})));
    EXPECT_EQ(renderer.blendMode, 1000);
    EXPECT_EQ(renderer.ScaleWithinPercentage, 0u);
    EXPECT_EQ(renderer.scaleType, 0);
    EXPECT_FALSE(renderer.scaleWithInUse);
    EXPECT_EQ(renderer.effect, 0u);

    // A scale without a scale type counts as type 1, and 50 percent becomes the factor 0.5. The
    // next item gives type 0 outright, which switches scaling off although the scale is still
    // there.
    ASSERT_TRUE(prepare(renderer, item({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("A")}, {"scale", 50}})));
    EXPECT_EQ(renderer.scaleType, 1);
    EXPECT_TRUE(renderer.scaleWithInUse);
    EXPECT_DOUBLE_EQ(renderer.fitByScale, 0.5);

    ASSERT_TRUE(prepare(renderer, item({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("A")}, {"scale", 50}, {"scaleType", 0}})));
    EXPECT_FALSE(renderer.scaleWithInUse);
}

struct BackgroundCase : qz::test::NamedCase {
    QVariantMap values;
    bool expected;
};

class UseBackground : public ::testing::TestWithParam<BackgroundCase>
{
};

// Each row holds only the values that matter to it; the kind and the text that make it a complete
// text item are added here.
TEST_P(UseBackground, FollowsBackgroundAlphaFrameAndTexturedEffects)
{
    QVariantMap it = GetParam().values;
    it.insert(QStringLiteral("watermarkType_iOS"), 1);
    it.insert(QStringLiteral("string_UTF8TEXT"), QStringLiteral("A"));
    DrawWatermark renderer;
    ASSERT_TRUE(prepare(renderer, it));
    EXPECT_EQ(renderer.useBackground, GetParam().expected);
}

// The rows sit on the edges of the rule. A background counts only if its alpha is above zero, a
// frame is enough by itself, and effects 7 and 20 need a background while their neighbours 6 and
// 21 do not.
INSTANTIATE_TEST_SUITE_P(
    Items, UseBackground,
    ::testing::Values(BackgroundCase{"Nothing", QVariantMap(), false},
                      BackgroundCase{"ClearBackground", item({{"backgroundColorRGBA", colorText(QColor(0, 0, 0, 0))}}), false},
                      BackgroundCase{"Background", item({{"backgroundColorRGBA", colorText(QColor(0, 0, 0, 128))}}), true},
                      BackgroundCase{"Frame", item({{"frameThickness", 2.0}}), true},
                      BackgroundCase{"Effect6", item({{"effect", 6}}), false},
                      BackgroundCase{"Effect7", item({{"effect", 7}}), true},
                      BackgroundCase{"Effect20", item({{"effect", 20}}), true},
                      BackgroundCase{"Effect21", item({{"effect", 21}}), false}));

// For a text item the kind outweighs the path. The empty cache shows that the graphic was not even
// read, beyond not being used.
TEST(PreparedFields, ATextItemThatAlsoNamesAGraphicDoesNotLoadIt)
{
    DrawWatermark renderer;
    const QString path = writeGraphic(QStringLiteral("unused.png"), square(8, kRed));
    QVariantMap it = graphicItem(path, 1);
    it.insert(QStringLiteral("string_UTF8TEXT"), QStringLiteral("Hello"));
    ASSERT_TRUE(prepare(renderer, it));
    EXPECT_TRUE(renderer.watermarkGraphic.isNull());
    EXPECT_TRUE(renderer.graphicCache.isEmpty());
    ASSERT_TRUE(renderer.attributedString);
}

// The first item sets blend mode 1014 and effect 4. The second names neither, so both must fall
// back to 1000 and 0 and not carry over.
TEST(PreparedFields, BordersAndLinesUseTheirOwnBlendModeNotThePreviousItems)
{
    DrawWatermark renderer;
    ASSERT_TRUE(prepare(renderer, item({{"watermarkType_iOS", 1}, {"string_UTF8TEXT", QStringLiteral("A")},
                                         {"CGBlendMode", 1014}, {"effect", 4}})));
    ASSERT_EQ(renderer.blendMode, 1014);
    ASSERT_TRUE(prepare(renderer, item({{"watermarkType_iOS", 13}, {"opacity", 1.0}})));
    EXPECT_EQ(renderer.blendMode, 1000);
    EXPECT_EQ(renderer.effect, 0u);
    EXPECT_NE(renderer.xLine(), nullptr);
}

// Kind 4 is accepted with nothing to draw, unlike kind 11 above, which answers no in the same
// state.
TEST(PreparedFields, VectorArtWithoutDataIsReady)
{
    DrawWatermark renderer;
    EXPECT_TRUE(prepare(renderer, item({{"watermarkType_iOS", 4}})));
}

// ---- Rename pattern and settings copy ---------------------------------------------------------------

TEST(RunSettings, ThePatternIsTheStoredListOrNothing)
{
    DrawWatermarkSettings settings;
    settings.setValue(DrawWatermarkSettings::Key::renamePattern,
                      QStringList{QStringLiteral("Prefix"), QStringLiteral("Counter")});
    EXPECT_EQ(DrawWatermark::setupPatternLocals(settings), (QStringList{QStringLiteral("Prefix"), QStringLiteral("Counter")}));
    // QVariant would turn a plain string into a list of one by itself. The empty result shows that
    // the stored type is checked first, so "Prefix" alone is no pattern.
    settings.setValue(DrawWatermarkSettings::Key::renamePattern, QStringLiteral("Prefix"));
    EXPECT_TRUE(DrawWatermark::setupPatternLocals(settings).isEmpty());
    settings.setValue(DrawWatermarkSettings::Key::renamePattern, QVariant());
    EXPECT_TRUE(DrawWatermark::setupPatternLocals(settings).isEmpty());
}

TEST(RunSettings, ACopyDoesNotFollowLaterChanges)
{
    // This is the settings object shared by the whole process, so the values set last, JPEG and no
    // sepia, remain after the test.
    QuazelGBSettings *live = QuazelGBSettings::sharedInstance();
    live->setImageFormat(QStringLiteral("PNG"));
    live->setSepiaSave(true);
    const DrawWatermarkSettings copy = DrawWatermarkSettings::capture(*live);
    live->setSepiaSave(false);
    live->setImageFormat(QStringLiteral("JPEG"));
    EXPECT_TRUE(copy.sepiaSave());
    EXPECT_EQ(copy.imageFormat(), QStringLiteral("PNG"));
    // The type identifier follows from the copied format name, so it must still say PNG after the
    // live settings have moved to JPEG.
    EXPECT_EQ(copy.fileFormatUTType(), QStringLiteral("public.png"));
}

// Two null pointers would be equal as well, so the second check is needed to show that there is an
// object at all.
TEST(SharedRenderer, IsOneObjectForTheProcess)
{
    EXPECT_EQ(DrawWatermark::sharedDrawWatermark(), DrawWatermark::sharedDrawWatermark());
    EXPECT_NE(DrawWatermark::sharedDrawWatermark(), nullptr);
}

} // namespace
