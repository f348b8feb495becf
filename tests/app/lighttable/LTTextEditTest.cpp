// Editing a text item in place on the light-table window's canvas: opening by double click,
// committing by a click elsewhere (read back from the saved list by Python and unrtf), cancelling,
// pictures, and drags while editing.

#include "LTTextEditFixture.h"

#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/SlidesArrayController.h"
#include "engine/settings/ObservableItem.h"
#include "tests/support/TestFiles.h"

#include "app/metadata/FileManagerReveal.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

using namespace qz;

namespace qz::lighttable::test {
namespace {

// Follows one edit from the double click to the saved list. While the editor is open the item's
// layer is hidden and the bottom tools replace the toolbar; the commit has to undo all of that as
// well as store the text.
TEST_F(LTTextEdit, DoubleClickOpensTheEditorAndAClickElsewhereCommits)
{
    doubleClick(centreOf(0));
    QTextEdit *editor = window->textViewEditor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Old")) << "all the text is selected";
    EXPECT_TRUE(layer(0)->isHidden());
    EXPECT_TRUE(window->bottomTools()->isVisible());
    EXPECT_FALSE(window->toolbarView()->isVisible());
    // Inside the edited item editing goes on.
    click(centreOf(0));
    EXPECT_TRUE(editor->isVisible());

    // The keys replace the whole text only because "Old" is still selected after the click inside
    // the item; had the selection been lost, "Old" would remain next to "New".
    QTest::keyClicks(editor, QStringLiteral("New"));
    // A point by the bottom left corner of the canvas, away from the centred text, so the press
    // ends the edit.
    click(QPointF(3, 3));

    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(layer(0)->isHidden());
    EXPECT_TRUE(window->toolbarView()->isVisible());
    EXPECT_FALSE(window->bottomTools()->isVisible());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(item(0)->value(QStringLiteral("string")).value<qz::AttributedString>().string(), QStringLiteral("New"));

    ASSERT_TRUE(window->saveWatermarkNoClose());
    // The window's list is the last one stored, and the text is the first of its items because it
    // was added first.
    const QVariantMap saved = storedList().last().toMap().value(QStringLiteral("WatermarkItems")).toList().first().toMap();
    EXPECT_EQ(saved.value(QStringLiteral("string_UTF8TEXT")), QVariant(QStringLiteral("New")));
    const QString rtfPath = QDir(qz::test::homePath()).filePath(QStringLiteral("edited.rtf"));
    ASSERT_TRUE(qz::test::writeFile(rtfPath, saved.value(QStringLiteral("string_RTF")).toString().toUtf8()));
    QByteArray plain;
    // The RTF form is read by an outside tool, so the check does not depend on the program's own
    // reader. It looks for "New" inside the output because unrtf prints lines of its own around
    // the text.
    ASSERT_TRUE(qz::test::runTool(QStringLiteral("unrtf"), QStringLiteral("unrtf"), {QStringLiteral("--text"), rtfPath}, &plain));
    EXPECT_TRUE(plain.contains("New")) << plain.constData();
}

TEST_F(LTTextEdit, CancelWritesNothingAndLeavesTheMarkAlone)
{
    // The whole value map is kept, so a change to any key of the item would show, not just one to
    // its string.
    const QVariantMap before = item(0)->values();
    doubleClick(centreOf(0));
    QTest::keyClicks(window->textViewEditor(), QStringLiteral("Changed"));
    canvas->cancelTextEdit();
    EXPECT_EQ(item(0)->values(), before);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(layer(0)->isHidden());
    EXPECT_FALSE(window->textViewEditor()->isVisible());
}

TEST_F(LTTextEdit, ADoubleClickOnAPictureSelectsItWithoutEditing)
{
    doubleClick(centreOf(1));
    // The canvas reports the ignored double click in the log, which shows that the event arrived
    // and was turned down.
    EXPECT_TRUE(log->contains(QStringLiteral("picture double click -- no action")));
    EXPECT_EQ(canvas->selectionIndexes(), IndexSet{1});
    EXPECT_FALSE(window->textViewEditor()->isVisible());
}

TEST_F(LTTextEdit, ADragWhileEditingMovesNothing)
{
    doubleClick(centreOf(0));
    ASSERT_TRUE(window->textViewEditor()->isVisible());
    const QRectF frame = layer(0)->frame();
    const QVariantMap values = item(0)->values();
    // From inside the edited item, where a press keeps the editor open.
    const QPointF from = centreOf(0);
    // Puts the press far from the double click before it, so that it starts a drag and not another
    // click of the same series.
    clock += 5000;
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, from + QPointF(40, 30));
    mouse(QEvent::MouseMove, from + QPointF(80, 60));
    mouse(QEvent::MouseButtonRelease, from + QPointF(80, 60));
    EXPECT_TRUE(window->textViewEditor()->isVisible());
    // The layer's frame and the item's values are compared separately, since a drag could move the
    // layer without writing to the item.
    EXPECT_EQ(layer(0)->frame(), frame);
    EXPECT_EQ(item(0)->values(), values);
}

// An empty text is stored like any other: the item stays in the list with an empty string, and the
// commit still counts as a change.
TEST_F(LTTextEdit, CommittingAnEmptyTextStillMarksTheWindow)
{
    doubleClick(centreOf(0));
    window->textViewEditor()->clear();
    canvas->endTextEdit();
    EXPECT_TRUE(item(0)->value(QStringLiteral("string")).value<qz::AttributedString>().isEmpty());
    EXPECT_TRUE(window->isWindowModified());
}

} // namespace
} // namespace qz::lighttable::test

namespace qz::lighttable::test {
namespace {

TEST_F(LTTextEdit, MenuItemsAddATextToEditAndAPictureOnTop)
{
    QAction text(QStringLiteral("Menu title"));
    qz::TextAttributes look;
    look.font = qz::TextFont{QStringLiteral("Helvetica"), 40};
    // The styled text travels in the action's data and takes precedence over the title "Menu
    // title".
    text.setData(QVariant::fromValue(qz::AttributedString(QStringLiteral("Styled saved text"), look)));
    qz::editors::LightTableEditor *editor = window;
    editor->newTextWatermark(&text);
    // Two items come from the fixture, so the new one is the third, at index 2.
    ASSERT_EQ(window->slidesArrayController()->count(), 3);
    EXPECT_EQ(item(2)->value(QStringLiteral("string")).value<qz::AttributedString>().string(),
              QStringLiteral("Styled saved text"));
    EXPECT_TRUE(window->textViewEditor()->isVisible()) << "the new text is edited at once";
    EXPECT_TRUE(window->isWindowModified());
    // Cancelling closes the editor but keeps the added item, which is why the picture below brings
    // the count to 4.
    canvas->cancelTextEdit();

    QAction picture(QStringLiteral("pic"));
    picture.setData(QDir(qz::test::homePath()).filePath(QStringLiteral("pic.png")));
    editor->newGraphicWatermark(&picture);
    ASSERT_EQ(window->slidesArrayController()->count(), 4);
    // A picture inside the home folder is stored with "~" in place of that folder's path.
    EXPECT_EQ(item(3)->value(QStringLiteral("graphicsPath")), QVariant(QStringLiteral("~/pic.png")));
    EXPECT_FALSE(window->textViewEditor()->isVisible());

    QMenu submenu;
    QAction parent(QStringLiteral("Family"));
    parent.setMenu(&submenu);
    editor->newTextWatermark(&parent);
    EXPECT_EQ(window->slidesArrayController()->count(), 4) << "an item with a submenu adds nothing";
}

TEST_F(LTTextEdit, RevealFolderMakesTheMissingFolderAndShowsIt)
{
    QStringList shown;
    const qz::app::FileRevealer previous = qz::app::setFileRevealer([&shown](const QString &path) {
        shown.append(path);
        return true;
    });
    const QString folder = QDir(qz::test::homePath()).filePath(QStringLiteral("Library/Images"));
    QAction reveal(QStringLiteral("Show Library in File Manager"));
    reveal.setData(folder);
    window->revealFolder(&reveal);
    qz::app::setFileRevealer(previous);
    EXPECT_TRUE(QDir(folder).exists());
    // Comparing whole lists also proves that the folder was shown exactly once.
    EXPECT_EQ(shown, QStringList{folder});
}

} // namespace
} // namespace qz::lighttable::test
