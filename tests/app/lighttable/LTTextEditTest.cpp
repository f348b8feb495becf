// Editing a text item in place on the light-table window's canvas: opening by double click,
// committing by a click elsewhere (read back from the saved list by Python and unrtf), cancelling,
// pictures, and drags while editing.

#include "LTWindowFixture.h"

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

namespace qz::lighttable::test {
namespace {

class LTTextEdit : public LTWindowFixture
{
protected:
    void SetUp() override
    {
        LTWindowFixture::SetUp();
        window = openWindow();
        window->setWatermarkName(QStringLiteral("Edited"));
        window->show();
        canvas = window->lightTableView();
        QVariantMap centre = LTWindowController::settingsDefaults();
        centre.insert(QStringLiteral("location"), quint64(4));
        centre.insert(QStringLiteral("scale"), 30.0);
        canvas->addMark({QStringLiteral("Old")}, centre);
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = QDir(qz::test::homePath()).filePath(QStringLiteral("pic.png"));
        ASSERT_TRUE(picture.save(path));
        QVariantMap corner = LTWindowController::settingsDefaults();
        corner.insert(QStringLiteral("location"), quint64(6));
        corner.insert(QStringLiteral("scale"), 20.0);
        canvas->addMark({QUrl::fromLocalFile(path)}, corner);
        window->setWindowModified(false);
    }

    ItemRef item(qsizetype index) const { return window->slidesArrayController()->arrangedObjects().at(index); }
    LTMaskLayer *layer(qsizetype index) const { return canvas->findObjectLayer(item(index).get()); }
    QPointF centreOf(qsizetype index) const { return layer(index)->frame().center(); }

    // Mouse events at a point of the canvas counted from its bottom.
    void mouse(QEvent::Type type, QPointF yUp)
    {
        const QPointF at(yUp.x(), canvas->height() - yUp.y());
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
        event.setTimestamp(clock += 10);
        QCoreApplication::sendEvent(canvas, &event);
    }
    void click(QPointF yUp)
    {
        clock += 5000;
        mouse(QEvent::MouseButtonPress, yUp);
        mouse(QEvent::MouseButtonRelease, yUp);
    }
    void doubleClick(QPointF yUp)
    {
        click(yUp);
        mouse(QEvent::MouseButtonPress, yUp);
        mouse(QEvent::MouseButtonRelease, yUp);
    }

    LTWindowController *window = nullptr;
    LTView *canvas = nullptr;
    quint64 clock = 1000;
};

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

    QTest::keyClicks(editor, QStringLiteral("New"));
    click(QPointF(3, 3));

    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(layer(0)->isHidden());
    EXPECT_TRUE(window->toolbarView()->isVisible());
    EXPECT_FALSE(window->bottomTools()->isVisible());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(item(0)->value(QStringLiteral("string")).value<qz::AttributedString>().string(), QStringLiteral("New"));

    ASSERT_TRUE(window->saveWatermarkNoClose());
    const QVariantMap saved = storedList().last().toMap().value(QStringLiteral("WatermarkItems")).toList().first().toMap();
    EXPECT_EQ(saved.value(QStringLiteral("string_UTF8TEXT")), QVariant(QStringLiteral("New")));
    const QString rtfPath = QDir(qz::test::homePath()).filePath(QStringLiteral("edited.rtf"));
    ASSERT_TRUE(qz::test::writeFile(rtfPath, saved.value(QStringLiteral("string_RTF")).toString().toUtf8()));
    QByteArray plain;
    ASSERT_TRUE(qz::test::runTool(QStringLiteral("unrtf"), QStringLiteral("unrtf"), {QStringLiteral("--text"), rtfPath}, &plain));
    EXPECT_TRUE(plain.contains("New")) << plain.constData();
}

TEST_F(LTTextEdit, CancelWritesNothingAndLeavesTheMarkAlone)
{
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
    clock += 5000;
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, from + QPointF(40, 30));
    mouse(QEvent::MouseMove, from + QPointF(80, 60));
    mouse(QEvent::MouseButtonRelease, from + QPointF(80, 60));
    EXPECT_TRUE(window->textViewEditor()->isVisible());
    EXPECT_EQ(layer(0)->frame(), frame);
    EXPECT_EQ(item(0)->values(), values);
}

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
    text.setData(QVariant::fromValue(qz::AttributedString(QStringLiteral("Styled saved text"), look)));
    qz::editors::LightTableEditor *editor = window;
    editor->newTextWatermark(&text);
    ASSERT_EQ(window->slidesArrayController()->count(), 3);
    EXPECT_EQ(item(2)->value(QStringLiteral("string")).value<qz::AttributedString>().string(),
              QStringLiteral("Styled saved text"));
    EXPECT_TRUE(window->textViewEditor()->isVisible()) << "the new text is edited at once";
    EXPECT_TRUE(window->isWindowModified());
    canvas->cancelTextEdit();

    QAction picture(QStringLiteral("pic"));
    picture.setData(QDir(qz::test::homePath()).filePath(QStringLiteral("pic.png")));
    editor->newGraphicWatermark(&picture);
    ASSERT_EQ(window->slidesArrayController()->count(), 4);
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
    QAction reveal(QStringLiteral("Reveal Library in Finder"));
    reveal.setData(folder);
    window->revealFolder(&reveal);
    qz::app::setFileRevealer(previous);
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(shown, QStringList{folder});
}

} // namespace
} // namespace qz::lighttable::test
