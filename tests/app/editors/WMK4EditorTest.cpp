#include "EditorTestSupport.h"

#include "app/editors/EditorImage.h"
#include "app/editors/EditorSharedPanels.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace qz;

using qz::ObservableItem;
using qz::editors::EditorImage;
using qz::editors::WMK4Editor;
using qz::test::FakeMainWindow;
using qz::test::LogCapture;
using qz::test::RecordingPanel;
using qz::test::StandInEditor;

namespace {

const QString kItems = QStringLiteral("WatermarkItems");
const QString kText = QStringLiteral("string_UTF8TEXT");

// Builds a text item in opaque red unless told otherwise. The default matters: hasRedPixel looks
// for this colour to decide whether the text was drawn.
QVariantMap textItem(const QString &text, const QString &color = QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000"))
{
    return {{QStringLiteral("watermarkType_iOS"), 1},
            {kText, text},
            {QStringLiteral("foregroundColorRGBA"), color},
            {QStringLiteral("textFontName"), QStringLiteral("Helvetica-Bold")},
            {QStringLiteral("textFontSize"), 120.0},
            {QStringLiteral("opacity"), 1.0},
            {QStringLiteral("location"), 4}};
}

// One item each of three kinds. Only the text at index 0 is open to editing; the graphic and the
// border behind it are there to show that an editor leaves further items alone, with integers and
// fractions mixed so that a changed number type would show.
QVariantMap threeItemDocument()
{
    const QVariantMap graphic{{QStringLiteral("watermarkType_iOS"), 3},
                              {QStringLiteral("graphicsPath"), QStringLiteral("/nowhere/logo.png")},
                              {QStringLiteral("opacity"), 0.5},
                              {QStringLiteral("scale"), 20}};
    const QVariantMap border{{QStringLiteral("watermarkType_iOS"), 5},
                             {QStringLiteral("borderTypeInd"), 2},
                             {QStringLiteral("lineWidth"), 7.25}};
    return {{QStringLiteral("Name"), QStringLiteral("Three")},
            {QStringLiteral("ID"), QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301")},
            {kItems, QVariantList{textItem(QStringLiteral("first")), graphic, border}}};
}

// Items are compared as property list XML rather than as variants, because the XML writes integers
// and reals as different elements. A 2 that came back as 2.0 could pass a variant comparison but
// fails this one.
QByteArray itemXml(const QVariantMap &document, int index)
{
    return qz::plist::toXml(document.value(kItems).toList().value(index));
}

// The debug bits for the life of a test.
struct DebugBits {
    // The initialiser stores the old bits before the body overwrites them; in the other order the
    // destructor would restore the new value.
    explicit DebugBits(quint32 bits) : previous(qz::debugLevel()) { qz::setDebugLevel(bits); }
    // Runs on an early return from a failed ASSERT too, so the bits do not leak into the next
    // test.
    ~DebugBits() { qz::setDebugLevel(previous); }
    quint32 previous;
};

class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These three live in the shared settings and some tests change them, such as the colour
        // index and the watermark switch. Setting them here keeps a test independent of those run
        // before it.
        settings.setEditorColorIndex(0);
        settings.setWatermarkImages(true);
        settings.setResizingPictures(false);
        editor.awakeFromNib();
        editor.window()->resize(900, 600);
        editor.window()->show();
        // Pixels are grabbed and mouse events sent later, so the window has to be on screen first.
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.window()));
    }

    // Runs the event loop until the preview's picture has been decoded and drawn.
    void settle()
    {
        // Returns at once when nothing is loading and gives up after 30 seconds. A failed ASSERT
        // leaves only this helper: the test is marked as failed, but its body goes on after the
        // call.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !editor.isLoadingImage(); }, 30000));
    }

    // An edit of item 0 as the panel makes it, then its call back into the editor.
    void edit(const QString &key, const QVariant &value)
    {
        // The value is written straight into the item object, so the editor learns of it only
        // through the call that follows. Leaving that call out would change the document without a
        // render.
        panel->selectedWMKObject()->setValue(key, value);
        editor.WMK4UpdateSelectedObject();
        settle();
    }

    // Grabs the widget as painted, with the background around the picture, so a colour setting
    // shows up without a new render. The fixed format gives the pixel readers plain 8-bit
    // channels.
    QImage preview() { return editor.imageView()->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    QuazelGBSettings &settings = *QuazelGBSettings::sharedInstance();
    // Declared ahead of the editor because members are initialised in the order of declaration,
    // and the editor's initialiser reads this pointer.
    RecordingPanel *panel = new RecordingPanel;
    StandInEditor editor{panel};
};

// Gives the largest difference of the three colour channels and ignores alpha. For (3, 0, 120)
// against (0, 0, 128) the differences are 3, 0 and 8, so the result is 8.
int channelDistance(QRgb a, QColor b)
{
    return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
}

// Looks at every second pixel in both directions, which is enough for large letters but can miss a
// line one pixel wide. Both edges of the area are included, so it has to lie inside the image; an
// empty area gives false.
bool hasRedPixel(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            // The thresholds leave room for smoothing and scaling: (230, 40, 40) still counts as
            // red, while a grey such as (153, 153, 153) fails on its red channel already.
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                return true;
        }
    }
    return false;
}

} // namespace

// Ten write-backs in a row go into item 0. Items 1 and 2 have to come out with the same XML as
// they went in, so the editor must carry along items that the panel never sees.
TEST_F(EditorWindow, WriteBacksEditOnlyTheFirstItem)
{
    FakeMainWindow main({QStringLiteral("one")}, {QStringLiteral("gray60")});
    ASSERT_TRUE(main.ok());
    const QVariantMap original = threeItemDocument();
    // Puts the mark into a known state, so that the check after loading tells whether setup itself
    // touched it.
    editor.window()->setWindowModified(false);
    editor.setupWMK4ForEdit(original);
    editor.loadImage(main.paths.at(0));
    settle();
    // Qt shows its modified mark at the place of [*] in a title, so the placeholder has to follow
    // the document's name for the mark to appear.
    EXPECT_EQ(editor.window()->windowTitle(), QStringLiteral("Three[*]"));
    // Setting up a given document leaves the mark as it was.
    EXPECT_FALSE(editor.window()->isWindowModified());

    // Each round writes a different text, from edit 0 to edit 9, so none of them can be skipped as
    // unchanged. With the render for the loaded image that makes 1 + 10 = 11.
    for (int i = 0; i < 10; ++i)
        edit(kText, QStringLiteral("edit %1").arg(i));

    const QVariantMap edited = editor.currentSettings();
    EXPECT_EQ(edited.value(kItems).toList().value(0).toMap().value(kText).toString(), QStringLiteral("edit 9"));
    EXPECT_EQ(itemXml(edited, 1), itemXml(original, 1));
    EXPECT_EQ(itemXml(edited, 2), itemXml(original, 2));
    EXPECT_EQ(edited.value(kItems).toList().size(), 3);
    EXPECT_TRUE(editor.window()->isWindowModified());
    // One render for the image and one per effective change.
    EXPECT_EQ(editor.renders.size(), 11);
}

// The editor compares a digest of the document with the one of the last render and skips the work
// when they agree. Setting the same text again, or calling back with no edit at all, must cost no
// render.
TEST_F(EditorWindow, WriteBacksThatLeaveTheDocumentEqualRenderOnce)
{
    FakeMainWindow main({QStringLiteral("one")}, {QStringLiteral("gray60")});
    ASSERT_TRUE(main.ok());
    editor.setupWMK4ForEdit(threeItemDocument());
    editor.refreshSyncImage();
    settle();
    ASSERT_EQ(editor.renders.size(), 1);

    DebugBits bits(qz::DebugEditors);
    // The capture starts after the first render, so the counts below cover the three write-backs
    // alone.
    LogCapture log;
    edit(kText, QStringLiteral("changed"));
    edit(kText, QStringLiteral("changed"));
    editor.WMK4UpdateSelectedObject();
    // Of three write-backs only the first changes the text: 1 render before plus 1 now makes 2,
    // and the other two log that nothing changed. All three find the picture in the cache, as the
    // main window stayed on the same file.
    EXPECT_EQ(editor.renders.size(), 2);
    EXPECT_EQ(log.count(QStringLiteral("watermark not changed")), 2);
    EXPECT_EQ(log.count(QStringLiteral("using cached")), 3);
    // The cached digest has to belong to the document as it is now. A stale one would let a real
    // change pass as no change, or render the same document again.
    EXPECT_EQ(editor.cachedWMKHash(), WMK4Editor::documentDigest(editor.currentSettings()));
    EXPECT_EQ(editor.cachedWMKHash().size(), 40);
}

// The main window moves on without telling the editor. The write-back therefore has to ask for the
// current image itself, and path, file name and cached picture must change together, or the new
// picture would be drawn with the old name.
TEST_F(EditorWindow, EditingAfterTheMainWindowMovedRendersTheNewImageWithItsOwnName)
{
    FakeMainWindow main({QStringLiteral("first.shot"), QStringLiteral("second")},
                        {QStringLiteral("gray60"), QStringLiteral("navy")});
    ASSERT_TRUE(main.ok());
    editor.setupWMK4ForEdit(threeItemDocument());
    editor.refreshSyncImage();
    settle();
    ASSERT_EQ(editor.renders.size(), 1);
    // The name without its last extension only.
    EXPECT_EQ(editor.renders.last().fileName, QStringLiteral("first.shot"));

    // Only the index changes here; no refresh is called, so the next edit is the editor's first
    // chance to notice.
    main.index = 1;
    edit(kText, QStringLiteral("moved"));
    ASSERT_EQ(editor.renders.size(), 2);
    EXPECT_EQ(editor.renders.last().path, main.paths.at(1));
    EXPECT_EQ(editor.renders.last().fileName, QStringLiteral("second"));
    EXPECT_EQ(editor.cachedImagePath(), main.paths.at(1));
    // The preview shows the navy image now.
    EXPECT_LE(channelDistance(preview().pixel(editor.imageView()->boundsRectToFitImage().topLeft() + QPoint(3, 3)),
                              QColor(0, 0, 128)), 12);
}

// The text must stay readable on the picture and the area around the picture must take the chosen
// colour. The wide picture is used so that a band of background stays free above and below it.
TEST_F(EditorWindow, RedTextOnTheBackgroundOfEveryColourIndex)
{
    FakeMainWindow main({QStringLiteral("wide")}, {QStringLiteral("gray60")}, QSize(1200, 800));
    ASSERT_TRUE(main.ok());
    QVariantMap document = threeItemDocument();
    document.insert(kItems, QVariantList{textItem(QStringLiteral("RED"))});
    editor.setupWMK4ForEdit(document);
    editor.refreshSyncImage();
    settle();
    ASSERT_FALSE(editor.imageView()->image().isNull());
    // The view holds the render at the full size of the source; fitting it into the window happens
    // when it is painted.
    EXPECT_EQ(editor.imageView()->image().size(), QSize(1200, 800));

    const QRect fit = editor.imageView()->boundsRectToFitImage();
    // Index 6 is included although setEditorNextBGColor goes from 5 back to 0: a stored setting
    // can still hold it, and the preview has to paint the colour that backgroundColor gives for
    // it.
    for (quint64 index = 0; index <= 6; ++index) {
        SCOPED_TRACE(index);
        settings.setEditorColorIndex(index);
        // The grab repaints the view with the new setting, so no settle is needed between two
        // colours.
        const QImage shot = preview();
        EXPECT_TRUE(hasRedPixel(shot, fit));
        const QColor background = EditorImage::backgroundColor(index);
        // Four pixels outside the picture keeps the sample clear of its edge. The colour here is a
        // plain fill, so a difference of 1 per channel is all that is allowed.
        EXPECT_LE(channelDistance(shot.pixel(fit.center().x(), fit.top() - 4), background), 1);
        EXPECT_LE(channelDistance(shot.pixel(fit.center().x(), fit.bottom() + 4), background), 1);
        // Covers the band above the picture over its whole width. Red found there would mean that
        // the watermark is drawn outside the picture's area.
        EXPECT_FALSE(hasRedPixel(shot, QRect(0, 0, shot.width(), fit.top() - 1)));
    }
}

TEST_F(EditorWindow, NextBackgroundColourWrapsAfterFive)
{
    // The pair of 9 and 0 covers a stored value beyond the range: it goes to 0 like 5 does, and
    // not on to 10.
    const std::pair<quint64, quint64> steps[] = {{0, 1}, {2, 3}, {4, 5}, {5, 0}, {9, 0}};
    for (const auto &[from, to] : steps) {
        SCOPED_TRACE(from);
        settings.setEditorColorIndex(from);
        editor.setEditorNextBGColor();
        EXPECT_EQ(settings.editorColorIndex(), to);
    }
}

// Wheel movement to the side is added up until it makes a whole notch of 120 units, then moves one
// image. Real scroll bars are asked for the direction first, so that the preview and the rest of
// the desktop agree on which way is forward.
TEST_F(EditorWindow, HorizontalWheelNotchAndSwipesStepThroughTheInput)
{
    FakeMainWindow main({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                        {QStringLiteral("gray60"), QStringLiteral("navy"), QStringLiteral("olive")});
    ASSERT_TRUE(main.ok());
    editor.setupWMK4ForEdit(threeItemDocument());
    editor.refreshSyncImage();
    settle();
    // Sends a plain mouse wheel event: no pixel distance, no scroll phase, only the angle.
    // sendEvent delivers it before it returns, so the index can be checked straight after.
    auto wheel = [&](QPoint delta, bool inverted = false) {
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, inverted);
        QApplication::sendEvent(editor.imageView(), &event);
    };
    // The direction that moves a horizontal scroll bar toward its end, "natural" scrolling or not.
    for (const auto &[delta, inverted] : {std::pair{QPoint(-120, 0), false}, std::pair{QPoint(-120, 0), true}}) {
        // A new bar for each case starts at 50 again, so the first case cannot help the second to
        // pass.
        QScrollBar bar(Qt::Horizontal);
        bar.setRange(0, 100);
        bar.setValue(50);
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, inverted);
        QApplication::sendEvent(&bar, &event);
        EXPECT_GT(bar.value(), 50) << delta.x();
    }
    // Half a notch twice toward the end of a scroll bar: one step to the next image.
    wheel(QPoint(-60, 0));
    // Sixty units are half a notch, so nothing may move yet; the editor has to remember them, as
    // the second sixty completes the step.
    EXPECT_EQ(main.index, 0);
    wheel(QPoint(-60, 0));
    EXPECT_EQ(main.index, 1);
    EXPECT_EQ(editor.previewImagePath(), main.paths.at(1));
    // Scrolling with a vertical part is no swipe.
    wheel(QPoint(-120, 30));
    // Sent right after a mixed movement, this purely vertical notch shows that neither kind is
    // counted toward a step.
    wheel(QPoint(0, -120));
    EXPECT_EQ(main.index, 1);
    // Toward the start: the previous image, as the scroll bar goes, whatever the scrolling style.
    wheel(QPoint(120, 0), true);
    EXPECT_EQ(main.index, 0);
    wheel(QPoint(-120, 0), true);
    EXPECT_EQ(main.index, 1);

    LogCapture log;
    // A positive x goes forward, and its size does not matter: 1.5 is one step, from 1 to 2. The
    // later calls cover the rest: a vertical swipe leaves the index alone and a negative x goes
    // back.
    editor.swipeWithEvent(1.5, 0);
    settle();
    EXPECT_EQ(main.index, 2);
    EXPECT_TRUE(log.contains(QStringLiteral("WMK4Editor swipeWithEvent 1.50 x 0.00")));
    editor.swipeWithEvent(0, -2);
    settle();
    EXPECT_EQ(main.index, 2);
    editor.swipeWithEvent(-1, 0);
    settle();
    EXPECT_EQ(main.index, 1);
}

// Export runs the main window's job for the current image alone and then moves the preview on.
// After the last image it starts over at the first, and the beep tells the user that the list has
// wrapped.
TEST_F(EditorWindow, QuickExportOfTheLastImageRunsItBeepsAndShowsTheFirst)
{
    FakeMainWindow main({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                        {QStringLiteral("navy"), QStringLiteral("gray60"), QStringLiteral("olive")});
    ASSERT_TRUE(main.ok());
    // Has to exist before the export, since it counts the beeps in place of the real sound.
    qz::test::ScriptedInteraction user;
    main.index = 2;
    editor.setupWMK4ForEdit(QVariantMap{{kItems, QVariantList{textItem(QStringLiteral("export"))}}});
    editor.refreshSyncImage();
    settle();
    editor.ExportWatermarkedPicture();
    settle();
    // The range is counted from one with both ends included: index 2 gives 3 to 3, and index 0
    // further down gives 1 to 1.
    EXPECT_EQ(main.runs, (QList<std::pair<qint64, qint64>>{{3, 3}}));
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_EQ(editor.previewImagePath(), main.paths.at(0));
    // The preview path alone would not be enough: the cached source and the last render have to be
    // the first image too, or the next edit would draw on the picture that was just exported.
    EXPECT_EQ(editor.cachedImagePath(), main.paths.at(0));
    EXPECT_EQ(editor.renders.last().path, main.paths.at(0));

    // Exporting the first image moves on without a beep.
    editor.ExportWatermarkedPicture();
    settle();
    // The preview was left at the first image, so this export takes position 1. The count of beeps
    // stays at 1 because the list does not wrap here.
    EXPECT_EQ(main.runs.last(), std::make_pair(qint64(1), qint64(1)));
    EXPECT_EQ(user.beeps(), 1);
}

// Someone who edits a watermark wants to see it, so a write-back switches the setting on. Without
// that the preview would show the bare picture after each edit.
TEST_F(EditorWindow, WriteBackTurnsWatermarkingOn)
{
    FakeMainWindow main({QStringLiteral("one")}, {QStringLiteral("gray60")});
    ASSERT_TRUE(main.ok());
    editor.setupWMK4ForEdit(threeItemDocument());
    // Switched off after setup, so that only the write-back can have turned it on again.
    settings.setWatermarkImages(false);
    edit(kText, QStringLiteral("on"));
    EXPECT_TRUE(settings.watermarkImages());
    // And the preview was drawn with it on: the red text is there.
    EXPECT_TRUE(hasRedPixel(preview(), editor.imageView()->boundsRectToFitImage()));
}

// An item of kind 8 carries text that must stay out of the log, even with each debug bit set. The
// capture begins before setup, so lines written while the document is loaded are searched as well.
TEST_F(EditorWindow, HiddenTextNeverReachesTheLog)
{
    FakeMainWindow main({QStringLiteral("one")}, {QStringLiteral("gray60")});
    ASSERT_TRUE(main.ok());
    const QString secret = QStringLiteral("meet at the old mill");
    QVariantMap document = threeItemDocument();
    // The text is stored under two keys, and both have to be masked; hiding only one would still
    // print it through the other.
    const QVariantMap hidden{{QStringLiteral("watermarkType_iOS"), 8}, {kText, secret}, {QStringLiteral("string"), secret}};
    document.insert(kItems, QVariantList{hidden, textItem(QStringLiteral("visible"))});

    DebugBits bits(0xFFFFFFFF);
    LogCapture log;
    editor.setupWMK4ForEdit(document);
    editor.refreshSyncImage();
    settle();
    // Changes the opacity and not the text, as any write-back logs the items of the document, the
    // hidden one included.
    edit(QStringLiteral("opacity"), 0.7);
    // Makes sure that the line with the items was written. Without it the search below could pass
    // simply because nothing was logged.
    ASSERT_EQ(log.count(QStringLiteral("WMK4UpdateSelectedObject wtmObjItems")), 1);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("old mill"))) << line.toStdString();
    // The text shows as its length, the visible item as it is.
    const QString line = log.lines().filter(QStringLiteral("wtmObjItems")).value(0);
    // The text has 20 characters, so the line has to contain 20 where the words would have been.
    EXPECT_TRUE(line.contains(QString::number(secret.size())));
    EXPECT_TRUE(line.contains(QStringLiteral("visible")));
}

namespace {

// One stored item and what setup must make of it. The name comes first in the braces because it
// belongs to the base type.
struct CleanUpCase : qz::test::NamedCase {
    QVariantMap item;
    // The kind the panel is asked to change to, or -1 when the item gives no hint.
    qint64 kind;
    QVariantMap expectedValues;   // values that must be there afterwards
    QStringList absentKeys;       // keys that must be gone
};

} // namespace

TEST_F(EditorWindow, SetUpRepairsTheItemAndDecidesItsKind)
{
    const QString clearRed = QStringLiteral("RGBA:1.000000,0.000000,0.000000,0.000000");
    const QString red = QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000");
    const CleanUpCase cases[] = {
        {{"clear foreground made opaque"},
         {{QStringLiteral("watermarkType_iOS"), 12}, {QStringLiteral("foregroundColorRGBA"), clearRed}},
         12, {{QStringLiteral("foregroundColorRGBA"), red}}, {}},
        {{"no foreground stays without"},
         {{QStringLiteral("watermarkType_iOS"), 1}},
         1, {}, {QStringLiteral("foregroundColorRGBA"), QStringLiteral("foregroundColor")}},
        {{"half-clear colours kept"},
         {{QStringLiteral("watermarkType_iOS"), 1}, {QStringLiteral("dropshadowColorRGBA"), QStringLiteral("RGBA:0.000000,0.000000,0.000000,0.500000")}},
         1, {{QStringLiteral("dropshadowColorRGBA"), QStringLiteral("RGBA:0.000000,0.000000,0.000000,0.500000")}}, {}},
        {{"shadow distance copied, clear shadow colour made opaque"},
         {{QStringLiteral("watermarkType_iOS"), 2}, {QStringLiteral("dropshadow"), 4.5},
          {QStringLiteral("dropshadowColorRGBA"), QStringLiteral("RGBA:0.000000,0.000000,0.000000,0.000000")}},
         2, {{QStringLiteral("dropshadowText"), 4.5}, {QStringLiteral("dropshadowColorRGBA"), QStringLiteral("RGBA:0.000000,0.000000,0.000000,1.000000")}}, {}},
        {{"own shadow text kept"},
         {{QStringLiteral("watermarkType_iOS"), 1}, {QStringLiteral("dropshadow"), 4.5}, {QStringLiteral("dropshadowText"), 1.0}},
         1, {{QStringLiteral("dropshadowText"), 1.0}}, {}},
        {{"old text document"},
         {{kText, QStringLiteral("old")}, {QStringLiteral("string"), QByteArray("archived")}, {QStringLiteral("string_RTF"), QStringLiteral("{\\rtf1}")},
          {QStringLiteral("string_HTML"), QStringLiteral("<b>old</b>")}, {QStringLiteral("string_NNCoder"), QByteArray("x")},
          {QStringLiteral("graphicsPath"), QStringLiteral("/a.png")}},
         1, {{kText, QStringLiteral("old")}},
         {QStringLiteral("string"), QStringLiteral("string_RTF"), QStringLiteral("string_HTML"), QStringLiteral("string_NNCoder")}},
        {{"old graphic document"}, {{QStringLiteral("graphicsPath"), QStringLiteral("/a.png")}}, 3, {}, {}},
        {{"old document of neither"}, {{QStringLiteral("opacity"), 1.0}}, -1, {}, {}},
    };
    for (const CleanUpCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, as the list is compared as a whole at the end of the loop.
        panel->calls.clear();
        editor.setupWMK4ForEdit(QVariantMap{{QStringLiteral("Name"), QStringLiteral("Case")}, {kItems, QVariantList{c.item}}});
        EXPECT_EQ(panel->kind, c.kind);
        // Compares pointers, not contents: panel and editor must hold the same object, or edits in
        // the panel would never reach the document. It is an ASSERT because the next line uses the
        // object.
        ASSERT_EQ(panel->selectedWMKObject(), editor.editedWatermark()->item());
        const QVariantMap values = panel->selectedWMKObject()->values();
        for (auto it = c.expectedValues.cbegin(); it != c.expectedValues.cend(); ++it)
            EXPECT_TRUE(ObservableItem::sameValue(values.value(it.key()), it.value())) << it.key().toStdString();
        for (const QString &key : c.absentKeys)
            EXPECT_FALSE(values.contains(key)) << key.toStdString();
        // The document's item 0 is the panel's item.
        EXPECT_EQ(editor.currentSettings().value(kItems).toList().value(0).toMap(), values);
        // The order is part of the contract. The type is reset to -1 first, then item and document
        // are put in place, and the real kind comes last, when the panel can already read the
        // values it needs for its controls.
        EXPECT_EQ(panel->calls, (QStringList{QStringLiteral("setCurrentType -1"), QStringLiteral("setSelectedWMKObject"),
                                             QStringLiteral("setCurrentWMK4"), QStringLiteral("changeToType %1").arg(c.kind)}));
    }
}

// Passing no document asks the editor for a new one of its own kind. The named document is opened
// first, so that a title left over from it would be noticed.
TEST_F(EditorWindow, NewDocumentOfTheKindEmptiesTheTitleAndIsMarkedEdited)
{
    editor.setupWMK4ForEdit(threeItemDocument());
    EXPECT_FALSE(editor.window()->isWindowModified()) << "an opened document is marked by its first change";
    editor.setupWMK4ForEdit(std::nullopt);
    EXPECT_EQ(editor.window()->windowTitle(), QStringLiteral("[*]"));
    EXPECT_TRUE(editor.window()->isWindowModified()) << "a new document is unsaved";
    EXPECT_EQ(panel->kind, 12);
    EXPECT_EQ(panel->selectedWMKObject()->value(kText).toString(), QStringLiteral("sample text"));
}

// Uses the base class directly, without the fixture. It wires up panel and view like any editor
// but has no document to offer, so code called later has to cope with an item that is null.
TEST(EditorBaseTest, BaseEditorHasNoDocumentOfItsOwnAndWriteBackDoesNothing)
{
    auto *panel = new RecordingPanel;
    WMK4Editor editor(panel);
    LogCapture log;
    editor.awakeFromNib();
    EXPECT_TRUE(log.contains(QStringLiteral("sub-class should implement this")));
    EXPECT_FALSE(editor.hasCurrentSettings());
    EXPECT_EQ(panel->selectedWMKObject(), nullptr);
    EXPECT_EQ(panel->delegate, &editor);
    EXPECT_EQ(editor.imageView()->delegate(), &editor);
    editor.window()->setWindowModified(false);
    // With no item there is nothing to write back: the call must neither fail nor mark the window
    // as edited.
    editor.WMK4UpdateSelectedObject();
    EXPECT_FALSE(editor.window()->isWindowModified());
}

// Switching the background off sets only the alpha to 0 and keeps red, green and blue, so
// switching it on again can bring the same colour back. The flag is stored beside the colour.
TEST_F(EditorWindow, BackgroundSwitchSetsTheColourOpacityAndTheFlag)
{
    QVariantMap document = threeItemDocument();
    QVariantMap item = textItem(QStringLiteral("boxed"));
    item.insert(QStringLiteral("backgroundColorRGBA"), QStringLiteral("RGBA:0.200000,0.400000,0.600000,1.000000"));
    document.insert(kItems, QVariantList{item});
    editor.setupWMK4ForEdit(document);
    // Clears the mark, so that the later check is about the switch and not about the setup.
    editor.window()->setWindowModified(false);

    editor.backgroundOnOff(false);
    QVariantMap written = editor.currentSettings().value(kItems).toList().value(0).toMap();
    EXPECT_EQ(written.value(QStringLiteral("backgroundColorRGBA")).toString(), QStringLiteral("RGBA:0.200000,0.400000,0.600000,0.000000"));
    // The type is checked apart from the value, since toBool would also accept a number or a text
    // and the saved file would then differ.
    EXPECT_EQ(written.value(QStringLiteral("backgroundOnOff")).typeId(), QMetaType::Bool);
    EXPECT_FALSE(written.value(QStringLiteral("backgroundOnOff")).toBool());
    EXPECT_TRUE(editor.window()->isWindowModified());

    editor.backgroundOnOff(true);
    written = editor.currentSettings().value(kItems).toList().value(0).toMap();
    // The alpha goes back to 1 while 0.2, 0.4 and 0.6 are unchanged through both switches.
    EXPECT_EQ(written.value(QStringLiteral("backgroundColorRGBA")).toString(), QStringLiteral("RGBA:0.200000,0.400000,0.600000,1.000000"));
    EXPECT_TRUE(written.value(QStringLiteral("backgroundOnOff")).toBool());
}

// The reason over the preview; empty when it says none.
QString refusalOver(const EditorImage *view)
{
    // The search covers children at any depth. isHidden asks about the label itself, where
    // isVisible would also be false whenever a parent is not shown.
    for (const QLabel *label : view->findChildren<QLabel *>(QStringLiteral("pictureRefusal")))
        if (!label->isHidden())
            return label->text();
    return QString();
}

// A picture gone, or a file that is no picture: the preview says why in place of the picture
// before, which is another file's.
TEST_F(EditorWindow, MissingOrUndecodableImagesSayWhyInThePreview)
{
    FakeMainWindow main({QStringLiteral("one")}, {QStringLiteral("gray60")});
    ASSERT_TRUE(main.ok());
    editor.setupWMK4ForEdit(threeItemDocument());
    editor.refreshSyncImage();
    settle();
    // Kept to make sure that a picture was there before; otherwise an empty preview further down
    // would prove nothing.
    const QImage shown = editor.imageView()->image();
    ASSERT_FALSE(shown.isNull());

    LogCapture log;
    editor.loadImage(QStringLiteral("/nowhere/gone.jpg"));
    settle();
    EXPECT_TRUE(log.contains(QStringLiteral("image file missing: /nowhere/gone.jpg")));
    // The path moves to the missing file although nothing could be loaded, so the preview and its
    // message speak of the same file.
    EXPECT_EQ(editor.previewImagePath(), QStringLiteral("/nowhere/gone.jpg"));
    EXPECT_TRUE(editor.imageView()->image().isNull());
    EXPECT_EQ(refusalOver(editor.imageView()),
              QStringLiteral("cannot be read: No such file or directory"));

    // A file that is no picture: nothing decoded, nothing rendered, the same document not retried.
    const QString junk = QFileInfo(main.paths.at(0)).absolutePath() + QStringLiteral("/junk.jpg");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // The count is taken before both attempts and compared after them, so neither the first load
    // nor the repeated one may add a render.
    const qsizetype renders = editor.renders.size();
    editor.loadImage(junk);
    settle();
    editor.loadImage(junk);
    settle();
    EXPECT_EQ(editor.renders.size(), renders);
    // The source picture from before has to be dropped as well, or the next edit would draw the
    // watermark on a picture that is no longer selected.
    EXPECT_TRUE(editor.cachedSrcImage().isNull());
    EXPECT_TRUE(editor.imageView()->image().isNull());
    EXPECT_EQ(refusalOver(editor.imageView()), QStringLiteral("cannot be read: the data are no image this program reads"));
}

TEST_F(EditorWindow, SaveNamesStoresAndClosesInThatOrder)
{
    // Drops the calls recorded during the fixture's setup, so the list below holds those of the
    // save alone.
    panel->calls.clear();
    editor.saveWatermark();
    // The name has to be taken over first, because storing writes the document as it is at that
    // moment. The window closes after that.
    EXPECT_EQ(panel->calls, (QStringList{QStringLiteral("updateWMKName"), QStringLiteral("saveWatermarkNoClose")}));
    EXPECT_FALSE(editor.window()->isVisible());
}

TEST_F(EditorWindow, SideButtonsOfTheWindowStepThroughTheInput)
{
    FakeMainWindow main({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("gray60"), QStringLiteral("navy")});
    ASSERT_TRUE(main.ok());
    editor.setupWMK4ForEdit(threeItemDocument());
    QAbstractButton *right = editor.sideButton(EditorImage::kRightButtonTag);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(editor.sideButton(EditorImage::kLeftButtonTag), nullptr);
    // The mouse events go to the view and not to the button, so the button's centre is converted
    // to the view's coordinates.
    const QPoint onRight = editor.imageView()->mapFrom(right->parentWidget(), right->geometry().center());
    // Moving the pointer there makes the view show its right side. The click relies on that state,
    // which is why it is checked in between.
    QTest::mouseMove(editor.imageView(), onRight);
    ASSERT_TRUE(editor.imageView()->showRight());
    QTest::mouseClick(editor.imageView(), Qt::LeftButton, {}, onRight);
    EXPECT_EQ(main.index, 1);
    EXPECT_EQ(editor.previewImagePath(), main.paths.at(1));
}

// The font panel is shared by all editors and has no target of its own; a change goes to the
// editor whose window is active. The test therefore waits for the activation before it picks a
// font.
TEST_F(EditorWindow, SharedFontPanelReachesTheActiveEditor)
{
    editor.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
    ASSERT_EQ(WMK4Editor::activeEditor(), &editor);
    LogCapture log;
    // The unusual size of 31 identifies this font when it arrives at the panel, even if the family
    // is not installed.
    QFont font(QStringLiteral("DejaVu Serif"), 31);
    qz::editors::EditorSharedPanels::fontPanel()->setCurrentFont(font);
    ASSERT_FALSE(panel->fonts.isEmpty());
    EXPECT_EQ(panel->fonts.last().pointSize(), 31);
    EXPECT_TRUE(log.contains(QStringLiteral("app changeFont: font changed")));
    EXPECT_TRUE(qz::editors::EditorSharedPanels::colorPanel()->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(qz::editors::EditorSharedPanels::colorPanel()->currentColor(), QColor(Qt::white));
}

// Gestures are sent to the window rather than to the preview, so a swipe anywhere in the editor
// has to work. They end in the same swipeWithEvent as direct calls, which the log line shows.
TEST_F(EditorWindow, NativeSwipeGesturesStepThroughTheInput)
{
    FakeMainWindow main({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                        {QStringLiteral("gray60"), QStringLiteral("navy"), QStringLiteral("olive")});
    ASSERT_TRUE(main.ok());
    editor.setupWMK4ForEdit(threeItemDocument());
    auto swipe = [&](qreal angle, QPointF delta) {
        QNativeGestureEvent event(Qt::SwipeNativeGesture, QPointingDevice::primaryPointingDevice(), 3, QPointF(50, 50),
                                  QPointF(50, 50), QPointF(50, 50), angle, delta);
        QApplication::sendEvent(editor.window(), &event);
    };
    LogCapture log;
    // Here the delta of 2 to the right decides, and it reaches the log unchanged.
    swipe(0, QPointF(2, 0));
    settle();
    EXPECT_EQ(main.index, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("WMK4Editor swipeWithEvent 2.00 x 0.00")));
    // Without a delta the angle tells the direction: 180 is to the left.
    swipe(180, QPointF());
    settle();
    EXPECT_EQ(main.index, 0);
    // An upward swipe is no step.
    swipe(90, QPointF());
    settle();
    EXPECT_EQ(main.index, 0);
    EXPECT_EQ(editor.previewImagePath(), main.paths.at(0));
}

// Whichever file is opened, the editor remembers its path. If the content cannot be read, it goes
// on with a new document in place of the one before, so no values of the earlier file remain.
TEST_F(EditorWindow, PropertyListFileIsEditedAndAnUnreadableOneGivesANewDocument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Three.qzk4"));
    ASSERT_TRUE(qz::plist::writeXmlFile(path, threeItemDocument()));
    editor.setupWMK4Path(path);
    EXPECT_EQ(editor.wmkPath(), path);
    EXPECT_EQ(editor.currentSettings().value(QStringLiteral("Name")).toString(), QStringLiteral("Three"));
    // The border has been through a file here, so its 7.25 and its integers must survive both
    // writing and reading.
    EXPECT_EQ(itemXml(editor.currentSettings(), 2), itemXml(threeItemDocument(), 2));

    const QString junk = dir.filePath(QStringLiteral("junk.qzk4"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The list breaks off after a key, so it has to be rejected as a whole.
    file.write("<plist><dict><key>Name</key>");
    file.close();
    editor.setupWMK4Path(junk);
    EXPECT_EQ(editor.wmkPath(), junk);
    EXPECT_EQ(panel->kind, 12);
    // The name would still be Three if the document opened before had been kept.
    EXPECT_EQ(editor.currentSettings().value(QStringLiteral("Name")).toString(), QString());
}

// After a duplicate the panel has a header of its own but shares the item object with the editor.
// An edit to the item shows in both documents, while a change of the name stays in the panel's.
TEST_F(EditorWindow, PreviewFollowsEditsAfterThePanelGotADocumentOfItsOwn)
{
    FakeMainWindow main({QStringLiteral("one")}, {QStringLiteral("gray60")});
    ASSERT_TRUE(main.ok());
    editor.setupWMK4ForEdit(threeItemDocument());
    editor.refreshSyncImage();
    settle();
    // Panel and editor hold the same object, so what is done through this pointer below is what
    // the panel would do.
    qz::editors::EditedWatermark *watermark = panel->current;
    ASSERT_EQ(watermark, editor.editedWatermark());
    EXPECT_TRUE(watermark->sharesDocument());

    // The panel's Duplicate: a header of its own, the same item object.
    watermark->setPanelDocument(QVariantMap{{QStringLiteral("Name"), QStringLiteral("Copy")}, {kItems, QVariantList{QVariantMap()}}});
    EXPECT_FALSE(watermark->sharesDocument());
    // A header value belongs to the panel's document alone, so it must not cause a render. The
    // count further down is 2: one for the image and one for the edited text.
    watermark->setHeaderValue(QStringLiteral("Name"), QStringLiteral("Copy 2"));
    edit(kText, QStringLiteral("after duplicate"));

    EXPECT_EQ(editor.renders.size(), 2);
    EXPECT_EQ(watermark->panelDocument().value(QStringLiteral("Name")).toString(), QStringLiteral("Copy 2"));
    EXPECT_EQ(watermark->panelDocument().value(kItems).toList().value(0).toMap().value(kText).toString(),
              QStringLiteral("after duplicate"));
    // The editor's own document keeps its name and its further items, and carries the edit.
    EXPECT_EQ(editor.currentSettings().value(QStringLiteral("Name")).toString(), QStringLiteral("Three"));
    EXPECT_EQ(editor.currentSettings().value(kItems).toList().value(0).toMap().value(kText).toString(),
              QStringLiteral("after duplicate"));
    // The panel's copy was given a single item; the editor must not take that over and lose its
    // second and third.
    EXPECT_EQ(itemXml(editor.currentSettings(), 1), itemXml(threeItemDocument(), 1));
}

// A small script under the name of a character map takes the place of the real program and leaves
// a marker file when it runs. The search path is narrowed to its folder, so an installed program
// cannot be started by mistake.
TEST_F(EditorWindow, CharacterMapStartsWhenOneIsInstalled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString program = dir.filePath(QStringLiteral("gucharmap"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // touch is called by its full path, because the script inherits a search path in which it
    // would not be found.
    script.write(QStringLiteral("#!/bin/sh\n/usr/bin/touch '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(QDir(dir.path()).absolutePath()));
    editor.showCharacters();
    // Points to a folder that was never created, so the second call finds no program at all.
    qputenv("PATH", QFile::encodeName(QDir(dir.filePath(QStringLiteral("empty"))).absolutePath()));
    editor.showCharacters();   // none installed: nothing happens
    // Put back before the wait and before any check can fail, as the environment belongs to the
    // whole process.
    qputenv("PATH", path);
    // The program runs on its own after showCharacters has returned, so the marker appears later.
    // Waiting here also keeps the temporary folder from being removed under the running script.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 60000));
}
