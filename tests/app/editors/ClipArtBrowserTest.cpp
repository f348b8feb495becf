// The vector panel with its clip-art browser over a fixture tree in the Pictures folder: the
// listing rules, the items and their pictures in the item's colours, choosing art (read back by
// plistlib), double and right clicks, and the clean-up of a vector document.

#include "tests/app/editors/ArtPanelTestSupport.h"

#include "app/editors/ArtWell.h"
#include "app/editors/WMK4clipart.h"
#include "app/editors/ovkVectorWatermarkViewCtrl.h"
#include "platform/plist/PropertyList.h"
#include "tests/engine/drawing/vector/BsvgWriter.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

using namespace qz;

using namespace qz::test;
using qz::editors::kParentFolderEntry;
using qz::editors::ovkVectorWatermarkViewCtrl;
using qz::editors::WMK4clipart;

namespace {

// The same key is used on the document and on the item. Choosing art writes it to the item and
// removes it from the document.
const QString kArt = QStringLiteral("embedded-vector-art");

// Expects a document that holds at least one item.
QJsonObject firstItem(const QJsonObject &document)
{
    return document.value(QStringLiteral("WatermarkItems")).toArray().at(0).toObject();
}

// Counts the pixels of the picture whose colour is close to the colour (opaque enough).
int pixelsNear(const QImage &picture, const QColor &colour, int tolerance = 40)
{
    // Converting first gives one pixel format, whatever format the picture was drawn in.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // fromRgba keeps the alpha value, which the plain QColor constructor for an RGB value
            // would ignore.
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            // The tolerance applies to red, green and blue separately. With 6 around (170, 170,
            // 170), a pixel counts while each channel lies from 164 to 176. Nearly transparent
            // edges are left out by the alpha limit.
            if (pixel.alpha() > 200 && std::abs(pixel.red() - colour.red()) <= tolerance
                && std::abs(pixel.green() - colour.green()) <= tolerance && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

// SetUp writes the tree before the source lists it, then opens a document without art. Tests
// choose or click entries, partly by real mouse events on the view, and follow the result into the
// panel's item, the cleaned document, the log and the revealed paths.
class ClipArtBrowser : public ArtPanelFixture<ovkVectorWatermarkViewCtrl>
{
protected:
    // The same number goes into the documents opened here and must come back as watermarkType_iOS.
    qint64 kind() const override { return 4; }

    void SetUp() override
    {
        ArtPanelFixture::SetUp();
        // The path ends with a slash, as file names are appended to it directly.
        root = WMK4clipart::clipartPath();
        // Only the fixture's art: the application's clip art may have been installed before.
        ASSERT_TRUE(removeTestFolder(QDir::cleanPath(root)));
        // The bytes are kept so that tests can compare them with what the item stores. The view of
        // 50 x 30 differs from the browser's 96 x 96, which shows which of the two sizes was
        // recorded.
        aPiece = monochromePiece(QRectF(0, 0, 50, 30));
        ASSERT_TRUE(writeArt(root + QStringLiteral("a.bsvg"), aPiece));
        ASSERT_TRUE(writeArt(root + QStringLiteral("notes.txt"), QByteArrayLiteral("not art")));
        ASSERT_TRUE(writeArt(root + QStringLiteral("Shapes/b.bsvg"), monochromePiece(QRectF(0, 0, 40, 40))));
        // An empty folder inside Shapes, so that listing has a piece, a folder and the parent
        // entry.
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("Shapes/Deeper")));
        // Made after the files exist, since attaching the source lists the root.
        clipart = std::make_unique<WMK4clipart>();
        clipart->setRevealer([this](const QString &path) { revealed << path; });
        editor->attachBrowser(*clipart, panel);
        open(artDocument(QStringLiteral("Clip"), 4));
    }

    void TearDown() override
    {
        // The source goes while the editor and panel it was attached to still exist.
        clipart.reset();
        // EXPECT, so the base TearDown runs even when the folder cannot be removed.
        EXPECT_TRUE(removeTestFolder(QDir::cleanPath(root)));
        ArtPanelFixture::TearDown();
    }

    // Gives -1 for a name outside the current listing. The index is good only until another folder
    // is loaded.
    qsizetype indexOf(const QString &name) const { return clipart->clipArtList().indexOf(name); }

    QString root;
    QByteArray aPiece;
    std::unique_ptr<WMK4clipart> clipart;
    QStringList revealed;
};

} // namespace

TEST_F(ClipArtBrowser, TheRootHasNoParentEntryAndASubFolderListsItLast)
{
    QStringList listed = clipart->clipArtList();
    // The order of the files is not checked, so the copy is sorted. Capitals come before small
    // letters, which puts Shapes first.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Shapes"), QStringLiteral("a.bsvg"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(editor->browser->model()->rowCount(), 3);

    // Loads the source directly; the view is not asked to follow here.
    clipart->loadFileListAtPath(root + QStringLiteral("Shapes"));
    const QStringList sub = clipart->clipArtList();
    ASSERT_EQ(sub.size(), 3);
    // This list is not sorted, because the place of the parent entry is what is checked. With
    // three entries it has index 2, used below.
    EXPECT_EQ(sub.last(), kParentFolderEntry);
    const std::optional<qz::editors::OVKBSVGItem> parent = clipart->imageBrowserItemAtIndex(nullptr, 2);
    ASSERT_TRUE(parent);
    EXPECT_FALSE(parent->_image().isNull()) << "the back arrow";
    const std::optional<qz::editors::OVKBSVGItem> piece = clipart->imageBrowserItemAtIndex(nullptr, sub.indexOf(QStringLiteral("b.bsvg")));
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->imageUID(), QStringLiteral("b.bsvg"));
    EXPECT_EQ(piece->imageTitle(), QStringLiteral("b"));
    // The square piece of 40 x 40 is scaled up to the browser's picture size.
    EXPECT_EQ(piece->_image().size(), QSize(96, 96));
    EXPECT_TRUE(piece->bsvgImages().isEmpty());
}

TEST_F(ClipArtBrowser, OnlyAFirstDsStoreNameIsDropped)
{
    ASSERT_TRUE(writeArt(root + QStringLiteral("Mac/.DS_Store"), QByteArrayLiteral("x")));
    ASSERT_TRUE(writeArt(root + QStringLiteral("Hidden/.hidden"), QByteArrayLiteral("x")));
    clipart->loadFileListAtPath(root + QStringLiteral("Mac"));
    // The folder holds nothing else, so the parent entry is left alone.
    EXPECT_EQ(clipart->clipArtList(), QStringList{kParentFolderEntry});
    clipart->loadFileListAtPath(root + QStringLiteral("Hidden"));
    // Another name that begins with a dot stays in the list.
    EXPECT_EQ(clipart->clipArtList(), (QStringList{QStringLiteral(".hidden"), kParentFolderEntry}));
}

TEST_F(ClipArtBrowser, AFolderThatCannotBeListedShowsNothing)
{
    clipart->loadFileListAtPath(root + QStringLiteral("Missing"));
    // Not even the parent entry is given, unlike for an empty folder that can be read.
    EXPECT_TRUE(clipart->clipArtList().isEmpty());
    EXPECT_TRUE(log->contains(QStringLiteral("contentsOfDirectoryAtPath error")));
}

TEST_F(ClipArtBrowser, ChoosingArtStoresItsBytesAndTheBrowserPictureSize)
{
    QVariantMap older = artDocument(QStringLiteral("Older"), 4);
    // Planted on the document so that its removal by the choice can be seen.
    older.insert(kArt, QByteArrayLiteral("document-level art"));
    open(older);
    editor->browser->setSelectionIndex(indexOf(QStringLiteral("a.bsvg")));

    EXPECT_EQ(clipart->indSelected(), indexOf(QStringLiteral("a.bsvg")));
    EXPECT_TRUE(editor->window()->isWindowModified());
    // The panel's well shows the new art at once, without reopening the document.
    EXPECT_FALSE(panel->vectorImage()->image().isNull());
    const QJsonObject cleaned = plistlibJson(panel->cleanedupWMKDictionary());
    EXPECT_FALSE(cleaned.contains(kArt)) << "the document-level art is gone";
    const QJsonObject item = firstItem(cleaned);
    // The item keeps the file's bytes unchanged, not a redrawn picture.
    EXPECT_EQ(QByteArray::fromBase64(item.value(kArt).toObject().value(QStringLiteral("bytes")).toString().toLatin1()), aPiece);
    // The reader wraps a real number in an object with the key "real", while an integer such as
    // the type below comes plain. The size is that of the browser's picture, 96, not the art's own
    // 50 x 30.
    EXPECT_DOUBLE_EQ(item.value(QStringLiteral("graphicsWidth")).toObject().value(QStringLiteral("real")).toDouble(), 96);
    EXPECT_DOUBLE_EQ(item.value(QStringLiteral("graphicsHeight")).toObject().value(QStringLiteral("real")).toDouble(), 96);
    EXPECT_EQ(item.value(QStringLiteral("watermarkType_iOS")).toInt(), 4);
}

TEST_F(ClipArtBrowser, SelectingAFolderOrAPlainFileChangesNothing)
{
    // The complete settings are compared as XML, so a change under any key would show.
    const QByteArray before = qz::plist::toXml(editor->currentSettings());
    // Both names go through the same selection as real art; neither may touch the item or set the
    // modified flag checked after the loop.
    for (const QString &name : {QStringLiteral("Shapes"), QStringLiteral("notes.txt")}) {
        editor->browser->setSelectionIndex(indexOf(name));
        EXPECT_EQ(qz::plist::toXml(editor->currentSettings()), before) << name.toStdString();
    }
    EXPECT_FALSE(editor->window()->isWindowModified());
}

TEST_F(ClipArtBrowser, DoubleClicksOpenFoldersGoUpAndIgnoreOtherFiles)
{
    QSignalSpy reloads(editor->browser, &qz::editors::ImageBrowserView::reloaded);
    // Through the view, as the user does it.
    const QModelIndex shapes = editor->browser->model()->index(int(indexOf(QStringLiteral("Shapes"))), 0);
    // The cell has to be in view: the click below is aimed at its rectangle in viewport
    // coordinates.
    editor->browser->scrollTo(shapes);
    QTest::mouseDClick(editor->browser->viewport(), Qt::LeftButton, {}, editor->browser->visualRect(shapes).center());
    EXPECT_EQ(QDir::cleanPath(clipart->basePath()), QDir::cleanPath(root + QStringLiteral("Shapes")));
    // The model now has the piece, the inner folder and the parent entry.
    EXPECT_EQ(editor->browser->model()->rowCount(), 3);
    // At least one reload, as the exact number does not matter to the user.
    EXPECT_GE(reloads.count(), 1);

    // Called on the source directly; the parent entry leads up to the root, where it is no longer
    // listed.
    clipart->imageBrowserCellWasDoubleClickedAtIndex(editor->browser, indexOf(kParentFolderEntry));
    EXPECT_EQ(QDir::cleanPath(clipart->basePath()), QDir::cleanPath(root));
    EXPECT_EQ(clipart->clipArtList().indexOf(kParentFolderEntry), -1);

    const QStringList list = clipart->clipArtList();
    clipart->imageBrowserCellWasDoubleClickedAtIndex(editor->browser, indexOf(QStringLiteral("notes.txt")));
    EXPECT_EQ(QDir::cleanPath(clipart->basePath()), QDir::cleanPath(root));
    // A text file leaves both the folder and the list as they were.
    EXPECT_EQ(clipart->clipArtList(), list);
}

TEST_F(ClipArtBrowser, PicturesAreDrawnInTheItemsColours)
{
    const QRectF view(0, 0, 50, 30);
    const QString piece = root + QStringLiteral("a.bsvg");
    // No item values are passed, so the piece is drawn in its default colours and at its own size.
    const QImage plain = WMK4clipart::OVKVImageToNSImage(piece, {});
    ASSERT_EQ(plain.size(), QSize(50, 30));
    EXPECT_GT(pixelsNear(plain, Qt::black), 30) << "black strokes";
    // The narrow tolerance keeps the grey apart from the blended edges of the black strokes.
    EXPECT_GT(pixelsNear(plain, QColor(170, 170, 170), 6), 300) << "light grey fill";
    EXPECT_EQ(pixelsNear(plain, Qt::red), 0);

    // The browser shows the picture in the item's colours, and again when they change.
    const QModelIndex cell = editor->browser->model()->index(int(indexOf(QStringLiteral("a.bsvg"))), 0);
    // Asks the model again at each call, so the pictures before and after the colour change are
    // both fresh.
    auto shownInBrowser = [&cell] { return cell.data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(96, 96)).toImage(); };
    EXPECT_EQ(pixelsNear(shownInBrowser(), Qt::red), 0);
    // Opaque red, with each channel from 0 to 1.
    item().setValue(QStringLiteral("foregroundColorRGBA"), QStringLiteral("RGBA:1,0,0,1"));
    // Lets waiting events run, so the view has dealt with the change before the cell is read
    // again.
    QCoreApplication::processEvents();
    EXPECT_GT(pixelsNear(shownInBrowser(), Qt::red), 30);

    const std::optional<qz::editors::OVKBSVGItem> shown = clipart->imageBrowserItemAtIndex(nullptr, indexOf(QStringLiteral("a.bsvg")));
    ASSERT_TRUE(shown);
    EXPECT_GT(pixelsNear(shown->_image(), Qt::red), 30) << "red strokes";
    // Red has replaced black: the strokes are not drawn twice.
    EXPECT_EQ(pixelsNear(shown->_image(), Qt::black), 0);
}

TEST_F(ClipArtBrowser, ArtIsDrawnFlippedAsTheRendererDrawsIt)
{
    // A triangle whose point is at the art's first row: flipped, the point is at the top.
    const QString path = root + QStringLiteral("triangle.bsvg");
    QPainterPath outline;
    // The outline starts at the point, (20, 0), and widens to the full 40 units at y = 40, so its
    // direction can be told from the width of a row.
    outline.moveTo(20, 0);
    outline.lineTo(40, 40);
    outline.lineTo(0, 40);
    outline.closeSubpath();
    qz::test::BsvgWriter piece;
    piece.version(104).beginPath().transform(QTransform()).outline(outline).endCommands().endPath(QColor(Qt::white), QColor(Qt::black), 1);
    piece.trailer(QRectF(0, 0, 40, 40), true, QColor(Qt::white), QColor(Qt::black), 1);
    ASSERT_TRUE(writeArt(path, piece.bytes()));
    const QImage picture = WMK4clipart::OVKVImageToNSImage(path, {});
    ASSERT_EQ(picture.size(), QSize(40, 40));
    // Counts the pixels of one row that are more than half opaque; the colour does not matter.
    auto paintedInRow = [&picture](int y) {
        int count = 0;
        for (int x = 0; x < picture.width(); ++x)
            count += qAlpha(picture.pixel(x, y)) > 128 ? 1 : 0;
        return count;
    };
    // The triangle is about as wide as the row is far down: some 4 pixels in row 4 and 35 in row
    // 35. Drawn the other way up, the two counts would change places.
    EXPECT_LT(paintedInRow(4), paintedInRow(35)) << "narrow at the top, wide at the bottom";
}

TEST_F(ClipArtBrowser, AnIndexAtTheEndReloadsTheBrowserAndGivesNoItem)
{
    QSignalSpy reloads(editor->browser, &qz::editors::ImageBrowserView::reloaded);
    // The size of the list is one past its last valid index. The view is passed because the source
    // answers by asking it to reload.
    EXPECT_FALSE(clipart->imageBrowserItemAtIndex(editor->browser, clipart->clipArtList().size()));
    EXPECT_EQ(reloads.count(), 1);
}

TEST_F(ClipArtBrowser, RightClicksRevealAnEntryOrReloadTheBrowser)
{
    QSignalSpy reloads(editor->browser, &qz::editors::ImageBrowserView::reloaded);
    clipart->loadFileListAtPath(root + QStringLiteral("Shapes"));
    // Loading the folder changed the source alone; the view needs this before its model has a row
    // for b.bsvg.
    editor->browser->reloadData();
    const QModelIndex piece = editor->browser->model()->index(int(indexOf(QStringLiteral("b.bsvg"))), 0);
    QTest::mouseClick(editor->browser->viewport(), Qt::RightButton, {}, editor->browser->visualRect(piece).center());
    // The path is made from the folder now shown, not from the root.
    EXPECT_EQ(revealed, QStringList{root + QStringLiteral("Shapes/b.bsvg")});

    // Drops the reload made by this test itself, so that just the click below is counted.
    reloads.clear();
    // The last corner of the viewport lies outside the three small cells, so this is a click on
    // the background.
    QTest::mouseClick(editor->browser->viewport(), Qt::RightButton, {},
                      editor->browser->viewport()->rect().bottomRight() - QPoint(5, 5));
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_TRUE(log->contains(QStringLiteral("aBrowser  backgroundWasRightClickedWithEvent")));
    EXPECT_TRUE(editor->browser->selectionIndexes().isEmpty()) << "right clicks choose nothing";
}

TEST_F(ClipArtBrowser, SelectGraphicFileEmbedsTheLastChoiceAtItsOwnSize)
{
    // Selecting stores the art with the browser's size of 96 x 96 and makes it the last choice.
    editor->browser->setSelectionIndex(indexOf(QStringLiteral("a.bsvg")));
    // Embeds the same file again, this time with the size of its view, 50 x 30.
    panel->selectGraphicFile();
    EXPECT_DOUBLE_EQ(item().value(QStringLiteral("graphicsWidth")).toDouble(), 50);
    EXPECT_DOUBLE_EQ(item().value(QStringLiteral("graphicsHeight")).toDouble(), 30);
}

TEST_F(ClipArtBrowser, TheWellShowsTheArtOfEachDocument)
{
    QVariantMap withArt = artDocument(QStringLiteral("With art"), 4);
    // These are copies, so the changed item has to be put back into the document below.
    QVariantMap values = withArt.value(QStringLiteral("WatermarkItems")).toList().first().toMap();
    values.insert(kArt, aPiece);
    withArt.insert(QStringLiteral("WatermarkItems"), QVariantList{values});
    open(withArt);
    EXPECT_EQ(panel->vectorImage()->image().size(), QSize(50, 30));
    // The second document has no art. Without clearing the well, the picture of the first one
    // would remain.
    open(artDocument(QStringLiteral("Without art"), 4));
    EXPECT_TRUE(panel->vectorImage()->image().isNull());
}

TEST_F(ClipArtBrowser, CleaningAVectorDocumentKeepsTheArtAndDropsPathTextAndArcKeys)
{
    // The item mixes its art with a path and with text keys that do not belong to a vector item,
    // so one clean-up shows both what is kept and what is dropped.
    open(artDocument(QStringLiteral("Clean"), 4,
                     {{kArt, aPiece},
                      {QStringLiteral("graphicsPath"), QStringLiteral("~/Pictures/logo.png")},
                      {QStringLiteral("string_UTF8TEXT"), QStringLiteral("text")},
                      {QStringLiteral("textAlignment"), 1},
                      {QStringLiteral("textArcAngle0_iOS"), 1.0}}));
    EXPECT_EQ(item().value(QStringLiteral("dropshadowText")), QVariant(qint64(0))) << "an integer, not a boolean";
    EXPECT_TRUE(editor->browser->isVisible());
    // The cleaned document is a separate map, read here directly without the way through plistlib.
    const QVariantMap cleaned = panel->cleanedupWMKDictionary();
    const QVariantMap item = cleaned.value(QStringLiteral("WatermarkItems")).toList().first().toMap();
    EXPECT_EQ(item.value(kArt).toByteArray(), aPiece);
    // The four keys were set above, so their absence is the work of the clean-up.
    for (const char *gone : {"graphicsPath", "string_UTF8TEXT", "textAlignment", "textArcAngle0_iOS"})
        EXPECT_FALSE(item.contains(QLatin1String(gone))) << gone;
}

TEST_F(ClipArtBrowser, APieceThatCannotBeReadIsLoggedAndChangesNothing)
{
    // A folder whose name looks like art: it cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("folder.bsvg")));
    const QByteArray before = qz::plist::toXml(editor->currentSettings());
    // Called on the panel directly, with a picture supplied, so that reading the file is the step
    // that fails.
    panel->imbedBSVG(root + QStringLiteral("folder.bsvg"), QImage(96, 96, QImage::Format_ARGB32));
    EXPECT_TRUE(log->contains(QStringLiteral("error reading vector imbedBSVG ") + root + QStringLiteral("folder.bsvg")));
    // The read fails before anything is stored: the settings stay the same and the window is not
    // marked as edited.
    EXPECT_EQ(qz::plist::toXml(editor->currentSettings()), before);
    EXPECT_FALSE(editor->window()->isWindowModified());
}
