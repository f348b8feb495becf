// The information panel: which calls change what it shows, its file fields, its metadata tree, the
// upright thumbnail, the reveal button and how it follows the main window.

#include "app/metadata/ImageInfoPanel.h"

#include "app/metadata/FileManagerReveal.h"
#include "app/metadata/LightTableInfoSource.h"
#include "app/metadata/QZLThumbView.h"
#include "platform/imageio/ImageSource.h"
#include "platform/notify/NotificationCenter.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace qz;

using qz::test::dataPath;

namespace {

// Checks what one information panel shows after each way of giving it a file: by URL, with a
// source that is already open, and by following the main window. Files are read and thumbnails
// made on worker threads, so showFile and madeThumbnail wait for the panel's loading flags before
// a test looks at the result. Tests about the moment in between call setURL directly. The image
// index and total have to be set before the file, because the counter is written when the file
// changes.
QString cameraFile(const char *name)
{
    return dataPath(QStringLiteral("camera-metadata/") + QString::fromUtf8(name));
}

QUrl fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// An entry that is no map turns into an empty one, so a wrong tree fails the comparisons instead
// of stopping the test.
QVariantMap node(const QVariant &entry)
{
    return entry.toMap();
}

// The thumbnail once it is made, on a worker thread: reading it starts making it when that was put
// off, and the wait lets it arrive.
QImage madeThumbnail(ImageInfoPanel &panel)
{
    panel.imageThumb();
    // The wait runs the event loop, so results can be delivered to this thread. It is an EXPECT
    // because ASSERT needs a function returning void; after a timeout the image is returned as it
    // stands.
    EXPECT_TRUE(QTest::qWaitFor([&panel] { return !panel.thumbnailLoading(); }, 30000));
    return panel.imageThumb();
}

// Each test gets its own panel and temporary directory, as GoogleTest builds a new fixture object
// per test.
class InfoPanel : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file(const QString &name) const { return dir.filePath(name); }
    // setURL, then the wait for the worker that reads the file.
    bool showFile(const QUrl &url)
    {
        // The answer is true when the URL is the one already shown and false when it counts as a
        // change; it is kept across the wait and handed on.
        const bool same = panel.setURL(url);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !panel.fileLoading(); }, 30000));
        return same;
    }

    // Declared before the panel and so destroyed after it, which keeps the files in place for as
    // long as the panel exists.
    QTemporaryDir dir;
    ImageInfoPanel panel;
};

} // namespace

TEST_F(InfoPanel, TheSameFileAgainChangesNothingAndNoneAlwaysEmpties)
{
    // Constructing a panel is enough to make it the shared one and the target that receives a
    // run's images.
    ASSERT_EQ(ImageInfoPanel::ImageInfoPanelShared(), &panel);
    // The cast converts to the base class, whose part of the object may have a different address
    // from the panel itself.
    EXPECT_EQ(imageInfoPanelTarget(), static_cast<ImageInfoPanelTarget *>(&panel));
    // None when nothing is shown still counts as a change.
    EXPECT_FALSE(panel.setURL(QUrl()));

    // Index and total go in before the file and appear as given: 2 and 7 read "2 of 7", with
    // nothing added to the index.
    panel.setImageIndex(2);
    panel.setTotal(7);
    const QString canon = cameraFile("Canon.jpg");
    EXPECT_FALSE(showFile(fileUrl(canon)));
    EXPECT_EQ(panel.counterText(), QStringLiteral("2 of 7"));
    EXPECT_EQ(panel.filePathText(), canon);
    EXPECT_EQ(panel.path(), canon);
    EXPECT_FALSE(panel.treeContent().isEmpty());

    // A new index shows only with the next change of file.
    panel.setImageIndex(3);
    // True, since the file is the same. The counter is not rewritten, so the index 3 set above
    // stays out of sight.
    EXPECT_TRUE(showFile(fileUrl(canon)));
    EXPECT_EQ(panel.counterText(), QStringLiteral("2 of 7"));

    EXPECT_FALSE(panel.setURL(QUrl()));
    EXPECT_EQ(panel.counterText(), QString());
    EXPECT_EQ(panel.filePathText(), QString());
    EXPECT_EQ(panel.fileTypeText(), QString());
    EXPECT_EQ(panel.fileSizeText(), QString());
    EXPECT_TRUE(panel.treeContent().isEmpty());
    // The widget has to be emptied along with the list behind treeContent().
    EXPECT_EQ(panel.tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(panel.thumbView()->image().isNull());
}

TEST_F(InfoPanel, FileFieldsShowTypeSizeAndTheRawFlag)
{
    const QString jpeg = cameraFile("ExifTool.jpg");
    showFile(fileUrl(jpeg));
    // The size is the file's size in bytes, grouped as the user's locale groups numbers.
    const qint64 bytes = QFileInfo(jpeg).size();
    EXPECT_EQ(panel.fileSizeText(), QLocale().toString(bytes) + QStringLiteral(" bytes"));
    // Pins the sample's size and the grouping, so the test relies on a default locale that
    // separates thousands with a comma.
    EXPECT_EQ(panel.fileSizeText(), QStringLiteral("26,106 bytes"));
    // The type text ends with a line of its own holding the type identifier; the text before it is
    // left open here.
    EXPECT_TRUE(panel.fileTypeText().endsWith(QStringLiteral("\npublic.jpeg"))) << qPrintable(panel.fileTypeText());
    EXPECT_FALSE(panel.isRAW());

    showFile(fileUrl(dataPath(QStringLiteral("pipeline/camera-raw/DNG.dng"))));
    EXPECT_TRUE(panel.isRAW());
    EXPECT_TRUE(panel.fileTypeText().endsWith(QStringLiteral("\ncom.adobe.raw-image"))) << qPrintable(panel.fileTypeText());
    // Going back to a JPEG shows that the raw flag is reset and not merely set.
    showFile(fileUrl(jpeg));
    EXPECT_FALSE(panel.isRAW());
}

// The file is read on a worker: what the panel showed of the file before goes at once, and a file
// set while another is still being read replaces it; only the file set last is shown.
TEST_F(InfoPanel, OnlyTheFileSetLastIsShownAndNothingOfTheOneBefore)
{
    const QString canon = cameraFile("Canon.jpg");
    showFile(fileUrl(cameraFile("ExifTool.jpg")));
    // The field has to be filled first, or finding it empty after the next call would prove
    // nothing.
    ASSERT_FALSE(panel.fileTypeText().isEmpty());

    // Called without the wait, so the checks below see the panel before the raw file's result has
    // been delivered.
    panel.setURL(fileUrl(dataPath(QStringLiteral("pipeline/camera-raw/DNG.dng"))));
    EXPECT_TRUE(panel.fileTypeText().isEmpty()) << "the type of the file before stayed";
    EXPECT_TRUE(panel.treeContent().isEmpty()) << "the metadata of the file before stayed";
    showFile(fileUrl(canon));
    // Loading is already over for the last file; the extra 200 ms give a late result of the raw
    // file time to arrive and, if it were not dropped, to show itself.
    QTest::qWait(200);
    EXPECT_EQ(panel.path(), canon);
    EXPECT_FALSE(panel.isRAW()) << "the raw file read before showed over the last one";
    EXPECT_EQ(panel.fileSizeText(), QLocale().toString(QFileInfo(canon).size()) + QStringLiteral(" bytes"));
    // The expected tree comes from a second, independent reading of the file.
    const auto source = qz::ImageSource::createWithFile(canon);
    ASSERT_TRUE(source);
    EXPECT_EQ(panel.treeContent(), ImageInfoPanel::propTree(source->propertiesAtIndex(0)));
}

TEST_F(InfoPanel, AnUnreadableFileShowsItsCounterAndPathOnly)
{
    // A readable file goes first, so that anything left over from it would show up in the fields
    // checked below.
    showFile(fileUrl(cameraFile("Canon.jpg")));
    ASSERT_TRUE(qz::test::writeFile(file(QStringLiteral("notes.jpg")), "no picture in here"));
    panel.setImageIndex(1);
    panel.setTotal(1);
    EXPECT_FALSE(showFile(fileUrl(file(QStringLiteral("notes.jpg")))));
    EXPECT_EQ(panel.counterText(), QStringLiteral("1 of 1"));
    EXPECT_EQ(panel.filePathText(), file(QStringLiteral("notes.jpg")));
    EXPECT_TRUE(panel.treeContent().isEmpty());
    EXPECT_EQ(panel.fileTypeText(), QString());
    EXPECT_EQ(panel.fileSizeText(), QString());
    // A failed thumbnail also has to end the loading state, otherwise the wait inside would run
    // into its timeout.
    EXPECT_TRUE(madeThumbnail(panel).isNull());
    // A missing file is no different.
    EXPECT_FALSE(showFile(fileUrl(file(QStringLiteral("gone.jpg")))));
    EXPECT_EQ(panel.filePathText(), file(QStringLiteral("gone.jpg")));
}

TEST_F(InfoPanel, TheThumbnailIsUprightAndAtMost1024Pixels)
{
    // 1600 by 800 stored pixels, left half red, turned a quarter clockwise by orientation 6.
    QImage stored(1600, 800, QImage::Format_RGB32);
    stored.fill(Qt::white);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 800; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = file(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(stored.save(path, "JPEG", 90));
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl")));
    // The orientation is added after saving. The # makes exiftool take 6 as the raw value and not
    // as a description, and -overwrite_original avoids a backup copy beside the file.
    ASSERT_EQ(qz::test::runProgram(QStringLiteral("exiftool"),
                                   {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                    QStringLiteral("-Orientation#=6"), path})
                  .exitCode,
              0);

    // A visible panel makes its thumbnail without being asked; a hidden one puts it off.
    panel.show();
    showFile(fileUrl(path));
    const QImage thumb = madeThumbnail(panel);
    // Turning 1600 by 800 gives 800 by 1600, and fitting the longer side into 1024 scales by 0.64:
    // 800 becomes 512.
    ASSERT_EQ(thumb.size(), QSize(512, 1024));
    // Upright: the stored left half is now the top half.
    EXPECT_GT(qRed(thumb.pixel(256, 100)), 200);
    EXPECT_LT(qGreen(thumb.pixel(256, 100)), 80);
    EXPECT_GT(qGreen(thumb.pixel(256, 900)), 200);
    EXPECT_EQ(panel.thumbView()->image(), thumb);
}

TEST_F(InfoPanel, AHiddenPanelMakesItsThumbnailWhenShownOrRead)
{
    ASSERT_FALSE(panel.isVisible());
    showFile(fileUrl(cameraFile("ExifTool.jpg")));
    // The file has been read completely by now, so the empty view means that the thumbnail was put
    // off, not that it is late.
    EXPECT_TRUE(panel.thumbView()->image().isNull());
    EXPECT_FALSE(panel.thumbnailLoading());
    panel.show();
    EXPECT_FALSE(madeThumbnail(panel).isNull());
    EXPECT_FALSE(panel.thumbView()->image().isNull());

    panel.hide();
    showFile(fileUrl(cameraFile("Canon.jpg")));
    EXPECT_FALSE(panel.thumbnailLoading());
    // Here the panel stays hidden: reading the thumbnail is what starts it, and the result reaches
    // the view as well.
    EXPECT_FALSE(madeThumbnail(panel).isNull());
    EXPECT_FALSE(panel.thumbView()->image().isNull());
}

TEST_F(InfoPanel, WithASourceTheCallerOpened)
{
    const QString canon = cameraFile("Canon.jpg");
    const QString exiftool = cameraFile("ExifTool.jpg");
    panel.show();
    showFile(fileUrl(exiftool));
    // Kept for comparison: the next two calls must leave the tree as it is, and the first of them
    // the size too.
    const QVariantList exiftoolTree = panel.treeContent();
    const QString exiftoolSize = panel.fileSizeText();

    // No source: counter and path only.
    panel.setImageIndex(4);
    panel.setTotal(9);
    // Unlike the form with a URL alone, this one leaves the tree and file fields of the previous
    // file standing when there is no source.
    panel.setURL(fileUrl(canon), nullptr, QVariantMap());
    EXPECT_EQ(panel.counterText(), QStringLiteral("4 of 9"));
    EXPECT_EQ(panel.filePathText(), canon);
    EXPECT_EQ(panel.treeContent(), exiftoolTree);
    EXPECT_EQ(panel.fileSizeText(), exiftoolSize);

    // The same file again with a source: nothing happens.
    auto source = qz::ImageSource::createWithFile(canon);
    ASSERT_TRUE(source);
    // The path was already recorded by the call without a source, so this counts as the same file
    // and the source is not used.
    panel.setURL(fileUrl(canon), source.get(), source->propertiesAtIndex(0));
    EXPECT_EQ(panel.treeContent(), exiftoolTree);

    // A source and properties: tree, thumbnail and file fields. The run's form takes a path.
    panel.setURL(QString(), nullptr, QVariantMap());
    static_cast<ImageInfoPanelTarget &>(panel).setURL(canon, source.get(), source->propertiesAtIndex(0));
    // No wait is needed here: with an open source the tree and file fields are filled when the
    // call returns, and just the thumbnail arrives later.
    EXPECT_EQ(panel.treeContent(), ImageInfoPanel::propTree(source->propertiesAtIndex(0)));
    EXPECT_EQ(panel.fileSizeText(), QLocale().toString(QFileInfo(canon).size()) + QStringLiteral(" bytes"));
    EXPECT_FALSE(madeThumbnail(panel).isNull());
    EXPECT_FALSE(panel.thumbView()->image().isNull());

}

// propTree is static and works on a plain map, so this test needs neither the fixture nor a panel.
TEST(InfoPanelTree, SortedByRawKeysWithDisplayNamesChildrenAndJoinedLists)
{
    const QVariantMap properties{
        {QStringLiteral("{Exif}"), QVariantMap{{QStringLiteral("FNumber"), 2.8},
                                               {QStringLiteral("ISOSpeedRatings"), QVariantList{100, 200}}}},
        {QStringLiteral("Orientation"), 6},
        {QStringLiteral("DPIWidth"), 72},
        {QStringLiteral("{QzSourceMetadata}"), QByteArray("opaque")},
    };
    const QVariantList tree = ImageInfoPanel::propTree(properties);
    // Four entries go in and three come out: the {QzSourceMetadata} block is left out of the tree.
    ASSERT_EQ(tree.size(), 3);
    // Raw-key order: "DPIWidth" < "Orientation" < "{Exif}", whatever their display names.
    EXPECT_EQ(node(tree[1]).value(QStringLiteral("val")), QVariant(6));
    // A plain value has no "children" key at all, not an empty list.
    EXPECT_FALSE(node(tree[1]).contains(QStringLiteral("children")));
    const QVariantMap exif = node(tree[2]);
    // A group carries an empty string as its value, not an invalid variant.
    EXPECT_EQ(exif.value(QStringLiteral("val")), QVariant(QString()));
    const QVariantList children = exif.value(QStringLiteral("children")).toList();
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(node(children[0]).value(QStringLiteral("key")).toString(), QStringLiteral("F Number"));
    // A single value keeps its type, here a double; a list becomes one text, so 100 and 200 read
    // "100, 200".
    EXPECT_EQ(node(children[0]).value(QStringLiteral("val")), QVariant(2.8));
    EXPECT_EQ(node(children[1]).value(QStringLiteral("val")).toString(), QStringLiteral("100, 200"));
}

TEST_F(InfoPanel, TheTreeWidgetShowsACameraFilesRecords)
{
    showFile(fileUrl(cameraFile("Canon.jpg")));
    QStringList topKeys;
    QTreeWidgetItem *exif = nullptr;
    for (int i = 0; i < panel.tree()->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = panel.tree()->topLevelItem(i);
        topKeys << item->text(0);
        // Takes the first row that has children, whichever group that is; the variable's name
        // promises more than the loop checks.
        if (item->childCount() > 0 && !exif)
            exif = item;
    }
    EXPECT_EQ(topKeys.size(), panel.treeContent().size());
    ASSERT_NE(exif, nullptr);
    EXPECT_TRUE(exif->text(1).isEmpty());
    // MatchRecursive on its own still compares the whole text exactly, so this finds "Canon" as a
    // complete value in column 1 at any depth.
    const QList<QTreeWidgetItem *> make = panel.tree()->findItems(QStringLiteral("Canon"), Qt::MatchRecursive, 1);
    EXPECT_FALSE(make.isEmpty());
}

TEST_F(InfoPanel, RevealHandsTheShownFileToTheFileManager)
{
    QStringList revealed;
    const auto previous = qz::app::setFileRevealer([&](const QString &path) {
        revealed << path;
        return true;
    });
    panel.revealFolder();   // nothing shown: nothing to reveal
    showFile(fileUrl(cameraFile("Canon.jpg")));
    panel.revealFolder();
    // The revealer is shared by the whole program and the lambda refers to a local list, so the
    // previous one goes back before the test ends.
    qz::app::setFileRevealer(previous);
    // One entry after two calls shows that the first call, with nothing shown, handed over no
    // path.
    EXPECT_EQ(revealed, QStringList{cameraFile("Canon.jpg")});
}

TEST_F(InfoPanel, HiddenTextControlHandsThePanelToTheLookup)
{
    ImageInfoPanel *seen = nullptr;
    ImageInfoPanel::setStegoPasswordHandler([&](ImageInfoPanel *p) {
        seen = p;
        // The handler receives the panel itself, reads its state and writes the answer into its
        // comment field. showFile has waited, so isRAW() already speaks of the DNG file.
        p->mComment()->setText(p->isRAW() ? QStringLiteral("none.") : QStringLiteral("text"));
    });
    showFile(fileUrl(dataPath(QStringLiteral("pipeline/camera-raw/DNG.dng"))));
    panel.hiddenTextPW();
    // The handler is static and captures a local variable, so it must not outlive this test.
    ImageInfoPanel::setStegoPasswordHandler({});
    EXPECT_EQ(seen, &panel);
    EXPECT_EQ(panel.mComment()->text(), QStringLiteral("none."));
}

namespace {

// Both a widget and an information source, since the panel is handed a window and has to recognise
// the light table in it. The index counts from zero: 2 of 5 inputs is shown as "3 of 5".
class FakeLightTable : public QWidget, public LightTableInfoSource
{
public:
    QString currentBackgroundPath() const override { return background; }
    qint64 currentInputIndex() const override { return 2; }
    qint64 backgroundCount() const override { return 5; }
    QString background;
};

} // namespace

TEST_F(InfoPanel, FollowsTheMainWindow)
{
    int reloads = 0;
    QObject context;
    qz::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("LoadImageDidFinish"), &context, [&](const qz::Notification &n) {
            // The request carries neither sender nor data; whoever answers it has to know the
            // current image itself.
            EXPECT_TRUE(n.sender.isNull());
            EXPECT_TRUE(n.userInfo.isEmpty());
            ++reloads;
        });
    QWidget mainWindow;
    FakeLightTable lightTable;
    lightTable.background = cameraFile("Canon.jpg");
    panel.show();

    // Another window: asked to show its image again.
    panel.windowDidBecomeMain(&mainWindow);
    EXPECT_EQ(reloads, 1);
    // Gives the panel something to lose, so that the emptying below can be seen.
    showFile(fileUrl(cameraFile("ExifTool.jpg")));

    // The light table: emptied first, then its background with "k of n".
    panel.windowDidResignMain(&mainWindow);
    EXPECT_TRUE(panel.path().isEmpty());
    panel.windowDidBecomeMain(&lightTable);
    // Still 1: the light table is asked directly for its background, without a notification.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(panel.path(), lightTable.background);
    EXPECT_EQ(panel.counterText(), QStringLiteral("3 of 5"));

    // Without a background the light table clears the panel; a hidden panel is left alone.
    lightTable.background.clear();
    panel.setInfoPanelPic(lightTable);
    EXPECT_EQ(panel.imageIndex(), 0);
    EXPECT_EQ(panel.total(), 0);
    EXPECT_TRUE(panel.path().isEmpty());
    panel.hide();
    lightTable.background = cameraFile("Canon.jpg");
    panel.setInfoPanelPic(lightTable);
    // The background names a file again, yet the path stays empty, because a hidden panel does not
    // take it over.
    EXPECT_TRUE(panel.path().isEmpty());
}

TEST_F(InfoPanel, ActivatingAnotherWindowEmptiesThePanelAndAsksForItsImage)
{
    int reloads = 0;
    QObject context;
    qz::NotificationCenter::defaultCenter().addObserver(QStringLiteral("LoadImageDidFinish"), &context,
                                                        [&](const qz::Notification &) { ++reloads; });
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    panel.show();
    // The first window is activated before the file is set, since a change of main window empties
    // the panel.
    first.activateWindow();
    QCoreApplication::processEvents();
    showFile(fileUrl(cameraFile("Canon.jpg")));
    // Showing and activating the windows may already have sent requests, so the count is compared
    // with this value and not with zero.
    const int before = reloads;
    second.activateWindow();
    QCoreApplication::processEvents();
    // Separates a platform that ignores activation from a panel that does not react to it.
    if (QGuiApplication::focusWindow() != second.windowHandle())
        GTEST_FAIL() << "the offscreen platform did not activate the window";
    EXPECT_TRUE(panel.path().isEmpty());
    // Exactly one more: losing one window and gaining the other together ask a single time.
    EXPECT_EQ(reloads, before + 1);
}
