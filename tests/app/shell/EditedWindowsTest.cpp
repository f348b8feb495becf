// No edit is lost: the application's own editor windows (text, graphic, light table) hold typed
// changes; quitting and opening another watermark in an edited editor ask first and store through
// the window's own save. The preferences are read back with Python's plistlib.

#include "app/desktop/WidgetAlertPresenter.h"
#include "app/editors/EditorWindowsRegistry.h"
#include "app/editors/LightTableEditors.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "app/editors/ovkTextWatermarkViewCtrl.h"
#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/LTWindowController.h"
#include "app/lighttable/SlidesArrayController.h"
#include "app/shell/MainViewController.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/ObservableItem.h"
#include "platform/core/Paths.h"
#include "platform/fonts/FontResolver.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/shell/EditedWindowsCleanup.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AlertBoxWatch.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace qz;

using namespace qz::test;
using qz::editors::EditorWindowsRegistry;
using qz::editors::LightTableEditors;
using qz::lighttable::LTWindowController;
using qz::shell::MainViewController;

namespace {

// The same key builds the maps handed to the preferences and reads the JSON that Python returns,
// so writing and checking cannot disagree on its spelling.
const QString kItems = QStringLiteral("WatermarkItems");
const QString kText = QStringLiteral("string_UTF8TEXT");

// SetUp() writes the image here, while the picture document in library() names it as ~/mark.png; a
// new file name has to be changed in both places.
QString picturePath()
{
    return QDir(homePath()).filePath(QStringLiteral("mark.png"));
}

// Wraps exactly one item, and the checks rely on it: firstItemText() and expectItemKept() look at
// index 0 and would not see a second item.
QVariantMap header(const QString &id, const QString &name, const QVariantMap &item)
{
    return {{QStringLiteral("ID"), id},
            {QStringLiteral("Name"), name},
            {QStringLiteral("version"), QStringLiteral("V4.2")},
            {QStringLiteral("Enabled"), true},
            {kItems, QVariantList{item}}};
}

// Later checks depend on these values: the drop shadow of 3.0 is why the Shadow box is expected to
// be ticked, and the default Helvetica is the font whose family the font menu must show.
QVariantMap textItem(const QString &text, const QString &font = QStringLiteral("Helvetica"))
{
    return {{QStringLiteral("watermarkType_iOS"), qint64(1)},
            {kText, text},
            {QStringLiteral("textFontName"), font},
            {QStringLiteral("textFontSize"), qint64(60)},
            {QStringLiteral("location"), qint64(7)},
            {QStringLiteral("dropshadow"), 3.0},
            {QStringLiteral("scale"), qint64(25)}};
}

// The library: two text watermarks, a picture and a watermark of the light table (no kind).
QVariantList library()
{
    const QVariantMap picture{{QStringLiteral("watermarkType_iOS"), qint64(3)},
                              // As the library stores a picture of the home folder.
                              {QStringLiteral("graphicsPath"), QStringLiteral("~/mark.png")},
                              {QStringLiteral("location"), qint64(4)},
                              {QStringLiteral("scale"), qint64(25)}};
    const QVariantMap table{{kText, QStringLiteral("Old table text")},
                            {QStringLiteral("location"), qint64(4)},
                            {QStringLiteral("scale"), 30.0}};
    // The four IDs have to differ. storedDocuments() keys by ID, so a repeated one would fold two
    // documents into one entry and SetUp() would stop at its count of 4.
    return {header(QStringLiteral("text-ID"), QStringLiteral("Text Mark"), textItem(QStringLiteral("Old text"))),
            // A font this system does not have, as the demo watermarks name it.
            header(QStringLiteral("second-ID"), QStringLiteral("Second Mark"),
                   textItem(QStringLiteral("Second text"), QStringLiteral("LucidaGrande"))),
            header(QStringLiteral("picture-ID"), QStringLiteral("Picture Mark"), picture),
            header(QStringLiteral("table-ID"), QStringLiteral("Table Mark"), table)};
}

// The stored documents by "ID", as Python reads the preference file.
QMap<QString, QJsonObject> storedDocuments()
{
    // A map keyed by ID makes comparisons independent of the order in the stored list; a reordered
    // list passes. An entry without an ID lands under the empty string, which shows up as an extra
    // key.
    QMap<QString, QJsonObject> documents;
    // A missing or unreadable list turns into an empty array and so an empty map; the failure then
    // appears in the size and key checks instead of a crash here.
    const QJsonArray list = readPrefsWithPython().object().value(QStringLiteral("watermarkTemplateList")).toArray();
    for (const QJsonValue &entry : list)
        documents.insert(entry.toObject().value(QStringLiteral("ID")).toString(), entry.toObject());
    return documents;
}

// A document without items, or an item without text, gives an empty string, since Qt's JSON
// lookups return undefined values rather than failing. The comparison with the expected text then
// reports it.
QString firstItemText(const QJsonObject &document)
{
    return document.value(kItems).toArray().at(0).toObject().value(kText).toString();
}

// Every case starts from the four documents of library(), written to the preference file and read
// back into `before`. A case drives the registry's editors, answers their questions through
// `user`, and compares the file with `before` afterwards.
class EditedWindows : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A fatal failure or skip in the base class only returns from the base class's own
        // SetUp(), so it has to be looked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(picturePath()));
        editors::registerStandardOptionPanels();
        // The light table's editors get their windows from this maker. It is process-wide state,
        // which is why TearDown() sets an empty one again.
        LightTableEditors::setMaker([] { return new LTWindowController; });
        settings()->setWatermarkTemplateList(library());
        ASSERT_TRUE(settings()->writePrefs());
        // The baseline is read from the file and not taken from library(), so both sides of each
        // later comparison have been through the same writing and the same Python reading. A
        // number whose type changes on the way does not look like an edit.
        before = storedDocuments();
        ASSERT_EQ(before.size(), 4);
        user = std::make_unique<ScriptedInteraction>();
        registry = std::make_unique<EditorWindowsRegistry>();
        // The reader looks at `modifiers` each time it is called, so a case can hold a key down
        // for one registry call by setting the member before it and clearing it after.
        registry->setModifierReader([this] { return modifiers; });
    }

    void TearDown() override
    {
        // The edited marks go first, while the registry can still name its editors. When SetUp()
        // stopped early the registry is null here, which the cleanup accepts: it handles the
        // light-table windows and returns.
        closeEditedWindowsUnasked(registry.get());
        registry.reset();
        user.reset();
        LightTableEditors::setMaker({});
        ShellFixture::TearDown();
    }

    // Every stored document but the one with the identifier is as it was; no entry came or went.
    void expectOthersUnchanged(const QMap<QString, QJsonObject> &after, const QString &edited)
    {
        // The key lists are compared in full, so even the edited document must still be there. An
        // empty `edited` exempts nothing, because no stored document has an empty ID; cases that
        // must leave the file untouched call it that way.
        EXPECT_EQ(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() != edited) {
                EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
            }
        }
    }

    // The edited watermark's item kept every value it had but its text.
    void expectItemKept(const QJsonObject &after, const QString &identifier)
    {
        // The comparison runs one way, from the old item to the new. A lost or altered value
        // fails, but a key that the save adds passes unnoticed. An identifier that is not in
        // `before` gives an empty item and checks nothing, so it must be one of the library's.
        const QJsonObject was = before.value(identifier).value(kItems).toArray().at(0).toObject();
        const QJsonObject is = after.value(kItems).toArray().at(0).toObject();
        for (auto it = was.constBegin(); it != was.constEnd(); ++it) {
            if (it.key() != kText) {
                EXPECT_EQ(is.value(it.key()), it.value()) << identifier.toStdString() << " " << it.key().toStdString();
            }
        }
    }

    // Null when the panel's text widget is not a plain text edit. The editor and its options panel
    // must exist, so callers assert the editor first.
    QPlainTextEdit *textView(editors::WMK4Editor *editor) const
    {
        return qobject_cast<QPlainTextEdit *>(editor->wmkTextViewOptions()->textOfWMK());
    }
    static editors::ovkBasesWatermarkViewCtrl *panelOf(editors::WMK4Editor *editor)
    {
        return dynamic_cast<editors::ovkBasesWatermarkViewCtrl *>(editor->wmkTextViewOptions());
    }
    // The text panel's typing pause, the one timer of its own: once it is not running, what was
    // typed has gone into the item (or left it as it was).
    static QTimer *typingPause(editors::WMK4Editor *editor)
    {
        // Timers deeper down belong to child widgets and are left out by searching direct children
        // only. With none or more than one found, the pause cannot be told apart and null is
        // returned for the caller's assertion to catch.
        const QList<QTimer *> timers = panelOf(editor)->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        return timers.size() == 1 ? timers.first() : nullptr;
    }

    QMap<QString, QJsonObject> before;
    std::unique_ptr<ScriptedInteraction> user;
    std::unique_ptr<EditorWindowsRegistry> registry;
    // Only the reader installed in SetUp() looks at this; QTest's key clicks are not affected by
    // it.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// ---- Quit -------------------------------------------------------------------------------------------------

enum class Typing { ItemText, NameField, InPlaceText };

// The base NamedCase is filled by the inner braces of each row. Its name becomes the suffix of the
// test's name, so GoogleTest needs it to be unique and made of letters, digits or underscores.
struct QuitCase : NamedCase {
    const char *identifier;
    Typing typing;
    const char *typed;
    // The quit question: the application's, naming the watermark, or the window's own.
    const char *question;
    // False: the watermark list is gone when the quit asks, so the window's save cannot store.
    bool stores = true;
};

class QuitWithEditedWindow : public EditedWindows, public ::testing::WithParamInterface<QuitCase>
{
};

// Opens a document, types into it, quits with Save and reads the file back. The body neither waits
// for the typing pause nor calls commitEditing() before quitting, so the quit itself has to gather
// typing that is still pending.
TEST_P(QuitWithEditedWindow, SaveStoresWhatWasTypedAndNothingElse)
{
    const QuitCase &row = GetParam();
    const QString identifier = QString::fromLatin1(row.identifier);
    const QString typed = QString::fromUtf8(row.typed);
    // Alt is down only while the document is opened, which is what brings the light-table document
    // up in its own window; the text and graphic rows open theirs without a modifier.
    modifiers = row.typing == Typing::InPlaceText ? Qt::AltModifier : Qt::NoModifier;
    registry->editWatermarkByUID(identifier);
    modifiers = Qt::NoModifier;

    switch (row.typing) {
    case Typing::ItemText:
        ASSERT_TRUE(registry->wmkEditor());
        typeOver(textView(registry->wmkEditor()), typed);
        break;
    case Typing::NameField:
        ASSERT_TRUE(registry->wmkEditorGraphic());
        typeOver(panelOf(registry->wmkEditorGraphic())->wMKName(), typed);
        break;
    case Typing::InPlaceText: {
        // The open editor is looked up once to see that it exists and again to ask for its window.
        // No editor, or a window of another type, both end as null and fail the assertion below.
        auto *table = qobject_cast<LTWindowController *>(LightTableEditors::findOpenEditor(identifier)
                                                             ? LightTableEditors::findOpenEditor(identifier)->editorWindow()
                                                             : nullptr);
        ASSERT_TRUE(table);
        qz::lighttable::LTView *canvas = table->lightTableView();
        // Each document has one item, so the first is the one to edit; value(0) gives a null
        // reference for an empty table rather than reading past the end.
        const qz::lighttable::ItemRef item = table->slidesArrayController()->arrangedObjects().value(0);
        ASSERT_TRUE(item);
        // Starts the in-place text session on the item's layer, and the keys then go to that
        // session's own editor. Nothing is selected by hand here, yet the stored text must equal
        // the typed text exactly, so the session has to begin with the old text ready to be
        // replaced.
        canvas->forceEditing(canvas->findObjectLayer(item.get()));
        QTest::keyClicks(table->textViewEditor(), typed);
        break;
    }
    }

    // The list controller is shared by the whole process. The guard is set up before the
    // controller is taken away and puts it back on every way out, including an assertion that
    // returns early.
    qz::WatermarkListController *const watermarks = qz::ApplicationObjects::myWatermarksArrayCtrl();
    const auto restore = qScopeGuard([watermarks] { qz::ApplicationObjects::setMyWatermarksArrayCtrl(watermarks); });
    if (!row.stores)
        qz::ApplicationObjects::setMyWatermarksArrayCtrl(nullptr);
    // Answers are button positions in the order checked below: 0 is Save, 1 is Don't Save and 2 is
    // Cancel. They must be queued before the quit, which asks its question inside the call.
    user->queueAnswers({0});
    MainViewController controller;
    EXPECT_EQ(controller.applicationShouldTerminate(), row.stores) << "a save that could not store keeps the application running";

    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().first().message, QString::fromUtf8(row.question));
    EXPECT_EQ(user->alerts().first().informativeText, QStringLiteral("Discard changes to watermark?"));
    EXPECT_EQ(user->alerts().first().buttons,
              QStringList({QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}));
    if (!row.stores) {
        // The window stays with the typing in it, still marked as unsaved.
        QWidget *window = LightTableEditors::findOpenEditor(identifier)->editorWindow();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isWindowModified());
        const qz::lighttable::ItemRef item =
            qobject_cast<LTWindowController *>(window)->slidesArrayController()->arrangedObjects().value(0);
        // The typing must have reached the item itself, not just the text field above it, so a
        // failed store loses nothing that was entered.
        EXPECT_EQ(item->value(QStringLiteral("string")).value<qz::AttributedString>().string(), typed);
        expectOthersUnchanged(storedDocuments(), QString());
        return;
    }
    // The file is read without a writePrefs() call from the test, so the quit must have brought
    // the save to disk by itself.
    const QMap<QString, QJsonObject> after = storedDocuments();
    const QJsonObject saved = after.value(identifier);
    // The graphic row changes the document's name, which sits beside the items, while the other
    // rows change the text inside the first item.
    if (row.typing == Typing::NameField) {
        EXPECT_EQ(saved.value(QStringLiteral("Name")).toString(), typed);
    } else {
        EXPECT_EQ(firstItemText(saved), typed);
    }
    expectItemKept(saved, identifier);
    expectOthersUnchanged(after, identifier);
}

// Rows that leave out the last value get stores = true. The graphic row expects the new name in
// the question, so the name field has to be taken over before the question is worded; the text row
// still expects the stored name because only its item's text was typed.
INSTANTIATE_TEST_SUITE_P(
    EditorKinds, QuitWithEditedWindow,
    ::testing::Values(QuitCase{{"text"}, "text-ID", Typing::ItemText, "Typed before quitting", "Watermark 'Text Mark' unsized"},
                      QuitCase{{"graphic"}, "picture-ID", Typing::NameField, "Renamed picture",
                               "Watermark 'Renamed picture' unsized"},
                      QuitCase{{"lightTable"}, "table-ID", Typing::InPlaceText, "Typed in place", "Watermark unsaved"},
                      QuitCase{{"lightTableSaveFails"}, "table-ID", Typing::InPlaceText, "Typed in place",
                               "Watermark unsaved", false}),
    [](const ::testing::TestParamInfo<QuitCase> &info) { return std::string(info.param.name); });

// Escape, or closing the box, at the quit question is its Cancel: the application stays, and so do
// the window and what was typed in it.
TEST_F(EditedWindows, EscapeOrClosingTheQuitQuestionKeepsTheApplicationAndTheWindow)
{
    // Real message boxes are needed to test Escape, so the scripted presenter is swapped out and
    // kept, then put back at the end. Meanwhile `user` neither answers nor records anything.
    auto scripted = ui::setAlerts(std::make_unique<shell::WidgetAlertPresenter>());
    for (const Dismissal &how : kDismissals) {
        SCOPED_TRACE(how.name);
        registry->editWatermarkByUID(QStringLiteral("text-ID"));
        ASSERT_TRUE(registry->wmkEditor());
        typeOver(textView(registry->wmkEditor()), QStringLiteral("Typed before quitting"));
        QWidget *window = registry->wmkEditor()->window();

        // The watch must exist before the quit starts: applicationShouldTerminate() returns only
        // when its question has been answered, and the watch is what dismisses the box.
        AlertBoxWatch watch(QStringLiteral("Watermark 'Text Mark' unsized"), how.action());
        MainViewController controller;
        EXPECT_FALSE(controller.applicationShouldTerminate()) << "the quit went on";

        ASSERT_TRUE(watch.seen());
        EXPECT_EQ(watch.shown().escapeTitle, QStringLiteral("Cancel"));
        // The roles carry the behaviour of Escape: when no escape button is set, Qt can take the
        // box's single reject-role button for it. Giving Don't Save the reject role as well would
        // blur that choice.
        EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Save")), QMessageBox::AcceptRole);
        EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Don't Save")), QMessageBox::DestructiveRole);
        EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Cancel")), QMessageBox::RejectRole);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_EQ(textView(registry->wmkEditor())->toPlainText(), QStringLiteral("Typed before quitting"));
        expectOthersUnchanged(storedDocuments(), QString());
        // Clears the edited mark between rounds, so that the next dismissal opens the document in
        // an unedited editor and meets only the quit question.
        closeEditedWindowsUnasked(registry.get());
    }
    ui::setAlerts(std::move(scripted));
}

// A watermark never saved before: the quit question's Save adds it to the list.
TEST_F(EditedWindows, QuitSaveAddsANewWatermarkToo)
{
    // Both the text and the name are typed and left uncommitted; the question must already carry
    // the new name, and the save must store the two together.
    registry->newWatermark();
    editors::WMK4EditorText *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    const QString typed = QStringLiteral("A new mark's text");
    typeOver(textView(editor), typed);
    typeOver(panelOf(editor)->wMKName(), QStringLiteral("Brand New"));

    user->queueAnswers({0});
    MainViewController controller;
    EXPECT_TRUE(controller.applicationShouldTerminate());

    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().first().message, QStringLiteral("Watermark 'Brand New' unsized"));
    QMap<QString, QJsonObject> after = storedDocuments();
    // One entry more, 5 instead of 4, shows that the save added a document rather than writing
    // over one that shares its ID.
    ASSERT_EQ(after.size(), before.size() + 1);
    QJsonObject added;
    // The new document's ID is made by the program and not known beforehand, so the document is
    // found as the one whose key is missing from `before`.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            added = it.value();
    }
    EXPECT_EQ(added.value(QStringLiteral("Name")).toString(), QStringLiteral("Brand New"));
    EXPECT_EQ(firstItemText(added), typed);
    // With the addition taken out, the remaining keys can be held against `before` exactly; this
    // is why `after` is not const here.
    after.remove(added.value(QStringLiteral("ID")).toString());
    expectOthersUnchanged(after, QString());
}

// ---- Opening another watermark in an edited editor -------------------------------------------------------------

enum class Opening { LibraryDoubleClick, NewWatermark };

struct ReuseCase : NamedCase {
    Opening opening;
    // The position of the chosen button. Answer 0 stores the typing and moves on, 1 moves on
    // without storing, and 2 leaves the edited document where it was.
    int answer;   // of "Save & Close", "Don't Save", "Continue Editing"
};

class OpenAnotherInEditedEditor : public EditedWindows, public ::testing::WithParamInterface<ReuseCase>
{
};

// The editor pointer taken before the second opening is used after it as well: the registry shows
// the next watermark in the same editor, which is why that editor has to ask about its typing
// first.
TEST_P(OpenAnotherInEditedEditor, AsksWithTheWindowsCloseQuestionFirst)
{
    const ReuseCase &row = GetParam();
    const QString typed = QStringLiteral("Typed, not saved");
    registry->editWatermarkByUID(QStringLiteral("text-ID"));
    editors::WMK4EditorText *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    typeOver(textView(editor), typed);

    user->queueAnswers({row.answer});
    if (row.opening == Opening::LibraryDoubleClick)
        registry->editWatermarkByUID(QStringLiteral("second-ID"));
    else
        registry->newWatermark();

    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().first().message, QStringLiteral("Save watermark: 'Text Mark'?"));
    // The window stays open to show the next watermark: its first button saves, and says so.
    EXPECT_EQ(user->alerts().first().buttons,
              QStringList({QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Continue Editing")}));
    EXPECT_TRUE(editor->window()->isVisible());
    // The ID tells which document the editor now holds. A new watermark's ID cannot be predicted,
    // so the check is only that it is no longer text-ID.
    const QString shownID = editor->currentSettings().value(QStringLiteral("ID")).toString();
    if (row.answer == 2) {
        EXPECT_EQ(shownID, QStringLiteral("text-ID")) << "Cancel keeps the editor as it was";
        EXPECT_EQ(textView(editor)->toPlainText(), typed);
        EXPECT_TRUE(editor->window()->isWindowModified());
    } else {
        EXPECT_NE(shownID, QStringLiteral("text-ID"));
        // An opened watermark starts unedited; a new one is an edit until it is saved.
        EXPECT_EQ(editor->window()->isWindowModified(), row.opening == Opening::NewWatermark);
    }

    // Writing the preferences first brings changes that exist only in memory into the file. A list
    // altered in spite of Don't Save would otherwise go unseen.
    ASSERT_TRUE(settings()->writePrefs());
    const QMap<QString, QJsonObject> after = storedDocuments();
    // Answer 0 must leave "Typed, not saved" in the file; answers 1 and 2 must leave "Old text".
    EXPECT_EQ(firstItemText(after.value(QStringLiteral("text-ID"))), row.answer == 0 ? typed : QStringLiteral("Old text"));
    expectItemKept(after.value(QStringLiteral("text-ID")), QStringLiteral("text-ID"));
    // The key comparison inside also shows that a new watermark, opened but not saved, has not
    // entered the stored list.
    expectOthersUnchanged(after, QStringLiteral("text-ID"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OpenAnotherInEditedEditor,
    ::testing::Values(ReuseCase{{"libraryThenSave"}, Opening::LibraryDoubleClick, 0},
                      ReuseCase{{"libraryThenDontSave"}, Opening::LibraryDoubleClick, 1},
                      ReuseCase{{"libraryThenCancel"}, Opening::LibraryDoubleClick, 2},
                      ReuseCase{{"newThenSave"}, Opening::NewWatermark, 0},
                      ReuseCase{{"newThenCancel"}, Opening::NewWatermark, 2}),
    [](const ::testing::TestParamInfo<ReuseCase> &info) { return std::string(info.param.name); });

TEST_F(EditedWindows, TheShippedSampleOpensUneditedAndTakesTyping)
{
    const std::optional<QVariant> sample =
        qz::plist::readFile(QDir(qz::paths::resourcesDir()).filePath(QStringLiteral("Samples/Sample Copyright.qzk4")));
    ASSERT_TRUE(sample);
    // The registry finds watermarks by ID in the stored list, so the sample has to be put there
    // before it can be opened; the four existing documents stay in front of it.
    QVariantList list = settings()->watermarkTemplateList();
    list.append(sample->toMap());
    settings()->setWatermarkTemplateList(list);
    registry->editWatermarkByUID(sample->toMap().value(QStringLiteral("ID")).toString());
    editors::WMK4EditorText *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    QTimer *pause = typingPause(editor);
    ASSERT_TRUE(pause);
    // Once the text field's typing pause, had the opening started one, has ended.
    ASSERT_TRUE(waitForQueuedCalls());
    // Waiting on the timer's own state keeps the check free of any assumed length for the pause.
    ASSERT_TRUE(waitUntil([pause] { return !pause->isActive(); }));
    EXPECT_FALSE(editor->window()->isWindowModified());
    // Typing that leaves the text as it was is no change either.
    textView(editor)->setFocus();
    // Moving to the end also drops a selection, which the X would otherwise replace. X followed by
    // Backspace then leaves exactly the text that was there.
    QTest::keyClick(textView(editor), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(textView(editor), Qt::Key_X);
    QTest::keyClick(textView(editor), Qt::Key_Backspace);
    // Without a running timer the next wait would end at once, and the unedited mark after it
    // would prove nothing about typing.
    EXPECT_TRUE(pause->isActive()) << "typing started no pause";
    ASSERT_TRUE(waitUntil([pause] { return !pause->isActive(); }));
    EXPECT_FALSE(editor->window()->isWindowModified());
    // commitEditing() takes typing over at once instead of after the pause; this second route must
    // find no change either.
    editor->commitEditing();
    EXPECT_FALSE(editor->window()->isWindowModified());

    // Typing reaches the item when the typing pauses, though the sample also holds its text in
    // styled forms.
    typeOver(textView(editor), QStringLiteral("Typed into the sample"));
    // Here the pause does the work: commitEditing() is left out on purpose of the check, so the
    // mark can appear only when the timer has passed the text on to the item.
    EXPECT_TRUE(waitUntil([editor] { return editor->window()->isWindowModified(); }));
    EXPECT_EQ(textView(editor)->toPlainText(), QStringLiteral("Typed into the sample"));
    EXPECT_EQ(editor->currentSettings().value(kItems).toList().value(0).toMap().value(kText).toString(),
              QStringLiteral("Typed into the sample"));
}

TEST_F(EditedWindows, ThePanelsNewAsksFirstToo)
{
    registry->editWatermarkByUID(QStringLiteral("text-ID"));
    editors::WMK4EditorText *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    const QString typed = QStringLiteral("Typed before New");
    typeOver(textView(editor), typed);
    QPushButton *newButton = nullptr;
    for (QPushButton *button : panelOf(editor)->findChildren<QPushButton *>()) {
        // The panel's button is found by its label, so a changed label makes the assertion below
        // fail rather than clicking something else.
        if (button->text() == QStringLiteral("New"))
            newButton = button;
    }
    ASSERT_TRUE(newButton);

    user->queueAnswers({2, 0});   // "Continue Editing", then "Save & Close"
    newButton->click();
    // The first click takes the 2 and must change neither the text nor the name. The second takes
    // the 0, stores the typing and shows a new document, so the count of questions grows from 1 to
    // 2.
    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(textView(editor)->toPlainText(), typed);
    EXPECT_EQ(panelOf(editor)->wMKName()->text(), QStringLiteral("Text Mark"));

    newButton->click();
    EXPECT_EQ(user->alerts().size(), 2);
    EXPECT_EQ(panelOf(editor)->wMKName()->text(), QStringLiteral("New Watermark"));
    ASSERT_TRUE(settings()->writePrefs());
    const QMap<QString, QJsonObject> after = storedDocuments();
    EXPECT_EQ(firstItemText(after.value(QStringLiteral("text-ID"))), typed);
    expectOthersUnchanged(after, QStringLiteral("text-ID"));
}

TEST_F(EditedWindows, AnUnchangedEditorShowsTheDocumentAndIsReplacedWithoutAQuestion)
{
    registry->editWatermarkByUID(QStringLiteral("text-ID"));
    editors::WMK4EditorText *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    // Lets events queued by the opening run first, so that one which marks the window late is
    // noticed by the next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->window()->isWindowModified()) << "no edited mark before a change";
    // Qt keeps the [*] placeholder in the title string and draws it as an asterisk only for a
    // modified window, so it is removed before comparing names.
    EXPECT_EQ(editor->window()->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Text Mark"));
    // The document draws a drop shadow: the box says so.
    QCheckBox *shadow = nullptr;
    for (QCheckBox *box : panelOf(editor)->findChildren<QCheckBox *>()) {
        if (box->text() == QStringLiteral("Shadow"))
            shadow = box;
    }
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->isChecked());
    // The font menu shows the family the document's font is drawn with.
    auto *textPanel = dynamic_cast<editors::ovkTextWatermarkViewCtrl *>(panelOf(editor));
    ASSERT_TRUE(textPanel);
    // Only the family is compared, so the size of 12 need not match the document's 60.
    const std::optional<QFont> font = qz::fonts::fontWithName(QStringLiteral("Helvetica"), 12);
    ASSERT_TRUE(font);
    EXPECT_EQ(textPanel->fontPopUp()->currentText(), font->family());

    registry->editWatermarkByUID(QStringLiteral("second-ID"));
    EXPECT_TRUE(user->alerts().isEmpty());
    EXPECT_EQ(textView(editor)->toPlainText(), QStringLiteral("Second text"));
    EXPECT_FALSE(editor->window()->isWindowModified());
    // A font the system lacks shows the family it is drawn with (one Qt names with its foundry).
    const std::optional<QFont> standIn = qz::fonts::fontWithName(QStringLiteral("LucidaGrande"), 12);
    ASSERT_TRUE(standIn);
    // This has to come before the prefix check: with no selection the index is -1 and the text
    // empty, and every string starts with an empty one.
    ASSERT_GE(textPanel->fontPopUp()->currentIndex(), 0);
    // Qt may give the family as a name followed by its foundry in brackets while the menu shows
    // just the name, so the menu's text need only be the beginning.
    EXPECT_TRUE(standIn->family().startsWith(textPanel->fontPopUp()->currentText()))
        << standIn->family().toStdString() << " shown as " << textPanel->fontPopUp()->currentText().toStdString();

    // A change marks it (once the typing pauses); a save clears the mark.
    typeOver(textView(editor), QStringLiteral("Changed"));
    EXPECT_TRUE(waitUntil([editor] { return editor->window()->isWindowModified(); }));
    // Saves while leaving the window open, so the same editor can then take a new watermark; the
    // absence of a question shows that the save really cleared the edited state.
    editor->wmkTextViewOptions()->saveWatermarkNoClose();
    EXPECT_FALSE(editor->window()->isWindowModified());
    registry->newWatermark();
    EXPECT_TRUE(user->alerts().isEmpty());
    EXPECT_TRUE(editor->window()->isWindowModified()) << "a new watermark is unsaved";
}

// Save while the preference file cannot be written: the user is told which file and why, and the
// window keeps its edited mark, so that closing and quitting still ask.
TEST_F(EditedWindows, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheEditedMark)
{
    registry->editWatermarkByUID(QStringLiteral("text-ID"));
    editors::WMK4EditorText *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    typeOver(textView(editor), QStringLiteral("Typed, the disk refuses it"));
    // Takes the typing over now, so the edited mark is set before the folder is locked and does
    // not depend on the pause.
    editor->commitEditing();
    ASSERT_TRUE(editor->window()->isWindowModified());
    const QString file = qz::PreferenceStore::application().filePath();
    ReadOnlyFolder locked(QFileInfo(file).absolutePath());
    // If the folder could not be made read-only the save would succeed, and the checks below would
    // test nothing; the case stops here instead.
    ASSERT_TRUE(locked.error().isEmpty()) << locked.error().toStdString();

    editor->saveWatermarkNoClose();

    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().first().message, QStringLiteral("The watermark \"Text Mark\" could not be saved"));
    const QString told = user->alerts().first().informativeText;
    EXPECT_TRUE(told.contains(file)) << told.toStdString();
    // The first letter is left off so that either capitalisation matches. The two phrases are the
    // usual system wordings for a refused access and a forbidden operation.
    EXPECT_TRUE(told.contains(QStringLiteral("ermission denied")) || told.contains(QStringLiteral("not permitted")))
        << "the system's reason: " << told.toStdString();
    EXPECT_TRUE(editor->window()->isWindowModified());

    // Save & Close from the window's own question keeps the window while the file refuses it.
    user->queueAnswers({0, 0});
    // Two answers are queued because closing leads to two alerts: the first 0 picks Save & Close,
    // the second dismisses the message that the save was refused.
    editor->window()->close();
    EXPECT_TRUE(editor->window()->isVisible());
    EXPECT_TRUE(editor->window()->isWindowModified());

    // The quit asks; its Cancel keeps the application running.
    user->queueAnswers({2});
    MainViewController controller;
    EXPECT_FALSE(controller.applicationShouldTerminate());
    // Alerts pile up over the whole case, so the quit question is the last one and not the first.
    EXPECT_EQ(user->alerts().last().message, QStringLiteral("Watermark 'Text Mark' unsized"));

    // Once the file can be written, Save stores what was typed and clears the mark.
    locked.unlock();
    // The folder must be writable again before this call. The file is read right afterwards with
    // no writePrefs(), so the save itself has to write it.
    editor->saveWatermarkNoClose();
    EXPECT_FALSE(editor->window()->isWindowModified());
    EXPECT_EQ(firstItemText(storedDocuments().value(QStringLiteral("text-ID"))), QStringLiteral("Typed, the disk refuses it"));
}

// ---- New and opened watermarks: what closing and quitting ask ---------------------------------------------

enum class Document { New, Opened, OpenedAndChanged };

struct DocumentCase : NamedCase {
    Document document;
    // Closing and quitting ask about the window.
    bool asks;
};

class UnsavedDocument : public EditedWindows, public ::testing::WithParamInterface<DocumentCase>
{
};

// Closes and then quits with the same window, answering each question with the button that keeps
// things as they are. Nothing may therefore be stored in any row.
TEST_P(UnsavedDocument, ClosingAndQuittingAskOnlyAboutWhatIsNotSaved)
{
    const DocumentCase &row = GetParam();
    if (row.document == Document::New)
        registry->newWatermark();
    else
        registry->editWatermarkByUID(QStringLiteral("text-ID"));
    editors::WMK4EditorText *editor = registry->wmkEditor();
    ASSERT_TRUE(editor);
    if (row.document == Document::OpenedAndChanged) {
        typeOver(textView(editor), QStringLiteral("Changed"));
        // Commits the typing so that the edited mark is already set when it is read just below.
        editor->commitEditing();
    }
    QWidget *window = editor->window();
    EXPECT_EQ(window->isWindowModified(), row.asks);

    // Closing: "Continue Editing" keeps the window.
    user->queueAnswers({2});
    window->close();
    EXPECT_EQ(user->alerts().size(), row.asks ? 1 : 0);
    // An unedited window closes without asking, so it is hidden exactly when no question was
    // expected.
    EXPECT_EQ(window->isVisible(), row.asks);
    if (row.asks) {
        EXPECT_TRUE(user->alerts().first().message.startsWith(QStringLiteral("Save watermark: '")))
            << user->alerts().first().message.toStdString();
    }

    // Quitting: "Cancel" keeps the application running.
    window->show();
    user->queueAnswers({2});
    MainViewController controller;
    // The window was shown again after the close, so an unchanged document lets the quit pass with
    // its window open and not merely because none was left.
    EXPECT_EQ(controller.applicationShouldTerminate(), !row.asks);
    // The count covers both steps: one question for closing and one for quitting make 2, or none
    // at all for an unchanged document.
    EXPECT_EQ(user->alerts().size(), row.asks ? 2 : 0);
    if (row.asks) {
        // A new watermark has no name yet at this point, so the expected question reads Watermark
        // '' unsized.
        EXPECT_EQ(user->alerts().last().message,
                  QStringLiteral("Watermark '%1' unsized").arg(row.document == Document::New ? QString() : QStringLiteral("Text Mark")));
    }
    // Forces the in-memory list out to the file, so that a new or changed document kept there by
    // mistake would show up in the comparison.
    ASSERT_TRUE(settings()->writePrefs());
    expectOthersUnchanged(storedDocuments(), QString());
}

// A new watermark is expected to ask although nothing was typed into it, since it is not in the
// library yet; an opened one asks only after a change.
INSTANTIATE_TEST_SUITE_P(
    Documents, UnsavedDocument,
    ::testing::Values(DocumentCase{{"newWatermark"}, Document::New, true},
                      DocumentCase{{"openedUnchanged"}, Document::Opened, false},
                      DocumentCase{{"openedAndChanged"}, Document::OpenedAndChanged, true}),
    [](const ::testing::TestParamInfo<DocumentCase> &info) { return std::string(info.param.name); });

} // namespace
