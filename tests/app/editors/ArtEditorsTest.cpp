// The graphic, vector and border editors of the application with the panels and art browsers
// registered for their kinds, over the clip art and border art the build packs and the installers
// unpack. With QZ_ART_SHOTS set to a folder, each window is also saved there as a PNG.

#include "tests/app/editors/ArtPanelTestSupport.h"

#include "app/editors/ArtBrowserSource.h"
#include "app/editors/ArtWell.h"
#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/WMK4Border.h"
#include "app/editors/WMK4EditorBorder.h"
#include "app/editors/WMK4EditorGraphic.h"
#include "app/editors/WMK4EditorVector.h"
#include "app/editors/WMK4clipart.h"
#include "app/editors/ovkBorderWatermarkViewCtrl.h"
#include "app/editors/ovkGraphicWatermarkViewCtrl.h"
#include "app/editors/ovkVectorWatermarkViewCtrl.h"
#include "engine/settings/PSTemplates.h"
#include "engine/settings/wmkResourcePaths.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QListView>
#include <QScreen>
#include <QTest>

using namespace qz;

using namespace qz::test;
using namespace qz::editors;

namespace {

// The name has to match the unpacked file exactly: a bullet and a space in front, and one ellipsis
// character, not three dots, before the extension.
const QString kSolid = QStringLiteral("\u2022 solid\u2026.png");

// Saves the window when QZ_ART_SHOTS names a folder: the whole screen as shown on a display (run
// with "-platform xcb" under Xvfb), else the window as it draws itself.
void shoot(QWidget *window, const char *name)
{
    const QString folder = qEnvironmentVariable("QZ_ART_SHOTS");
    if (folder.isEmpty())
        return;
    // A sheet stays in front of its window.
    if (!QApplication::activeModalWidget()) {
        window->raise();
        window->activateWindow();
    }
    // Keeps the event loop running for 400 ms so that pending paint and window events are handled
    // before the picture is taken.
    QTest::qWait(400);
    // A sheet is a window of its own, so grab() on the editor would leave it out; grabbing window
    // 0 takes the whole screen with both.
    const bool onDisplay = QGuiApplication::platformName() == QLatin1String("xcb") && window->screen();
    const QPixmap shot = onDisplay ? window->screen()->grabWindow(0) : window->grab();
    shot.save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// The row of the browser whose entry is the name.
int rowOf(QListView *browser, const QString &name)
{
    // The tooltip holds the full entry name with its extension, so the match is exact. A missing
    // name gives -1, which callers must rule out before they build an index from it.
    for (int row = 0; row < browser->model()->rowCount(); ++row)
        if (browser->model()->index(row, 0).data(Qt::ToolTipRole).toString() == name)
            return row;
    return -1;
}

// Sets up the surroundings an editor needs but creates none itself: each test makes the editor it
// wants and passes it to wake(). TearDown then takes everything down in the opposite direction,
// editors first.
class ArtEditors : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        settings()->loadPrefs();
        user = std::make_unique<ScriptedInteraction>();
        registerStandardOptionPanels();
        // The main window shows the sample picture: every redraw of a preview is made on it.
        EditorMainWindowHooks hooks;
        hooks.currentImagePath = []() -> QString { return wmkResourcePaths::resourcesFolder() + QStringLiteral("/SamplePreview.JPG"); };
        // The hooks are global to the process, so the ones in force are kept and put back in
        // TearDown.
        previousHooks = setEditorMainWindowHooks(hooks);
        ASSERT_TRUE(requireTool(QStringLiteral("unzip"), QStringLiteral("unzip")));
        ASSERT_TRUE(requireFile(wmkResourcePaths::resourcesFolder() + QStringLiteral("/Quazel Vectors Clipart.zip"),
                                QStringLiteral("the clip-art archive of the build"), QStringLiteral("(built)")));
        // Art left from an earlier run is removed before the installers unpack, because the tests
        // compare exact folder lists and row counts. cleanPath drops the trailing slash these
        // paths carry.
        for (const QString &root : {WMK4clipart::clipartPath(), WMK4Border::clipartPath()})
            ASSERT_TRUE(removeTestFolder(QDir::cleanPath(root)));
        PSTemplates::extraBSVGGraphics(wmkResourcePaths::resourcesFolder());
        PSTemplates::extraBorders(wmkResourcePaths::resourcesFolder());
    }

    void TearDown() override
    {
        // The casts give the list one element type. A test creates at most one of the three
        // editors, so null entries are normal and skipped. The modified mark is cleared so that no
        // editor is destroyed while it still counts as having unsaved changes.
        for (WMK4Editor *editor : {static_cast<WMK4Editor *>(graphic.get()), static_cast<WMK4Editor *>(vector.get()),
                                   static_cast<WMK4Editor *>(border.get())})
            if (editor)
                editor->window()->setWindowModified(false);
        // The editors go before the scripted user, the hooks and the settings, so nothing they may
        // still reach for while being destroyed has already gone.
        graphic.reset();
        vector.reset();
        border.reset();
        user.reset();
        setEditorMainWindowHooks(previousHooks);
        SettingsFixture::TearDown();
    }

    // Brings an editor to the state a user would see: awake, preview loaded, window exposed. The
    // image load finishes later than the call that starts it, hence the wait of up to 30 seconds.
    // A failed assertion here leaves only this helper, and the calling test goes on.
    void wake(WMK4Editor &editor)
    {
        editor.window()->resize(1150, 760);
        editor.awakeFromNib();
        editor.refreshSyncImage();
        ASSERT_TRUE(QTest::qWaitFor([&editor] { return !editor.isLoadingImage(); }, 30000));
        editor.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.window()));
    }

    std::unique_ptr<ScriptedInteraction> user;
    EditorMainWindowHooks previousHooks;
    std::unique_ptr<WMK4EditorGraphic> graphic;
    std::unique_ptr<WMK4EditorVector> vector;
    std::unique_ptr<WMK4EditorBorder> border;
};

} // namespace

TEST_F(ArtEditors, EachKindGetsItsPanelAndBrowser)
{
    // Kinds 3 and 7 share the graphic panel, while 4 and 5 have one panel and one art browser
    // each.
    for (const qint64 kind : {3, 7}) {
        std::unique_ptr<ovkBasesWatermarkViewCtrl> panel(makeOptionPanel(kind));
        EXPECT_TRUE(qobject_cast<ovkGraphicWatermarkViewCtrl *>(panel.get())) << kind;
    }
    std::unique_ptr<ovkBasesWatermarkViewCtrl> vectorPanel(makeOptionPanel(4));
    EXPECT_TRUE(qobject_cast<ovkVectorWatermarkViewCtrl *>(vectorPanel.get()));
    std::unique_ptr<ovkBasesWatermarkViewCtrl> borderPanel(makeOptionPanel(5));
    EXPECT_TRUE(qobject_cast<ovkBorderWatermarkViewCtrl *>(borderPanel.get()));
    EXPECT_TRUE(dynamic_cast<WMK4clipart *>(makeArtBrowserSource(4).get()));
    EXPECT_TRUE(dynamic_cast<WMK4Border *>(makeArtBrowserSource(5).get()));
}

TEST_F(ArtEditors, TheGraphicEditorChoosesAPicture)
{
    graphic = std::make_unique<WMK4EditorGraphic>();
    wake(*graphic);
    auto *panel = dynamic_cast<ovkGraphicWatermarkViewCtrl *>(graphic->wmkTextViewOptions());
    ASSERT_TRUE(panel);
    // Any readable picture would do; this one is in the border art SetUp has just unpacked, and
    // its folder is where the sheet is expected to open further down.
    ASSERT_TRUE(panel->loadCurrentGraphic(QDir(WMK4Border::clipartPath()).filePath(QStringLiteral("Gilded Frame.png"))));
    EXPECT_FALSE(panel->vectorImage()->image().isNull());
    shoot(graphic->window(), "graphic-editor");

    // The picture sheet: window-modal on the editor, one image file, the prompt and the name.
    panel->wMKName()->setText(QStringLiteral("Logo"));
    // Setting the text from code does not count as an edit by the user, so the test makes the
    // panel take over the name itself.
    panel->updateWMKName();
    // Returns while the sheet is still open, which is what lets the test find it among the
    // window's children and inspect it.
    panel->selectGraphicFile();
    auto *sheet = graphic->window()->findChild<QFileDialog *>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(sheet->labelText(QFileDialog::Accept), QStringLiteral("Choose Image:"));
    // Canonical paths make the comparison independent of symbolic links and trailing slashes.
    EXPECT_EQ(QDir(sheet->directory()).canonicalPath(), QDir(WMK4Border::clipartPath()).canonicalPath())
        << "beside the item's picture";
    const QString filter = sheet->nameFilters().join(QLatin1Char(' '));
    // Both *.jpg and *.JPG are looked for, since a name filter may be matched with regard to case.
    for (const char *pattern : {"*.png", "*.jpg", "*.JPG", "*.tif"})
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
    shoot(graphic->window(), "graphic-editor-sheet");
    // Closes the sheet without a choice, so that it is not left open over the editor at teardown.
    sheet->reject();
}

TEST_F(ArtEditors, TheVectorEditorBrowsesTheInstalledClipArt)
{
    vector = std::make_unique<WMK4EditorVector>();
    wake(*vector);
    auto *clipart = dynamic_cast<WMK4clipart *>(vector->clipart());
    ASSERT_TRUE(clipart);
    QListView *browser = vector->browserImage();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->objectName(), QStringLiteral("browserImage"));
    QStringList folders = clipart->clipArtList();
    // The check is about which folders exist, not their order, so the copy is sorted first.
    folders.sort();
    EXPECT_EQ(folders, (QStringList{QStringLiteral("Photography"), QStringLiteral("Symbols")}));
    shoot(vector->window(), "vector-editor-root");

    // The index comes from the source's own list and not from the sorted copy, whose positions may
    // differ. The double click opens the folder, and the same browser then shows its four entries.
    clipart->imageBrowserCellWasDoubleClickedAtIndex(clipart->browserView(), clipart->clipArtList().indexOf(QStringLiteral("Symbols")));
    ASSERT_EQ(browser->model()->rowCount(), 4);
    const int star = rowOf(browser, QStringLiteral("Star.bsvg"));
    ASSERT_GE(star, 0);
    // Selecting through the selection model sends the same change signals as a click, and these
    // carry the art into the watermark item.
    browser->selectionModel()->setCurrentIndex(browser->model()->index(star, 0), QItemSelectionModel::ClearAndSelect);
    qz::ObservableItem *item = vector->wmkTextViewOptions()->selectedWMKObject();
    // The item has to hold the bytes of the file itself, not just a path to it.
    EXPECT_EQ(item->value(QStringLiteral("embedded-vector-art")).toByteArray(),
              readFile(WMK4clipart::clipartPath() + QStringLiteral("Symbols/Star.bsvg")));
    EXPECT_EQ(item->value(QStringLiteral("watermarkType_iOS")).toLongLong(), 4);
    shoot(vector->window(), "vector-editor-symbols");
}

TEST_F(ArtEditors, TheBorderEditorBrowsesTheInstalledBorderArt)
{
    border = std::make_unique<WMK4EditorBorder>();
    wake(*border);
    auto *source = dynamic_cast<WMK4Border *>(border->clipart());
    ASSERT_TRUE(source);
    QListView *browser = border->browserImage();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->model()->rowCount(), 5);
    EXPECT_TRUE(source->clipArtList().contains(kSolid));
    // Folders such as Ornate are rows too, so they also need a picture.
    for (int row = 0; row < browser->model()->rowCount(); ++row)
        EXPECT_FALSE(browser->model()->index(row, 0).data(Qt::DecorationRole).isNull()) << row;
    shoot(border->window(), "border-editor-root");

    const int gilded = rowOf(browser, QStringLiteral("Gilded Frame.png"));
    ASSERT_GE(gilded, 0);
    browser->selectionModel()->setCurrentIndex(browser->model()->index(gilded, 0), QItemSelectionModel::ClearAndSelect);
    // The indicator follows the chosen art: 1 for this frame at the top level, 3 for the first
    // piece inside Ornate below.
    EXPECT_EQ(border->wmkTextViewOptions()->selectedWMKObject()->value(QStringLiteral("borderTypeInd")).toLongLong(), 1);
    shoot(border->window(), "border-editor-gilded");

    source->imageBrowserCellWasDoubleClickedAtIndex(source->browserView(), source->clipArtList().indexOf(QStringLiteral("Ornate")));
    ASSERT_EQ(browser->model()->rowCount(), 2);
    // An icon reports at most the size it really has, so asking for 200 by 200 reveals that the
    // thumbnail is 160 by 160.
    EXPECT_EQ(browser->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().actualSize(QSize(200, 200)), QSize(160, 160));
    browser->selectionModel()->setCurrentIndex(browser->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(border->wmkTextViewOptions()->selectedWMKObject()->value(QStringLiteral("borderTypeInd")).toLongLong(), 3);
    shoot(border->window(), "border-editor-ornate");
}
