// The border panel with its border-art browser over a fixture tree in the support folder: the
// listing by "border1.xml" (XML or binary) or by the folder, set thumbnails against ImageMagick's
// rotations, the choices of a set, a bitmap frame and the solid frame with what saving keeps, and
// the clicks that must change nothing.

#include "tests/app/editors/ArtPanelTestSupport.h"

#include "app/editors/ViewTag.h"
#include "app/editors/WMK4Border.h"
#include "app/editors/ovkBorderWatermarkViewCtrl.h"
#include "engine/drawing/vector/VectorImage.h"
#include "platform/graphics/CgContext.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/ShownText.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace qz;

using namespace qz::test;
using qz::editors::kParentFolderEntry;
using qz::editors::ovkBorderWatermarkViewCtrl;
using qz::editors::WMK4Border;

namespace {

// The name holds a bullet and an ellipsis, so writing the file, listing it and finding its entry
// also cover names outside ASCII. Choosing it gives borderTypeInd 0, where Frame.png, a PNG of the
// same size, gives 1.
const QString kSolid = QStringLiteral("\u2022 solid\u2026.png");
// The tests expect 3 here after choosing a set, 1 after a bitmap frame and 0 after the solid
// frame.
const QString kTypeInd = QStringLiteral("borderTypeInd");
const QString kGraphic = QStringLiteral("borderGraphic");
// This key sits on the document, not on the item: a list of two, a kind name such as "BitMapFrame"
// and the file's bytes.
const QString kImbedded = QStringLiteral("imbedded");

// Builds a set in the form in which the listing returns it. Maps compare by value, so the same
// call serves to write an entry, to find it and to check what was stored on the item; both the
// name and the scheme must match.
QVariantMap set(const QString &name, const QString &scheme)
{
    return {{QStringLiteral("fileName"), name}, {QStringLiteral("outputScheme"), scheme}};
}

QByteArray pngBytes(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size starts with undefined pixels, so the fill is what makes the bytes
    // repeatable.
    image.fill(colour);
    return imageFileBytes(image, "PNG");
}

// SetUp writes the art and its lists first, then makes the source and attaches it, so the first
// listing already sees the whole tree. Tests act through the view's selection or by calling the
// source's click methods, and read the result from the panel's item and document, from the log and
// from the paths in revealed.
class BorderBrowser : public ArtPanelFixture<ovkBorderWatermarkViewCtrl>
{
protected:
    // The same number is given to artDocument below, and saving must keep it as watermarkType_iOS.
    qint64 kind() const override { return 5; }

    void SetUp() override
    {
        // The base comes first because it makes the editor and the panel that attachBrowser and
        // open use below.
        ArtPanelFixture::SetUp();
        // The path ends with a slash: file names are appended to it directly. That is also why
        // paths go through cleanPath, which drops the slash, before they are compared.
        root = WMK4Border::clipartPath();
        // Only the fixture's art: the application's border art may have been installed before.
        ASSERT_TRUE(removeTestFolder(QDir::cleanPath(root)));
        // The root: two sets, a bitmap frame, the solid frame and a sub-folder with a set of its own.
        ASSERT_TRUE(writeArt(root + QStringLiteral("sole_c.bsvg"), cornerPiece()));
        // A bar of 60 x 12 beside the 40 x 40 corner: the set named "sole" stands for the two
        // files sole_c and sole_b.
        ASSERT_TRUE(writeArt(root + QStringLiteral("sole_b.bsvg"), monochromePiece(QRectF(0, 0, 60, 12))));
        ASSERT_TRUE(writeArt(root + QStringLiteral("Frame.png"), pngBytes({48, 48}, Qt::darkYellow)));
        ASSERT_TRUE(writeArt(root + kSolid, pngBytes({48, 48}, Qt::darkGray)));
        // On disk but not in border1.xml. If the listing read the folder as well as the list, this
        // name would turn up among the entries.
        ASSERT_TRUE(writeArt(root + QStringLiteral("unlisted.bsvg"), monochromePiece(QRectF(0, 0, 10, 10))));
        ASSERT_TRUE(writeArt(root + QStringLiteral("Sub/leaf_c.bsvg"), cornerPiece()));
        // The order fixes the indexes: sole is 0, odd 1, Frame.png 2, the solid frame 3 and Sub 4.
        // Some tests use 0 and 1 directly, so new entries belong at the end. The set "odd" has no
        // art files and a scheme that gets no frame thumbnail.
        writeList(root, {set(QStringLiteral("sole"), QStringLiteral("CORNER_AND_SOLE_BARS")),
                         set(QStringLiteral("odd"), QStringLiteral("STRIPES")), QStringLiteral("Frame.png"), kSolid,
                         QStringLiteral("Sub")});
        // The leaf set has a corner but no bar file, and its thumbnail is still expected.
        writeList(root + QStringLiteral("Sub"), {set(QStringLiteral("leaf"), QStringLiteral("CORNER_AND_TILED_BARS"))});

        border = std::make_unique<WMK4Border>();
        // Paths passed to the revealer are collected, so a test can compare exactly what a right
        // click asked to show.
        border->setRevealer([this](const QString &path) { revealed << path; });
        editor->attachBrowser(*border, panel);
        // A line width of 5 differs from the 1 that choosing a set writes, so that change can be
        // seen. Opening also clears the window's modified flag.
        open(artDocument(QStringLiteral("Frame"), 5, {{QStringLiteral("lineWidth"), 5}}));
    }

    void TearDown() override
    {
        // The source goes first, while the editor and panel it was attached to still exist; the
        // base TearDown destroys the editor.
        border.reset();
        // EXPECT rather than ASSERT: a fatal failure would return here and skip the base TearDown.
        EXPECT_TRUE(removeTestFolder(QDir::cleanPath(root)));
        ArtPanelFixture::TearDown();
    }

    // Writes border1.xml into the folder; a later call for the same folder replaces its list. It
    // returns nothing because ASSERT_TRUE needs a void function.
    void writeList(const QString &folder, const QVariantList &entries)
    {
        // filePath adds a separator where one is needed, so the folder may be given with a
        // trailing slash, as root is, or without, as for Sub.
        ASSERT_TRUE(writeArt(QDir(folder).filePath(QStringLiteral("border1.xml")), qz::plist::toXml(entries)));
    }

    // Takes a set map or a file name, since both are list entries. Gives -1 when the entry is not
    // in the current listing, which changes with each folder loaded.
    qsizetype indexOf(const QVariant &entry) const { return border->clipArtList().indexOf(entry); }
    // Goes through the view, so the source hears of the choice as it does from a single click.
    void select(const QVariant &entry) { editor->browser->setSelectionIndex(indexOf(entry)); }
    QVariantMap cleanedItem()
    {
        return panel->cleanedupWMKDictionary().value(QStringLiteral("WatermarkItems")).toList().first().toMap();
    }

    QString root;
    std::unique_ptr<WMK4Border> border;
    QStringList revealed;
};

} // namespace

TEST_F(BorderBrowser, AListFileGivesExactlyItsEntriesAndTheParentBelowTheRoot)
{
    const QVariantList rootList{set(QStringLiteral("sole"), QStringLiteral("CORNER_AND_SOLE_BARS")),
                                set(QStringLiteral("odd"), QStringLiteral("STRIPES")), QStringLiteral("Frame.png"), kSolid,
                                QStringLiteral("Sub")};
    EXPECT_EQ(border->clipArtList(), rootList);
    // Five rows for five entries: the view shows no additional row for a parent at the root.
    EXPECT_EQ(editor->browser->model()->rowCount(), 5);

    border->loadFileListAtPath(root + QStringLiteral("Sub"));
    // The parent entry is not in the list file; the source appends it after the listed entries
    // because Sub lies below the root.
    EXPECT_EQ(border->clipArtList(),
              (QVariantList{set(QStringLiteral("leaf"), QStringLiteral("CORNER_AND_TILED_BARS")), kParentFolderEntry}));
}

TEST_F(BorderBrowser, ABinaryListIsReadAndOddElementsAreSkipped)
{
    ASSERT_TRUE(requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    const QString folder = root + QStringLiteral("Binary");
    // Python's open does not make folders, so this one has to exist before the script runs.
    ASSERT_TRUE(QDir().mkpath(folder));
    const ProcessResult written = runPython(QStringLiteral(R"(
import plistlib, sys
entries = [{"fileName": "x", "outputScheme": "CORNER_AND_SOLE_BARS"}, 7, "Frame.png"]
with open(sys.argv[1], "wb") as f:
    plistlib.dump(entries, f, fmt=plistlib.FMT_BINARY)
)"),
                                            {folder + QStringLiteral("/border1.xml")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    border->loadFileListAtPath(folder);
    // The number 7 drops out and the entries around it close up in their order.
    EXPECT_EQ(border->clipArtList(), (QVariantList{set(QStringLiteral("x"), QStringLiteral("CORNER_AND_SOLE_BARS")),
                                                   QStringLiteral("Frame.png"), kParentFolderEntry}));
    // The logged position counts from zero in the file's own list: x is 0, the number 7 is 1 and
    // Frame.png is 2.
    EXPECT_TRUE(log->contains(QStringLiteral("entry 1 is neither a border set nor a name")));
    // A skipped element does not count as a failed read: the rest of the list is used and the
    // error stays empty.
    EXPECT_TRUE(border->error().isEmpty());
}

TEST_F(BorderBrowser, AnUnreadableListGivesOnlyTheParentEntryAndKeepsTheError)
{
    const QString folder = root + QStringLiteral("Broken");
    // The elements are never closed, so the parser has to fail.
    ASSERT_TRUE(writeArt(folder + QStringLiteral("/border1.xml"), QByteArrayLiteral("<plist><array><dict>")));
    // A readable picture in the same folder shows that a broken list does not fall back to listing
    // the files, as a folder with no list does.
    ASSERT_TRUE(writeArt(folder + QStringLiteral("/x.png"), pngBytes({8, 8}, Qt::red)));
    border->loadFileListAtPath(folder);
    // The parent entry remains, so the user can still leave the folder.
    EXPECT_EQ(border->clipArtList(), QVariantList{kParentFolderEntry});
    EXPECT_FALSE(border->error().isEmpty());
    EXPECT_TRUE(log->contains(QStringLiteral("error parsing ") + folder + QStringLiteral("/border1.xml")));
}

TEST_F(BorderBrowser, AFolderWithoutAListShowsItsFiles)
{
    const QString folder = root + QStringLiteral("Loose");
    ASSERT_TRUE(writeArt(folder + QStringLiteral("/one.png"), pngBytes({8, 8}, Qt::red)));
    ASSERT_TRUE(writeArt(folder + QStringLiteral("/two.bsvg"), monochromePiece(QRectF(0, 0, 10, 10))));
    border->loadFileListAtPath(folder);
    QVariantList listed = border->clipArtList();
    // Two files and the parent entry.
    ASSERT_EQ(listed.size(), 3);
    // Taking off the last entry leaves the others at their places, so an index into this copy
    // still fits the source's own list below.
    EXPECT_EQ(listed.takeLast(), QVariant(kParentFolderEntry));
    QStringList names{listed.at(0).toString(), listed.at(1).toString()};
    // Sorted because the test does not depend on the order in which the folder gives its files.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("one.png"), QStringLiteral("two.bsvg")}));
    const std::optional<qz::editors::OVKBSVGItem> png = border->imageBrowserItemAtIndex(nullptr, listed.indexOf(QStringLiteral("one.png")));
    ASSERT_TRUE(png);
    // The file is 8 x 8, so the picture is scaled up to the 128 x 128 used for bitmaps. The same
    // 128 later appears as graphicsWidth when a frame is chosen.
    EXPECT_EQ(png->_image().size(), QSize(128, 128));
    EXPECT_EQ(png->imageTitle(), QStringLiteral("one"));
}

TEST_F(BorderBrowser, ArtNamedLikeMarkupIsShownAsItIs)
{
    // Art unpacked from a download into the border folder, named like markup.
    const QString folder = root + QStringLiteral("Loose");
    // The name has no slash, so it is one valid file name, while the tags would change the text
    // and its size if it were read as rich text.
    const QString name = QStringLiteral("<i>Frame<img src=x width=200 height=80>.png");
    const QString path = folder + QLatin1Char('/') + name;
    ASSERT_TRUE(writeArt(path, pngBytes({48, 48}, Qt::darkYellow)));
    border->loadFileListAtPath(folder);
    const qsizetype index = indexOf(name);
    // indexOf gives -1 for a name that was not listed; stopping here keeps that out of the calls
    // below.
    ASSERT_GE(index, 0);

    // The browser's cell: its tool tip is the art's own name.
    const QModelIndex cell = editor->browser->model()->index(int(index), 0);
    const QString uid = border->imageBrowserItemAtIndex(nullptr, index)->imageUID();
    ASSERT_TRUE(uid.contains(name));
    // Qt tool tips treat text that looks like markup as rich text, which would swallow the tags.
    // The text shown must equal the plain one.
    EXPECT_EQ(shownToolTip(editor->browser->viewport(), editor->browser->visualRect(cell).center()), uid);

    // Applied, the panel names it, with its path as the tool tip.
    border->imageBrowserCellWasDoubleClickedAtIndex(editor->browser, index);
    auto *chosen = qz::editors::findByTag<QLabel>(panel, ovkBorderWatermarkViewCtrl::TagPathControl);
    ASSERT_NE(chosen, nullptr);
    // A QLabel left at its automatic format would take the leading i tag for rich text.
    EXPECT_EQ(chosen->textFormat(), Qt::PlainText);
    // Just the ".png" is gone; the tags are shown as typed.
    EXPECT_EQ(shownText(chosen), QStringLiteral("<i>Frame<img src=x width=200 height=80>"));
    EXPECT_EQ(shownToolTip(chosen), path);
}

// The four corners of a set's thumbnail are its corner at half size, turned as ImageMagick turns
// it clockwise by 90 (top left), 180 (top right) and 270 degrees (bottom right); bottom left as drawn.
TEST_F(BorderBrowser, ASetThumbnailTurnsItsCornerIntoTheFourCorners)
{
    // ImageMagick gives the expected turns, so the drawing code is not checked against itself.
    ASSERT_TRUE(requireTool(QStringLiteral("convert"), QStringLiteral("imagemagick")));
    const std::optional<qz::editors::OVKBSVGItem> thumbnail = border->imageBrowserItemAtIndex(nullptr, 0);
    ASSERT_TRUE(thumbnail);
    // A set is identified by its file name alone; the scheme appears in the second line of the
    // title.
    EXPECT_EQ(thumbnail->imageUID(), QStringLiteral("sole"));
    EXPECT_EQ(thumbnail->imageTitle(), QStringLiteral("sole\nCORNER_AND_SOLE_BARS"));
    const QImage frame = thumbnail->_image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(frame.size(), QSize(160, 160));

    // The half-size corner as the browser draws it (y up, as authored).
    VectorImage corner;
    // The corner piece marks its corners differently. With a symmetric drawing a wrong turn would
    // look the same and the comparison would pass.
    ASSERT_TRUE(corner.Load(root + QStringLiteral("sole_c.bsvg")));
    // Half of the piece's 40 units gives 20 pixels a side.
    const auto half = qz::CgContext::createBitmap(20, 20);
    corner.Draw(half.get(), 0, 0, 20.0f, 20.0f);
    QTemporaryDir folder;
    const QString drawn = folder.filePath(QStringLiteral("corner.png"));
    ASSERT_TRUE(half->makeImage().save(drawn));

    struct Place {
        const char *rotation;
        QPoint origin;
    };
    // The origin is the top-left pixel of each 20 x 20 corner in the 160 x 160 frame, counted
    // downwards. The far corners begin at 160 - 20 = 140, so the undrawn turn of 0 degrees at the
    // bottom left is at (0, 140).
    const Place places[] = {{"0", {0, 140}}, {"90", {0, 0}}, {"180", {140, 0}}, {"270", {140, 140}}};
    // Antialiased edges of a turned drawing may differ by rounding; the shapes must not.
    const int tolerance = 2;
    // Per channel: values that differ by 2 match, by 3 they do not.
    for (const Place &place : places) {
        SCOPED_TRACE(place.rotation);
        const QString turned = folder.filePath(QStringLiteral("turned-%1.png").arg(QLatin1String(place.rotation)));
        // The turn of 0 degrees also runs through the tool, so the four expected pictures share
        // the same round trip through PNG.
        ASSERT_TRUE(runTool(QStringLiteral("convert"), QStringLiteral("imagemagick"),
                            {drawn, QStringLiteral("-rotate"), QLatin1String(place.rotation), turned}));
        const QImage expected = QImage(turned).convertToFormat(QImage::Format_ARGB32);
        // The loops below read 20 x 20 pixels, so the size has to hold first.
        ASSERT_EQ(expected.size(), QSize(20, 20));
        int differing = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const QRgb want = expected.pixel(x, y);
                // For the turn of 180 degrees, pixel (3, 5) of the expected picture is compared
                // with (143, 5) of the frame.
                const QRgb got = frame.pixel(place.origin.x() + x, place.origin.y() + y);
                if (std::abs(qAlpha(want) - qAlpha(got)) > tolerance || std::abs(qRed(want) - qRed(got)) > tolerance
                    || std::abs(qGreen(want) - qGreen(got)) > tolerance || std::abs(qBlue(want) - qBlue(got)) > tolerance)
                    ++differing;
            }
        // Not fatal, so the remaining corners are still compared and the trace names each one that
        // fails.
        EXPECT_EQ(differing, 0);
    }

    // Another scheme shows the file icon, not a frame.
    const std::optional<qz::editors::OVKBSVGItem> odd = border->imageBrowserItemAtIndex(nullptr, 1);
    // The set still gets an item; just its picture is of another size.
    ASSERT_TRUE(odd);
    EXPECT_NE(odd->_image().size(), QSize(160, 160));
}

// One document goes through the three choices in turn, so each step also shows that it removes
// what the step before left behind.
TEST_F(BorderBrowser, ChoicesOfSetBitmapAndSolidFrameAndWhatSavingKeeps)
{
    ASSERT_TRUE(requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    QVariantMap old = artDocument(QStringLiteral("Frame"), 5, {{QStringLiteral("lineWidth"), 5}});
    // An older frame is embedded beforehand, so its removal by the choice of a set can be seen.
    old.insert(kImbedded, QVariantList{QStringLiteral("BitMapFrame"), QByteArrayLiteral("old")});
    open(old);

    const QVariantMap sole = set(QStringLiteral("sole"), QStringLiteral("CORNER_AND_SOLE_BARS"));
    select(sole);
    EXPECT_EQ(item().value(kTypeInd).toLongLong(), 3);
    // The set replaces the line width of 5 with 1.
    EXPECT_EQ(item().value(QStringLiteral("lineWidth")).toLongLong(), 1);
    // The list entry is stored whole, and the path below says in which folder its files are found.
    EXPECT_EQ(item().value(QStringLiteral("borderDetails")).toMap(), sole);
    EXPECT_EQ(QDir::cleanPath(item().value(QStringLiteral("basePath")).toString()), QDir::cleanPath(root));
    EXPECT_FALSE(document().contains(kImbedded));
    EXPECT_TRUE(editor->window()->isWindowModified());

    select(QStringLiteral("Frame.png"));
    const QByteArray frame = readFile(root + QStringLiteral("Frame.png"));
    EXPECT_EQ(item().value(kTypeInd).toLongLong(), 1);
    // The details of the set chosen before must not stay beside a bitmap.
    EXPECT_FALSE(item().contains(QStringLiteral("borderDetails")));
    EXPECT_EQ(item().value(QStringLiteral("textboxPadding")).toLongLong(), 0);
    // The width of the browser's picture, not the 48 pixels of the file.
    EXPECT_DOUBLE_EQ(item().value(QStringLiteral("graphicsWidth")).toDouble(), 128);
    // The document is written as XML and read back by Python, so the check covers the saved form
    // and not just the map in memory.
    QJsonObject saved = plistlibJson(panel->cleanedupWMKDictionary());
    const QJsonArray pair = saved.value(kImbedded).toArray();
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(pair.at(0).toString(), QStringLiteral("BitMapFrame"));
    // The embedded bytes are those of the file itself, not of the scaled browser picture.
    EXPECT_EQ(QByteArray::fromBase64(pair.at(1).toObject().value(QStringLiteral("bytes")).toString().toLatin1()), frame);
    QJsonObject savedItem = saved.value(QStringLiteral("WatermarkItems")).toArray().at(0).toObject();
    // The same bytes are kept a second time, on the item.
    EXPECT_EQ(QByteArray::fromBase64(savedItem.value(kGraphic).toObject().value(QStringLiteral("bytes")).toString().toLatin1()),
              frame);
    // The live item held a graphicsWidth of 128 a moment ago; the cleaned copy drops the size and
    // the path.
    for (const char *gone : {"graphicsWidth", "graphicsHeight", "graphicsPath"})
        EXPECT_FALSE(savedItem.contains(QLatin1String(gone))) << gone;

    // The value 6 has not occurred before in this test, so finding it in acentWidth shows that the
    // solid frame takes over the current line width.
    item().setValue(QStringLiteral("lineWidth"), 6);
    select(kSolid);
    EXPECT_EQ(item().value(kTypeInd).toLongLong(), 0);
    EXPECT_EQ(item().value(QStringLiteral("acentWidth")).toLongLong(), 6);
    EXPECT_FALSE(document().contains(kImbedded));
    saved = plistlibJson(panel->cleanedupWMKDictionary());
    savedItem = saved.value(QStringLiteral("WatermarkItems")).toArray().at(0).toObject();
    // Neither the item nor the document keeps the bitmap's bytes once the solid frame is chosen.
    EXPECT_FALSE(savedItem.contains(kGraphic));
    EXPECT_FALSE(saved.contains(kImbedded));
    EXPECT_EQ(savedItem.value(QStringLiteral("watermarkType_iOS")).toInt(), 5);
}

TEST_F(BorderBrowser, ASetInASubFolderGetsItsThumbnailAndApplies)
{
    editor->browser->setSelectionIndex(indexOf(QStringLiteral("Sub")));
    // The selection before this does not open the folder; the double click moves the base path.
    border->imageBrowserCellWasDoubleClickedAtIndex(editor->browser, indexOf(QStringLiteral("Sub")));
    EXPECT_EQ(QDir::cleanPath(border->basePath()), QDir::cleanPath(root + QStringLiteral("Sub")));
    // Index 0 now means the leaf set, since the listing is that of Sub.
    const std::optional<qz::editors::OVKBSVGItem> leaf = border->imageBrowserItemAtIndex(nullptr, 0);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->_image().size(), QSize(160, 160));
    editor->browser->setSelectionIndex(0);
    EXPECT_EQ(item().value(kTypeInd).toLongLong(), 3);
    // The item records the folder the set was chosen in, not the root, so its files can be found
    // again.
    EXPECT_EQ(QDir::cleanPath(item().value(QStringLiteral("basePath")).toString()), QDir::cleanPath(root + QStringLiteral("Sub")));
    EXPECT_FALSE(log->contains(QStringLiteral("Failed to load vector border")));
}

TEST_F(BorderBrowser, ASingleClickOnAFolderLeavesItemAndDocumentAlone)
{
    // A set is applied first, so the item holds values that a wrongly handled folder click could
    // overwrite. The modified flag is then cleared so that a new edit would show.
    select(set(QStringLiteral("sole"), QStringLiteral("CORNER_AND_SOLE_BARS")));
    editor->window()->setWindowModified(false);
    // Comparing the whole document as XML catches a change under any key.
    const QByteArray before = qz::plist::toXml(document());
    select(QStringLiteral("Sub"));
    EXPECT_EQ(qz::plist::toXml(document()), before);
    EXPECT_FALSE(editor->window()->isWindowModified());

    // An empty selection records the first entry and changes nothing either.
    editor->browser->clearSelection();
    // The folder chosen before was entry 4, so the 0 is newly recorded.
    EXPECT_EQ(border->indSelected(), 0);
    EXPECT_EQ(qz::plist::toXml(document()), before);
}

TEST_F(BorderBrowser, DoubleClicksWalkFoldersAndIgnoreWhatIsNotArt)
{
    // The file exists and is listed, so it is ignored for its kind and not because it is missing.
    ASSERT_TRUE(writeArt(root + QStringLiteral("Sub/readme.txt"), QByteArrayLiteral("text")));
    writeList(root + QStringLiteral("Sub"), {set(QStringLiteral("leaf"), QStringLiteral("CORNER_AND_TILED_BARS")),
                                             QStringLiteral("readme.txt")});
    EXPECT_EQ(indexOf(kParentFolderEntry), -1) << "the root shows no way up";
    border->imageBrowserCellWasDoubleClickedAtIndex(editor->browser, indexOf(QStringLiteral("Sub")));
    const QVariantList sub = border->clipArtList();
    border->imageBrowserCellWasDoubleClickedAtIndex(editor->browser, indexOf(QStringLiteral("readme.txt")));
    // Neither the entries nor the base path move: a text file is not opened as a folder.
    EXPECT_EQ(border->clipArtList(), sub);
    EXPECT_EQ(QDir::cleanPath(border->basePath()), QDir::cleanPath(root + QStringLiteral("Sub")));

    const QByteArray before = qz::plist::toXml(document());
    // Entry 0 of Sub is the leaf set. The click is logged, while applying a set is left to
    // selecting it.
    border->imageBrowserCellWasDoubleClickedAtIndex(editor->browser, 0);
    EXPECT_TRUE(log->contains(QStringLiteral(" border ")));
    EXPECT_EQ(qz::plist::toXml(document()), before) << "a set is not applied by a double click";

    border->imageBrowserCellWasDoubleClickedAtIndex(editor->browser, indexOf(kParentFolderEntry));
    EXPECT_EQ(QDir::cleanPath(border->basePath()), QDir::cleanPath(root));
    // The view has followed the source back and shows the root's five entries again.
    EXPECT_EQ(editor->browser->model()->rowCount(), 5);
}

TEST_F(BorderBrowser, ADoubleClickOnAPngAppliesIt)
{
    // There is no selection before this, so the double click alone has to apply the frame.
    border->imageBrowserCellWasDoubleClickedAtIndex(editor->browser, indexOf(QStringLiteral("Frame.png")));
    EXPECT_EQ(item().value(kTypeInd).toLongLong(), 1);
}

TEST_F(BorderBrowser, RightClicksRevealFilesButNotSets)
{
    // Entry 0 is a set, which stands for several files, so no path is revealed.
    border->imageBrowserCellWasRightClickedAtIndex(editor->browser, 0, {});
    EXPECT_TRUE(revealed.isEmpty());
    border->imageBrowserCellWasRightClickedAtIndex(editor->browser, indexOf(QStringLiteral("Frame.png")), {});
    // A list of exactly one path also confirms that the click on the set added nothing.
    EXPECT_EQ(revealed, QStringList{root + QStringLiteral("Frame.png")});
}

TEST_F(BorderBrowser, AMissingRootIsInstalledFromTheBorderArchive)
{
    ASSERT_TRUE(requireTool(QStringLiteral("unzip"), QStringLiteral("unzip")));
    // SetUp filled the folder, so it has to go again before the source can find its root missing.
    ASSERT_TRUE(removeTestFolder(QDir::cleanPath(root)));
    const QVariantList installed = border->loadClipArtList();
    // Checks for single entries and not the whole list, so more art in the archive does not break
    // the test. TearDown removes what was installed.
    EXPECT_TRUE(installed.contains(set(QStringLiteral("quazelLine"), QStringLiteral("CORNER_AND_TILED_BARS"))));
    EXPECT_TRUE(installed.contains(kSolid));
    EXPECT_TRUE(installed.contains(QStringLiteral("Gilded Frame.png")));
    EXPECT_TRUE(installed.contains(QStringLiteral("Ornate")));
}

TEST_F(BorderBrowser, ASetWithoutThumbnailStillApplies)
{
    // The set has no art files on disk and an unknown scheme. Choosing it stores the entry all the
    // same, with the type of a set.
    select(set(QStringLiteral("odd"), QStringLiteral("STRIPES")));
    EXPECT_EQ(item().value(kTypeInd).toLongLong(), 3);
    EXPECT_EQ(item().value(QStringLiteral("borderDetails")).toMap().value(QStringLiteral("fileName")).toString(),
              QStringLiteral("odd"));
}
