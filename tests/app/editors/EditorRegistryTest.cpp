// The application's editor windows: which editor opens a saved watermark of each kind, what opens
// and what stays shut for the kinds without an editor, deleted watermarks, several items, the
// light-table road with Alt, and New Watermark.

#include "EditorTestSupport.h"
#include "tests/app/editors/PerKindEditorsTestSupport.h"

#include "app/editors/EditorWindowsRegistry.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/HeldPreviewDraw.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>

using namespace qz;

using namespace qz::editors;
using qz::test::FakeMainWindow;
using qz::test::LogCapture;
using qz::test::PlainWatermarkListController;
using qz::test::RecordingKindPanel;
using qz::test::ScopedLightTables;
using qz::test::ScopedRecordingPanels;
using qz::test::ScriptedInteraction;

namespace {

// Drives one EditorWindowsRegistry by watermark ID, by New Watermark and through its factories,
// and observes which window results. A test puts documents built by document() and item() into the
// settings list, sets the modifiers if it needs Alt, calls the registry, and then reads the
// editors, their recording panels, the scripted alerts and beeps, and the captured log. The
// fixture rebuilds all of these around each test, and the list has to be set before a watermark is
// opened by its ID.
const QString kItems = QStringLiteral("WatermarkItems");
// The kind is stored in each item, not in the document, so a document of several items can mix
// kinds.
const QString kKind = QStringLiteral("watermarkType_iOS");

// The name is derived from the ID but differs from it: "Caption" gets the name "Caption name", so
// a test can tell whether a title came from the name or from the identifier.
QVariantMap document(const QString &id, const QVariantList &items)
{
    return {{QStringLiteral("Name"), QString(id + QStringLiteral(" name"))}, {QStringLiteral("ID"), id}, {kItems, items}};
}

// The picture of the graphic items (a file that exists: a missing picture beeps when drawn).
QString &picturePath()
{
    // SetUp assigns this path anew for each test. An item with a picture that is built before that
    // would carry an empty or outdated path.
    static QString path;
    return path;
}

// An item of the kind (none: no kind key) with a text and, for pictures, a path.
QVariantMap item(std::optional<int> kind, bool picture = false, const QString &text = QStringLiteral("Text"))
{
    // With no kind the key is left out altogether, which is a different case from kind 0: the
    // first is opened by whether it has a picture, the second counts as a kind without an editor.
    QVariantMap values{{QStringLiteral("string_UTF8TEXT"), text}};
    if (kind)
        values.insert(kKind, *kind);
    if (picture)
        values.insert(QStringLiteral("graphicsPath"), picturePath());
    return values;
}

class EditorRegistry : public qz::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        settings()->loadPrefs();
        registerStandardOptionPanels();
        // One kind for each of the seven editors. The other kinds a test opens, such as 2, 8 and
        // 12, arrive at the panel of the editor they share and show up in its kinds list.
        panels = std::make_unique<ScopedRecordingPanels>(QList<qint64>{1, 3, 4, 5, 6, 9, 13});
        controller = std::make_unique<PlainWatermarkListController>();
        main = std::make_unique<FakeMainWindow>(QStringList{QStringLiteral("current")}, QStringList{QStringLiteral("teal")});
        ASSERT_TRUE(main->ok());
        // Taken from the fake main window, so it must follow the check that its images could be
        // made.
        picturePath() = main->paths.first();
        // Starts from the hooks in force and replaces only closePreview, so the remaining hooks go
        // on working while the closings are counted.
        EditorMainWindowHooks hooks = editorMainWindowHooks();
        hooks.closePreview = [this] { ++previewsClosed; };
        setEditorMainWindowHooks(std::move(hooks));
        user = std::make_unique<ScriptedInteraction>();
        registry = std::make_unique<EditorWindowsRegistry>();
        // The reader looks at the member each time it is called, so a test can switch to Alt at
        // any point after SetUp.
        registry->setModifierReader([this] { return modifiers; });
        // Capturing starts last, so messages logged during the setup do not disturb the tests that
        // count log lines.
        log = std::make_unique<LogCapture>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the registry and its editors go while the main
        // window, the list controller and the panels they were using still exist, and the settings
        // go last.
        log.reset();
        registry.reset();
        user.reset();
        main.reset();
        controller.reset();
        panels.reset();
        SettingsFixture::TearDown();
    }

    void setList(const QVariantList &documents) { settings()->setWatermarkTemplateList(documents); }
    QString editedID(WMK4Editor *editor) const
    {
        // A missing editor gives an empty ID, so a comparison fails with a readable message
        // instead of dereferencing null.
        return editor ? editor->currentSettings().value(QStringLiteral("ID")).toString() : QString();
    }
    // Collects the editors the registry holds so far, skipping empty slots. Its size tells whether
    // a call made a new editor or reused one, since an editor opened earlier in the test is still
    // counted.
    QList<WMK4Editor *> madeEditors() const
    {
        QList<WMK4Editor *> made;
        for (WMK4Editor *editor :
             std::initializer_list<WMK4Editor *>{registry->wmkEditor(), registry->wmkEditorGraphic(),
                                                 registry->wmkEditorVector(), registry->wmkEditorXLine(),
                                                 registry->wmkEditorMetaData(), registry->wmkEditorQRCode(),
                                                 registry->wmkEditoBorder()}) {
            if (editor)
                made.append(editor);
        }
        return made;
    }
    // The editor must not be null. The result is null if its options panel is not a recording one,
    // and callers use it unchecked, so a kind opened here needs an editor whose panel SetUp has
    // replaced.
    RecordingKindPanel *panelOf(WMK4Editor *editor) const
    {
        return dynamic_cast<RecordingKindPanel *>(editor->wmkTextViewOptions());
    }

    std::unique_ptr<ScopedRecordingPanels> panels;
    std::unique_ptr<PlainWatermarkListController> controller;
    std::unique_ptr<FakeMainWindow> main;
    std::unique_ptr<ScriptedInteraction> user;
    std::unique_ptr<EditorWindowsRegistry> registry;
    std::unique_ptr<LogCapture> log;
    // Stands for the keys held down when the registry asks; a test that needs Alt sets it before
    // the call.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int previewsClosed = 0;
};

TEST_F(EditorRegistry, EachKindOpensInTheEditorOfItsFamily)
{
    using Slot = std::function<WMK4Editor *(const EditorWindowsRegistry &)>;
    // The slots are read through functions because the editors do not exist yet when the table is
    // built.
    const Slot text = [](const EditorWindowsRegistry &r) { return r.wmkEditor(); };
    const Slot graphic = [](const EditorWindowsRegistry &r) { return r.wmkEditorGraphic(); };
    struct Case {
        const char *name;
        QVariantMap item;
        Slot slot;
        // The kind the panel is told to show, which may differ from the item's own: a signature
        // has kind 7 but its panel shows 3.
        qint64 panelKind;
    };
    const Case cases[] = {
        {"text", item(1), text, 1},
        {"arc text", item(2), text, 2},
        {"hidden text", item(8), text, 8},
        {"banner text", item(12), text, 12},
        {"graphic", item(3, true), graphic, 3},
        {"signature", item(7, true), graphic, 3},
        {"vector clip art", item(4), [](const EditorWindowsRegistry &r) { return r.wmkEditorVector(); }, 4},
        {"border", item(5), [](const EditorWindowsRegistry &r) { return r.wmkEditoBorder(); }, 5},
        {"QR code", item(6), [](const EditorWindowsRegistry &r) { return r.wmkEditorQRCode(); }, 6},
        {"photo tags", item(9), [](const EditorWindowsRegistry &r) { return r.wmkEditorMetaData(); }, 9},
        {"crossing lines", item(13), [](const EditorWindowsRegistry &r) { return r.wmkEditorXLine(); }, 13},
        {"no kind with a picture", item(std::nullopt, true), graphic, 3},
        {"no kind, no picture", item(std::nullopt, false, QString()), text, 1},
    };
    // The case name serves as the document ID too, so each case can be opened by its name from one
    // common list.
    QVariantList list;
    for (const Case &c : cases)
        list.append(document(QString::fromLatin1(c.name), {c.item}));
    setList(list);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with the count after the call, so that each opening must close the preview
        // exactly once.
        const int closedBefore = previewsClosed;
        registry->editWatermarkByUID(QString::fromLatin1(c.name));
        WMK4Editor *editor = c.slot(*registry);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editedID(editor), QString::fromLatin1(c.name));
        EXPECT_TRUE(editor->window()->isVisible());
        EXPECT_EQ(editor->window()->windowTitle(), QString::fromLatin1(c.name) + QStringLiteral(" name[*]"));
        // Editors are shared between cases, so the panel has recorded earlier kinds as well; only
        // the last belongs to this case.
        EXPECT_EQ(panelOf(editor)->kinds.last(), c.panelKind);
        EXPECT_EQ(panelOf(editor)->wmkList(), controller.get());
        EXPECT_EQ(editor->previewImagePath(), main->paths.first()) << "shown on the main window's image";
        EXPECT_EQ(previewsClosed, closedBefore + 1);
    }
    EXPECT_EQ(user->beeps(), 0);
    // Thirteen cases fill seven editors: five go to the text editor, three to the graphic editor,
    // and the other five have one each.
    EXPECT_EQ(madeEditors().size(), 7);
}

// The same kinds are tried twice. Before a text editor exists they only beep; once one is open
// they still beep, but the open editor takes the document.
TEST_F(EditorRegistry, KindsWithoutAnEditorBeepAndOpenInTheTextEditorOnlyWhenItExists)
{
    setList({document(QStringLiteral("Crop"), {item(10)}), document(QStringLiteral("Filter"), {item(11)}),
             document(QStringLiteral("Zero"), {item(0)}), document(QStringLiteral("Odd"), {item(99)}),
             document(QStringLiteral("Text"), {item(1)})});
    // No image to show them on: drawing a crop or filter item beeps on its own.
    main->index = 99;
    registry->editWatermarkByUID(QStringLiteral("Crop"));
    EXPECT_EQ(user->beeps(), 1);
    EXPECT_TRUE(madeEditors().isEmpty()) << "no factory runs";

    registry->editWatermarkByUID(QStringLiteral("Text"));
    ASSERT_TRUE(registry->wmkEditor());
    EXPECT_EQ(user->beeps(), 1);
    // One beep came from the first attempt with Crop. The loop adds one for each ID, so the count
    // runs from 2 for Crop to 5 for Odd.
    int beeps = 1;
    for (const char *id : {"Crop", "Filter", "Zero", "Odd"}) {
        SCOPED_TRACE(id);
        registry->editWatermarkByUID(QString::fromLatin1(id));
        EXPECT_EQ(user->beeps(), ++beeps);
        EXPECT_EQ(editedID(registry->wmkEditor()), QString::fromLatin1(id));
        EXPECT_EQ(madeEditors().size(), 1);
    }
}

// Without Alt a second item is reported by a beep and a log line but does not prevent opening. The
// text editor is chosen here because the first item has kind 1, although the second is a graphic.
TEST_F(EditorRegistry, ADocumentOfSeveralItemsBeepsAndEditsItsFirstItem)
{
    setList({document(QStringLiteral("Two"), {item(1, false, QStringLiteral("first")), item(3, true)})});
    registry->editWatermarkByUID(QStringLiteral("Two"));
    EXPECT_EQ(user->beeps(), 1);
    EXPECT_EQ(log->count(QStringLiteral("new editor only support 1st object")), 1);
    WMK4Editor *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(panelOf(editor)->selectedWMKObject()->value(QStringLiteral("string_UTF8TEXT")), QVariant(QStringLiteral("first")));
    // The item that cannot be edited stays in the document, so it is not lost from the settings
    // being worked on.
    EXPECT_EQ(editor->currentSettings().value(kItems).toList().size(), 2);
}

// With no item there is no kind to choose by, and the text editor is the one that opens. Its panel
// has a null selected object, and unlike the kinds without an editor this case gives no beep.
TEST_F(EditorRegistry, AnEmptyItemListOpensTheTextEditorWithoutAnItem)
{
    setList({document(QStringLiteral("Empty"), {})});
    registry->editWatermarkByUID(QStringLiteral("Empty"));
    WMK4Editor *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(madeEditors().size(), 1);
    EXPECT_EQ(editedID(editor), QStringLiteral("Empty"));
    EXPECT_EQ(panelOf(editor)->selectedWMKObject(), nullptr);
    EXPECT_TRUE(editor->window()->isVisible());
    EXPECT_EQ(user->beeps(), 0);
}

TEST_F(EditorRegistry, TwoTextWatermarksOpenedInTurnShareOneWindowShowingTheSecond)
{
    setList({document(QStringLiteral("First"), {item(1)}), document(QStringLiteral("Second"), {item(12)})});
    registry->editWatermarkByUID(QStringLiteral("First"));
    WMK4Editor *editor = registry->wmkEditor();
    // Remembered as a plain pointer, to show that the second opening changes the window's content
    // and not the window itself.
    QWidget *window = editor ? editor->window() : nullptr;
    ASSERT_TRUE(window);
    registry->editWatermarkByUID(QStringLiteral("Second"));
    EXPECT_EQ(registry->wmkEditor(), editor);
    EXPECT_EQ(editor->window(), window);
    EXPECT_EQ(editedID(editor), QStringLiteral("Second"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Second name[*]"));
    // The panel has to follow from kind 1 to kind 12, although both belong to the same editor.
    EXPECT_EQ(panelOf(editor)->kinds.last(), 12);
}

TEST_F(EditorRegistry, TheEditorWorksOnItsOwnCopyOfTheListEntry)
{
    const QVariantMap entry = document(QStringLiteral("Caption"), {item(1, false, QStringLiteral("Original"))});
    setList({entry});
    registry->editWatermarkByUID(QStringLiteral("Caption"));
    WMK4Editor *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    // The change is made on the panel's selected object first; the call after it is what the test
    // relies on to bring the value into the editor's current settings.
    panelOf(editor)->selectedWMKObject()->setValue(QStringLiteral("string_UTF8TEXT"), QStringLiteral("Changed"));
    editor->WMK4UpdateSelectedObject();
    EXPECT_EQ(editor->currentSettings().value(kItems).toList().first().toMap().value(QStringLiteral("string_UTF8TEXT")),
              QVariant(QStringLiteral("Changed")));
    EXPECT_EQ(settings()->watermarkTemplateList(), QVariantList{entry}) << "the list changes only with a save";
}

TEST_F(EditorRegistry, ADeletedWatermarkGivesTheAlertAndLeavesThePreviewAlone)
{
    // The list holds another watermark, so the alert comes from the ID not matching and not from
    // an empty list.
    setList({document(QStringLiteral("Kept"), {item(1)})});
    registry->editWatermarkByUID(QStringLiteral("Gone"));
    ASSERT_EQ(user->alerts().size(), 1);
    const qz::ui::AlertRequest &alert = user->alerts().first();
    EXPECT_EQ(alert.message, QStringLiteral("Error: Editor watermark not found"));
    EXPECT_EQ(alert.informativeText, QStringLiteral("Need to delete watermark file"));
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(user->beeps(), 1);
    EXPECT_TRUE(log->contains(QStringLiteral("Error: Editor Gone not found")));
    // The lookup fails before anything is closed, so the user keeps the preview when there is no
    // editor to replace it.
    EXPECT_EQ(previewsClosed, 0);
    EXPECT_TRUE(madeEditors().isEmpty());
}

TEST_F(EditorRegistry, AWatermarkHiddenByTheSearchIsNotFound)
{
    setList({document(QStringLiteral("Hidden"), {item(1)})});
    // The document is still in the settings, but the lookup goes by what the list controller
    // shows, and this search text matches neither its ID nor its name.
    controller->setSearchText(QStringLiteral("nothing like it"));
    registry->editWatermarkByUID(QStringLiteral("Hidden"));
    EXPECT_EQ(user->alerts().size(), 1);
    EXPECT_TRUE(madeEditors().isEmpty());
}

TEST_F(EditorRegistry, WithAltAKindlessWatermarkOpensInOneLightTableWindowPerID)
{
    ScopedLightTables lightTables;
    // Three documents for three outcomes with Alt: a first item without a kind, a single item with
    // a kind, and several items whose first has a kind.
    setList({document(QStringLiteral("Layers"), {item(std::nullopt, true), item(1)}),
             document(QStringLiteral("Caption"), {item(1)}),
             document(QStringLiteral("Pair"), {item(1), item(3, true)})});
    modifiers = Qt::AltModifier;
    registry->editWatermarkByUID(QStringLiteral("Layers"));
    ASSERT_EQ(lightTables.made.size(), 1);
    qz::test::StandInLightTable *window = lightTables.made.first();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->uids, QStringList{QStringLiteral("Layers")});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(madeEditors().isEmpty());

    // Lowered, not closed, so the window still counts as open and the next call has to find it by
    // its ID.
    window->lower();
    registry->editWatermarkByUID(QStringLiteral("Layers"));
    EXPECT_EQ(lightTables.made.size(), 1) << "the open window comes to the front instead";
    EXPECT_EQ(window->uids.size(), 1);
    EXPECT_TRUE(window->isVisible());

    // A closed window is not found: the next opening makes a new one.
    window->close();
    registry->editWatermarkByUID(QStringLiteral("Layers"));
    EXPECT_EQ(lightTables.made.size(), 2);

    // Alt with a single item that has a kind changes nothing.
    registry->editWatermarkByUID(QStringLiteral("Caption"));
    EXPECT_EQ(lightTables.made.size(), 2);
    EXPECT_EQ(editedID(registry->wmkEditor()), QStringLiteral("Caption"));

    // Several items open in the light table whatever the first one's kind, without a beep.
    const int beeps = user->beeps();
    // Without Alt a document of this shape beeps and opens in the text editor. Here the beep count
    // stays as it was, and the text editor goes on showing Caption.
    registry->editWatermarkByUID(QStringLiteral("Pair"));
    ASSERT_EQ(lightTables.made.size(), 3);
    EXPECT_EQ(lightTables.made.last()->uids, QStringList{QStringLiteral("Pair")});
    EXPECT_EQ(user->beeps(), beeps);
    EXPECT_EQ(editedID(registry->wmkEditor()), QStringLiteral("Caption"));
}

// The window is recognised by its name and title, as a new watermark has no entry in the list to
// be looked up by.
TEST_F(EditorRegistry, NewWatermarkWithAltOpensAnUntitledLightTableWindow)
{
    ScopedLightTables lightTables;
    modifiers = Qt::AltModifier;
    registry->newWatermark();
    ASSERT_EQ(lightTables.made.size(), 1);
    qz::test::StandInLightTable *window = lightTables.made.first();
    EXPECT_EQ(window->watermarkName(), QStringLiteral("Untitled Watermark"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Watermark Editor: Untitled Watermark"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(previewsClosed, 1);
    EXPECT_TRUE(madeEditors().isEmpty());
}

TEST_F(EditorRegistry, WithoutALightTableEditorTheAltRoadsOpenNothing)
{
    // Built with false, the scope provides no light table, so both calls below end in a log
    // message: one for opening by ID and one for New Watermark.
    ScopedLightTables none(false);
    setList({document(QStringLiteral("Layers"), {item(std::nullopt, true)})});
    modifiers = Qt::AltModifier;
    registry->editWatermarkByUID(QStringLiteral("Layers"));
    registry->newWatermark();
    EXPECT_EQ(log->count(QStringLiteral("light-table editor not available")), 2);
    EXPECT_TRUE(madeEditors().isEmpty());
    // Looks at every top-level widget of the application, so a window opened outside the
    // registry's own slots would be noticed too.
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
}

TEST_F(EditorRegistry, NewWatermarkOpensASampleBannerInTheTextEditor)
{
    registry->newWatermark();
    WMK4Editor *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(previewsClosed, 1);
    EXPECT_TRUE(editor->window()->isVisible());
    EXPECT_TRUE(editor->window()->isWindowModified()) << "a new watermark is unsaved";
    // value(0) gives an empty value when there are no items, so a missing sample makes the
    // comparisons below fail instead of reading past the end of the list.
    const QVariantMap first = editor->currentSettings().value(kItems).toList().value(0).toMap();
    EXPECT_EQ(first.value(kKind), QVariant(qint64(12)));
    EXPECT_EQ(first.value(QStringLiteral("string_UTF8TEXT")), QVariant(QStringLiteral("sample text")));
    EXPECT_EQ(editor->previewImagePath(), main->paths.first());
    // The panel keeps the list it was given before (none here: the application's).
    EXPECT_EQ(panelOf(editor)->wmkList(), controller.get());

    // The second call reuses the editor, so only a changed identifier shows that it holds another
    // document.
    const QString firstID = editedID(editor);
    registry->newWatermark();
    EXPECT_EQ(registry->wmkEditor(), editor);
    EXPECT_NE(editedID(editor), firstID) << "each new watermark has its own identifier";
}

TEST_F(EditorRegistry, TheFactoriesMakeEachEditorOnceAndLoadItWithoutShowingIt)
{
    registry->wmkEditorNew();
    WMK4EditorText *text = registry->wmkEditor();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->hasCurrentSettings()) << "woken with a new document of its kind";
    EXPECT_FALSE(text->window()->isVisible());
    // A second call must find the slot filled and leave it alone: the pointer compared below is
    // the one read after the first call.
    registry->wmkEditorNew();
    EXPECT_EQ(registry->wmkEditor(), text);
    EXPECT_EQ(text->window()->objectName(), QStringLiteral("WMK4Editor"));

    // The factory wmkEditorMetadata() and the reader wmkEditorMetaData() differ only in the case
    // of one letter. The first makes the editor, the second returns what was made.
    registry->wmkEditorMetadata();
    registry->wmkEditoNewBorder();
    ASSERT_TRUE(registry->wmkEditorMetaData());
    ASSERT_TRUE(registry->wmkEditoBorder());
    EXPECT_EQ(registry->wmkEditorMetaData()->window()->objectName(), QStringLiteral("WMK4EditorMetadata"));
    EXPECT_EQ(registry->wmkEditoBorder()->window()->objectName(), QStringLiteral("WMK4EditorBorder"));
    EXPECT_EQ(madeEditors().size(), 3);
}

TEST_F(EditorRegistry, TheEditorWindowComesToTheFrontAgainAfterTheCurrentEvent)
{
    setList({document(QStringLiteral("Caption"), {item(1)})});
    registry->editWatermarkByUID(QStringLiteral("Caption"));
    // No events are processed between the opening and the hiding, so the visibility awaited below
    // can only come from work that was still queued.
    QWidget *window = registry->wmkEditor()->window();
    // Whatever the current event does to the window, the queued order-front runs after it.
    window->hide();
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 60000);
}

// A preview superseded while it draws gives up the graphics it was loading: they are not missing,
// and nothing beeps or asks about them (on a busy machine the next editor often comes first).
TEST_F(EditorRegistry, APreviewSupersededWhileItLoadsItsGraphicSaysNothingOfIt)
{
    // Both documents use the same existing picture, so a message about a missing graphic could
    // only come from the drawing that was given up.
    setList({document(QStringLiteral("First logo"), {item(3, true)}),
             document(QStringLiteral("Second logo"), {item(3, true)})});
    qz::test::HeldPreviewDraw held(600000, 1);
    registry->editWatermarkByUID(QStringLiteral("First logo"));
    ASSERT_TRUE(registry->wmkEditorGraphic());
    // Waits until the first drawing is really under way. Opening the second watermark earlier
    // might replace a drawing that had not begun, and the case would not be tested.
    QTRY_VERIFY_WITH_TIMEOUT(held.held(), 60000);

    // The same editor shows the next watermark: the drawing under way is no longer wanted.
    registry->editWatermarkByUID(QStringLiteral("Second logo"));
    // Released only after the second opening, so the first drawing resumes when it is already
    // superseded.
    held.letGo();
    WMK4Editor *editor = registry->wmkEditorGraphic();
    // Both conditions are needed: the second drawing must have begun, and the editor must have
    // finished loading. Either alone could hold while work is still to come.
    QTRY_VERIFY_WITH_TIMEOUT(held.begun() >= 2 && !editor->isLoadingImage(), 60000);
    // Delivers what the drawings may have left in the event queue, so that a late beep or alert
    // would be seen by the checks below.
    QCoreApplication::processEvents();

    EXPECT_EQ(editedID(editor), QStringLiteral("Second logo"));
    EXPECT_EQ(user->beeps(), 0);
    EXPECT_TRUE(user->alerts().isEmpty());
    EXPECT_FALSE(log->contains(QStringLiteral("Failed to load graphic")));
    EXPECT_FALSE(log->contains(QStringLiteral("missing or not readable")));
}

} // namespace
