// The light-table window as the application reaches it: opened by the editor registry with Alt held
// through the registered factory, found again by its "ID", and used through the editor interface by
// the toolbar and the barcode panels.

#include "LTWindowFixture.h"

#include "app/barcodes/bcISBNViewController.h"
#include "app/barcodes/bcQRCodeViewController.h"
#include "app/editors/EditorWindowsRegistry.h"
#include "app/editors/ViewTag.h"
#include "app/shell/qzProcessSupportMenus.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/SlidesArrayController.h"
#include "engine/settings/ObservableItem.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>

using namespace qz;

namespace qz::lighttable::test {
namespace {

// Drives the editor registry, the windows it opens and the editor interface they implement, over a
// stored list that starts with one watermark. The registry reads Alt as held down throughout, so
// its edit and new commands lead to light-table windows. Windows opened through the registry are
// unknown to the fixture until openLightTables() collects them, so a test that uses the registry
// has to call it for the tear-down to delete them. Outcomes are read from the slides, the stored
// list, the menus and the log.
class LTWindowOpening : public LTWindowFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: it loads the preferences, which seed() needs before it may
        // write, and registers the factory that makes the windows.
        LTWindowFixture::SetUp();
        // A watermark whose first item has no kind; its second item is neither picture nor text.
        seed({QVariantMap{{QStringLiteral("Name"), QStringLiteral("No kind")},
                          {QStringLiteral("ID"), QStringLiteral("NOKIND-ID")},
                          {QStringLiteral("version"), QStringLiteral("V4.2")},
                          {QStringLiteral("WatermarkItems"),
                           QVariantList{QVariantMap{{QStringLiteral("string"), QStringLiteral("plain")},
                                                    {QStringLiteral("opacity"), 1.0}},
                                        QVariantMap{{QStringLiteral("watermarkType_iOS"), qint64(5)},
                                                    {QStringLiteral("borderName"), QStringLiteral("Frame")}},
                                        QVariantMap{{QStringLiteral("string"), QStringLiteral("second")},
                                                    {QStringLiteral("opacity"), 0.5}}}}}});
        // Replaces the keyboard for the whole test, so no key event has to be simulated before a
        // registry call.
        registry.setModifierReader([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
    }

    // Every open light-table window, tracked for the tear-down.
    QList<LTWindowController *> openLightTables()
    {
        QList<LTWindowController *> open;
        for (qz::editors::LightTableEditor *editor : qz::editors::LightTableEditors::openEditors()) {
            auto *window = dynamic_cast<LTWindowController *>(editor->editorWindow());
            EXPECT_NE(window, nullptr);
            // Tests call this more than once, so a window already tracked, whether by openWindow()
            // or an earlier call, is not added again.
            if (!windows.contains(window))
                windows.append(window);
            open.append(window);
        }
        return open;
    }

    qz::editors::EditorWindowsRegistry registry;
};

TEST_F(LTWindowOpening, AltOpensAWatermarkWithoutKindOnceAndFindsItAgain)
{
    registry.editWatermarkByUID(QStringLiteral("NOKIND-ID"));
    ASSERT_EQ(openLightTables().size(), 1);
    LTWindowController *window = openLightTables().first();
    EXPECT_EQ(window->activeWkUID(), QStringLiteral("NOKIND-ID"));
    // The "[*]" is Qt's placeholder for the modified mark; windowTitle() returns it as set,
    // whether or not the window is modified.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Watermark Editor: No kind[*]"));
    // Three items are stored but two become slides: the one of kind 5, between the two texts, is
    // not shown.
    EXPECT_EQ(window->slidesArrayController()->count(), 2);
    EXPECT_EQ(qz::editors::LightTableEditors::findOpenEditor(QStringLiteral("NOKIND-ID")), window);

    registry.editWatermarkByUID(QStringLiteral("NOKIND-ID"));
    EXPECT_EQ(openLightTables(), QList<LTWindowController *>{window}) << "the open window is brought to the front";
}

// A watermark made in the light table holds text items with their kind: with Alt it opens in the
// light table again, every item with it (a single-item watermark still opens by its kind).
TEST_F(LTWindowOpening, AltOpensAWatermarkTheLightTableMadeWithEveryItem)
{
    LTWindowController *made = openWindow();
    made->lightTableView()->addMark({QStringLiteral("first line")}, LTWindowController::settingsDefaults());
    made->lightTableView()->addMark({QStringLiteral("second line")}, LTWindowController::settingsDefaults());
    made->setWindowModified(true);
    ASSERT_TRUE(made->saveWatermarkNoClose());
    const QString identifier = made->activeWkUID();
    // The new watermark is expected behind the seeded one, at the end of the list; the "ID" check
    // that follows proves the right entry was taken.
    const QVariantMap stored = storedList().last().toMap();
    ASSERT_EQ(stored.value(QStringLiteral("ID")).toString(), identifier);
    const QVariantList items = stored.value(QStringLiteral("WatermarkItems")).toList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.first().toMap().value(QStringLiteral("watermarkType_iOS")).toLongLong(), 1)
        << "the light table writes a kind on its text items";
    // With this window gone, the registry cannot find it by its "ID" and has to build a new one
    // from the stored document. The fixture's QPointer turns null on the delete, so the tear-down
    // does not delete it twice.
    made->close();
    delete made;

    registry.editWatermarkByUID(identifier);
    const QList<LTWindowController *> open = openLightTables();
    ASSERT_EQ(open.size(), 1) << "no light table opened";
    EXPECT_EQ(open.first()->activeWkUID(), identifier);
    ASSERT_EQ(open.first()->slidesArrayController()->count(), 2);
    QStringList texts;
    for (const auto &item : open.first()->slidesArrayController()->arrangedObjects())
        texts << item->value(QStringLiteral("string_UTF8TEXT")).toString();
    EXPECT_EQ(texts, QStringList({QStringLiteral("first line"), QStringLiteral("second line")}));
    EXPECT_EQ(user->beeps(), 0);
    EXPECT_EQ(registry.wmkEditor(), nullptr) << "no single-item editor is made";
}

TEST_F(LTWindowOpening, AltNewWatermarkOpensAnUntitledWindow)
{
    registry.newWatermark();
    const QList<LTWindowController *> open = openLightTables();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first()->windowTitle(), QStringLiteral("Watermark Editor: Untitled Watermark[*]"));
    EXPECT_EQ(open.first()->watermarkName(), QStringLiteral("Untitled Watermark"));
    // An untitled window has no "ID" yet; the test above reads one only after its save.
    EXPECT_TRUE(open.first()->activeWkUID().isEmpty());
    EXPECT_EQ(open.first()->slidesArrayController()->count(), 0);
}

TEST_F(LTWindowOpening, TheInterfacesItemsCountInTheSavedDocumentsOrder)
{
    LTWindowController *window = openWatermark(QStringLiteral("NOKIND-ID"));
    qz::editors::LightTableEditor *editor = window;
    // Slide 1 is the document's item 2: the unshown border stands between.
    window->slidesArrayController()->setSelectionIndexes({1});
    EXPECT_EQ(editor->selectedItemIndexes(), QList<qint64>{2});

    editor->setSelectedItemsValue(QStringLiteral("opacity"), 0.25);
    EXPECT_TRUE(window->isWindowModified());
    // The edit lands on the stored item 2, whose opacity was 0.5. Were slide positions used here,
    // index 1 would hit the border item instead.
    EXPECT_EQ(editor->getCurrentEditorWatermark().value(QStringLiteral("WatermarkItems")).toList().at(2).toMap().value(
                  QStringLiteral("opacity")),
              QVariant(0.25));

    // The picture lies in the home folder so that its stored path can be checked for the shortened
    // "~/" form.
    const QString picture = QDir(qz::test::homePath()).filePath(QStringLiteral("code.png"));
    QImage code(50, 50, QImage::Format_RGB32);
    code.fill(Qt::black);
    ASSERT_TRUE(code.save(picture));
    QVariantMap settings = editor->itemSettingsDefaults();
    settings.insert(QStringLiteral("location"), quint64(6));
    // Three marks of different types in one call: the file and the text each become a slide, the
    // number is logged and skipped, so the count goes from 2 to 4.
    editor->addMark({QUrl::fromLocalFile(picture), QStringLiteral("caption"), 42}, settings);
    ASSERT_EQ(window->slidesArrayController()->count(), 4);
    // New slides go behind the existing ones in the order given, so the picture is at 2 and the
    // caption at 3.
    const QVariantMap added = window->slidesArrayController()->arrangedObjects().at(2)->values();
    EXPECT_EQ(added.value(QStringLiteral("graphicsPath")), QVariant(QStringLiteral("~/code.png")));
    EXPECT_EQ(added.value(QStringLiteral("location")), QVariant(quint64(6)));
    EXPECT_TRUE(log->contains(QStringLiteral("a mark of type int is passed over")));
}

TEST_F(LTWindowOpening, TheQuickMenusOfferTheSavedTextsAndTheLibraryPictures)
{
    // The library is filled before the window opens, so the picture is there whenever the window
    // builds its menu.
    const QString library = qz::shell::qzProcessSupportMenus::imageLibraryFolder();
    ASSERT_TRUE(QDir().mkpath(library));
    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    ASSERT_TRUE(logo.save(QDir(library).filePath(QStringLiteral("Logo.png"))));
    LTWindowController *window = openWindow();
    // Shown because a widget inside a hidden window answers false to isVisible(), which would
    // defeat the text editor check at the end.
    window->show();

    QAction *picture = nullptr;
    for (QAction *action : window->quickGraphicMenu()->menu()->actions())
        if (action->text() == QStringLiteral("Logo"))
            picture = action;
    ASSERT_NE(picture, nullptr);
    picture->trigger();
    ASSERT_EQ(window->slidesArrayController()->count(), 1);
    EXPECT_TRUE(window->slidesArrayController()->arrangedObjects().first()->value(QStringLiteral("graphicsPath")).toString().endsWith(
        QStringLiteral("/Images/Logo.png")));

    QMenu *saved = nullptr;
    // The submenu of saved texts is found by its tag, not its title.
    for (QAction *action : window->quickTextMenu()->menu()->actions())
        if (qz::editors::tagOf(action) == 3)
            saved = action->menu();
    ASSERT_NE(saved, nullptr);
    QAction *second = nullptr;
    // This text is the last item of the watermark seeded in the set-up.
    for (QAction *action : saved->actions())
        if (action->text() == QStringLiteral("second"))
            second = action;
    ASSERT_NE(second, nullptr);
    second->trigger();
    ASSERT_EQ(window->slidesArrayController()->count(), 2);
    EXPECT_TRUE(window->textViewEditor()->isVisible()) << "the new text is edited at once";
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(LTWindowOpening, TheToolbarsBarcodeToolsMakeEachPanelOnce)
{
    LTWindowController *window = openWindow();
    window->show();
    window->selectedQRCode(window->toolbarView());
    // The second call has to reuse the first panel. The panels are children of the window, so
    // findChildren() would count a duplicate even if it were hidden.
    window->selectedQRCode(window->toolbarView());
    window->selectedISBNCode(window->toolbarView());
    EXPECT_EQ(window->findChildren<qz::barcodes::bcQRCodeViewController *>().size(), 1);
    EXPECT_EQ(window->findChildren<qz::barcodes::bcISBNViewController *>().size(), 1);
}

} // namespace
} // namespace qz::lighttable::test
