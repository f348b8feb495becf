// Quit and Save from every window: Ctrl+Q pressed in an editor window or a light-table window
// reaches the application's Quit command (which lives in the main window's menu bar), and Ctrl+S
// saves the window's watermark, what is still being typed included (the light table's in-place
// text as well, while its toolbar gives way to the text tools), and leaves the window open.

#include "app/editors/EditorWindowsRegistry.h"
#include "app/editors/LightTableEditors.h"
#include "app/editors/OptionPanelFactory.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/LTWindowController.h"
#include "app/lighttable/SlidesArrayController.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "tests/app/shell/EditedWindowsCleanup.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace qz;

using namespace qz::test;
using qz::editors::EditorWindowsRegistry;
using qz::editors::LightTableEditors;
using qz::lighttable::LTWindowController;

namespace {

// Used both to build the stored documents and to read the saved ones back, so a save is looked for
// under the same keys the old text was stored under.
const QString kItems = QStringLiteral("WatermarkItems");
const QString kText = QStringLiteral("string_UTF8TEXT");

// Builds a document with exactly one item, which is why the save test can read item 0 of the list
// to find the text.
QVariantMap document(const QString &id, const QString &name, const QVariantMap &item)
{
    return {{QStringLiteral("ID"), id},
            {QStringLiteral("Name"), name},
            {QStringLiteral("version"), QStringLiteral("V4.2")},
            {QStringLiteral("Enabled"), true},
            {kItems, QVariantList{item}}};
}

// What is typed, and where: the text editor's text, the graphic editor's name field, the light
// table's in-place text editor.
enum class Place { TextEditor, GraphicNameField, LightTableInPlace };

// The identifier must be the ID of a document stored in SetUp; the place decides which editor
// openAndType looks for and where the saved text is read.
struct ShortcutCase : NamedCase {
    Place place;
    const char *identifier;
};

class WindowShortcuts : public ShellFixture, public ::testing::WithParamInterface<ShortcutCase>
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here before anything is built on it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The file that "~/mark.png" in the picture watermark names, written into the test's home
        // folder.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(QDir(homePath()).filePath(QStringLiteral("mark.png"))));
        editors::registerStandardOptionPanels();
        LightTableEditors::setMaker([] { return new LTWindowController; });
        settings()->setWatermarkTemplateList(
            {document(QStringLiteral("text-ID"), QStringLiteral("Text Mark"),
                      {{QStringLiteral("watermarkType_iOS"), qint64(1)}, {kText, QStringLiteral("Old text")},
                       {QStringLiteral("location"), qint64(7)}}),
             document(QStringLiteral("picture-ID"), QStringLiteral("Picture Mark"),
                      {{QStringLiteral("watermarkType_iOS"), qint64(3)},
                       {QStringLiteral("graphicsPath"), QStringLiteral("~/mark.png")},
                       {QStringLiteral("location"), qint64(4)}}),
             // A watermark of the light table: its item has no kind.
             document(QStringLiteral("table-ID"), QStringLiteral("Table Mark"),
                      {{kText, QStringLiteral("Old table text")}, {QStringLiteral("location"), qint64(4)}})});
        // Made before the controller and destroyed after it in TearDown, so it is there as long as
        // the main window is.
        user = std::make_unique<ScriptedInteraction>();
        controller = std::make_unique<qz::shell::MainViewController>();
        controller->awakeFromNib();
        controller->mainWin()->show();
        registry = std::make_unique<EditorWindowsRegistry>();
        // The registry gets its modifiers from this member instead of the keyboard, so openAndType
        // can choose them for a single call.
        registry->setModifierReader([this] { return modifiers; });
    }

    void TearDown() override
    {
        // The Ctrl+Q test leaves its typed text unsaved, so the edited windows are closed first,
        // while the registry still exists. The rest goes in the reverse order of its creation.
        closeEditedWindowsUnasked(registry.get());
        registry.reset();
        controller.reset();
        user.reset();
        // The maker is static and outlives the fixture; an empty one keeps it from reaching later
        // tests.
        LightTableEditors::setMaker({});
        ShellFixture::TearDown();
    }

    // Opens the row's watermark in its window, shown and active, and types into the row's place
    // (no pause after it); answers the widget that has the keyboard focus.
    QWidget *openAndType(const ShortcutCase &row, const QString &typed)
    {
        const QString identifier = QString::fromLatin1(row.identifier);
        // Alt is reported for the light-table row alone, and just while the registry handles the
        // edit request; it is reset before any typing.
        modifiers = row.place == Place::LightTableInPlace ? Qt::AltModifier : Qt::NoModifier;
        registry->editWatermarkByUID(identifier);
        modifiers = Qt::NoModifier;
        QWidget *window = nullptr;
        QWidget *field = nullptr;
        // A branch whose editor did not open leaves the window or the field null, and the one
        // check after the switch turns that into a null answer, which fails the caller's
        // ASSERT_TRUE.
        switch (row.place) {
        case Place::TextEditor:
            window = registry->wmkEditor() ? registry->wmkEditor()->window() : nullptr;
            field = window ? registry->wmkEditor()->wmkTextViewOptions()->textOfWMK() : nullptr;
            break;
        case Place::GraphicNameField:
            window = registry->wmkEditorGraphic() ? registry->wmkEditorGraphic()->window() : nullptr;
            if (window) {
                field = dynamic_cast<editors::ovkBasesWatermarkViewCtrl *>(registry->wmkEditorGraphic()->wmkTextViewOptions())
                            ->wMKName();
            }
            break;
        case Place::LightTableInPlace:
            if (qz::editors::LightTableEditor *editor = LightTableEditors::findOpenEditor(identifier)) {
                auto *table = qobject_cast<LTWindowController *>(editor->editorWindow());
                window = table;
                field = table ? table->textViewEditor() : nullptr;
            }
            break;
        }
        if (!window || !field)
            return nullptr;
        window->show();
        window->activateWindow();
        // Keyboard focus belongs to the active window: without this wait, focusWidget() below
        // could answer null or a widget of another window.
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        if (row.place == Place::LightTableInPlace) {
            auto *table = qobject_cast<LTWindowController *>(window);
            qz::lighttable::LTView *canvas = table->lightTableView();
            // value(0) gives an empty reference when the table has no items, which the next check
            // catches.
            const qz::lighttable::ItemRef item = table->slidesArrayController()->arrangedObjects().value(0);
            if (!item)
                return nullptr;
            // There is no Ctrl+A on this path, yet the save test compares the whole text, so it
            // also requires that typing replaces "Old table text".
            canvas->forceEditing(canvas->findObjectLayer(item.get()));
            QTest::keyClicks(field, typed);
        } else {
            field->setFocus();
            // Selects the old content so that typing replaces it: "Old text" becomes "typed", not
            // "Old texttyped".
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, typed);
        }
        // Answers the real focus widget, not the field, so the shortcut is sent where a user's key
        // press would go.
        return QApplication::focusWidget();
    }

    // The stored document with the identifier.
    QVariantMap stored(const QString &identifier)
    {
        for (const QVariant &entry : settings()->watermarkTemplateList()) {
            if (entry.toMap().value(QStringLiteral("ID")).toString() == identifier)
                return entry.toMap();
        }
        // With no such document the empty map yields empty strings, so the comparison with the
        // typed text fails.
        return {};
    }

    std::unique_ptr<ScriptedInteraction> user;
    std::unique_ptr<qz::shell::MainViewController> controller;
    std::unique_ptr<EditorWindowsRegistry> registry;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

TEST_P(WindowShortcuts, CtrlQReachesTheApplicationsQuit)
{
    QSignalSpy quit(controller->mainWin()->quitAction(), &QAction::triggered);
    QWidget *focus = openAndType(GetParam(), QStringLiteral("typed"));
    ASSERT_TRUE(focus);
    // In the main window the shortcut would find its own menu bar, and the test would prove
    // nothing about other windows.
    ASSERT_NE(focus->window(), controller->mainWin());
    QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
    // Exactly one: 0 means the key was lost, 2 that it was handled twice.
    EXPECT_EQ(quit.count(), 1);
}

TEST_P(WindowShortcuts, CtrlSSavesWhatWasTypedAndKeepsTheWindowOpen)
{
    const ShortcutCase &row = GetParam();
    const QString identifier = QString::fromLatin1(row.identifier);
    const QString typed = QStringLiteral("Typed, then Ctrl+S");
    QWidget *focus = openAndType(row, typed);
    ASSERT_TRUE(focus);
    // Becomes null if the save destroys the window, so the later check fails instead of reading a
    // dangling pointer.
    QPointer<QWidget> window = focus->window();
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);

    // Read with no wait: the save must be complete when the key press returns, including text that
    // no focus change has committed.
    const QVariantMap saved = stored(identifier);
    // The name field changes the document's own Name; the other two places change the text of its
    // first item.
    if (row.place == Place::GraphicNameField) {
        EXPECT_EQ(saved.value(QStringLiteral("Name")).toString(), typed);
    } else {
        EXPECT_EQ(saved.value(kItems).toList().value(0).toMap().value(kText).toString(), typed);
    }
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isWindowModified());
    // The message is evaluated only when the expectation fails, so first() is never called on an
    // empty list.
    EXPECT_TRUE(user->alerts().isEmpty()) << user->alerts().first().message.toStdString();
}

// Three rows for two tests make six runs, with names such as
// Windows/WindowShortcuts.CtrlQReachesTheApplicationsQuit/textEditor; googletest accepts only
// letters, digits and underscores in the row names.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowShortcuts,
    ::testing::Values(ShortcutCase{{"textEditor"}, Place::TextEditor, "text-ID"},
                      ShortcutCase{{"graphicEditorNameField"}, Place::GraphicNameField, "picture-ID"},
                      ShortcutCase{{"lightTableInPlaceText"}, Place::LightTableInPlace, "table-ID"}),
    [](const ::testing::TestParamInfo<ShortcutCase> &info) { return std::string(info.param.name); });

} // namespace
