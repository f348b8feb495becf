// The light table's in-place text is never lost: whatever ends the editing (the window's close
// question, the quit question, OK after a command that rebuilds the canvas, or a new text item
// taking the editor), the typed text is what the saved watermark holds. The preferences are read back with Python's plistlib.

#include "LTTextEditFixture.h"

#include "app/shell/MainViewController.h"
#include "tests/support/NamedCase.h"

#include <QAbstractButton>
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QToolButton>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

using namespace qz;

namespace qz::lighttable::test {
namespace {

const QString kItems = QStringLiteral("WatermarkItems");
const QString kText = QStringLiteral("string_UTF8TEXT");
const QString kTyped = QStringLiteral("Typed in place");

enum class Ending {
    CloseThenSave,
    QuitThenSave,
    BringToFrontThenOK,
    RemoveAnotherThenOK,
    DropThenOK,
    AddTextThenOK,
};

struct EndingCase : qz::test::NamedCase {
    Ending ending;
    // Items the saved watermark holds afterwards.
    qsizetype items;
    // The question the ending asks before anything is saved; none when empty.
    const char *question = "";
};

QJsonObject storedDocument(const QString &identifier)
{
    const QJsonArray list =
        qz::test::readPrefsWithPython().object().value(QStringLiteral("watermarkTemplateList")).toArray();
    for (const QJsonValue &entry : list) {
        if (entry.toObject().value(QStringLiteral("ID")).toString() == identifier)
            return entry.toObject();
    }
    return {};
}

QStringList itemTexts(const QJsonObject &document)
{
    QStringList texts;
    for (const QJsonValue &item : document.value(kItems).toArray()) {
        if (item.toObject().contains(kText))
            texts.append(item.toObject().value(kText).toString());
    }
    return texts;
}

class InPlaceTextKept : public LTTextEdit, public ::testing::WithParamInterface<EndingCase>
{
protected:
    // Runs the Arrange menu's command as the menu does: validated when it shows, then chosen.
    void arrange(const QString &title)
    {
        window->validateMenu(window->arrangeMenu());
        for (QAction *action : window->arrangeMenu()->actions()) {
            if (action->text() == title) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no command " << title.toStdString();
    }
    void pressOK() { window->findChild<QAbstractButton *>(QStringLiteral("textOkButton"))->click(); }
    // The first text the quick text menu adds: a tag of its first family.
    QAction *firstQuickText() const
    {
        for (QAction *family : window->quickTextMenu()->menu()->actions()) {
            if (!family->menu())
                continue;
            for (QAction *item : family->menu()->actions()) {
                if (!item->isSeparator() && !item->menu() && !item->data().toString().isEmpty())
                    return item;
            }
        }
        return nullptr;
    }
};

TEST_P(InPlaceTextKept, TheSavedWatermarkHoldsTheTypedText)
{
    const EndingCase &row = GetParam();
    // The watermark is in the library, next to another one, before the editing starts.
    seed({QVariantMap{{QStringLiteral("ID"), QStringLiteral("other-ID")},
                      {QStringLiteral("Name"), QStringLiteral("Other")},
                      {kItems, QVariantList{QVariantMap{{kText, QStringLiteral("Untouched")}}}}}});
    window->setWindowModified(true);
    ASSERT_TRUE(window->saveWatermarkNoClose());
    const QString identifier = window->activeWkUID();
    ASSERT_TRUE(QuazelGBSettings::sharedInstance()->writePrefs());
    const QJsonObject otherBefore = storedDocument(QStringLiteral("other-ID"));
    ASSERT_EQ(itemTexts(storedDocument(identifier)), QStringList{QStringLiteral("Old")});

    const QPointer<LTWindowController> open(window);
    doubleClick(centreOf(0));
    ASSERT_TRUE(window->textViewEditor()->isVisible());
    QTest::keyClicks(window->textViewEditor(), kTyped);

    switch (row.ending) {
    case Ending::CloseThenSave:
        user->queueAnswers({0});
        window->close();
        break;
    case Ending::QuitThenSave: {
        user->queueAnswers({0});
        qz::shell::MainViewController controller;
        EXPECT_TRUE(controller.applicationShouldTerminate());
        break;
    }
    case Ending::BringToFrontThenOK:
        arrange(QStringLiteral("Bring to Front"));
        pressOK();
        break;
    case Ending::RemoveAnotherThenOK:
        arrange(QStringLiteral("Select Next Object"));
        arrange(QStringLiteral("Remove Selected Objects"));
        pressOK();
        break;
    case Ending::DropThenOK: {
        QMimeData dropped;
        dropped.setText(QStringLiteral("Dropped"));
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &drop);
        EXPECT_EQ(canvas->countOfSlides(), 3);
        pressOK();
        break;
    }
    case Ending::AddTextThenOK: {
        QAction *text = firstQuickText();
        ASSERT_TRUE(text);
        text->trigger();
        EXPECT_EQ(canvas->countOfSlides(), 3);
        EXPECT_TRUE(window->textViewEditor()->isVisible()) << "the new text is edited at once";
        pressOK();
        break;
    }
    }
    const QString question = QString::fromUtf8(row.question);
    if (question.isEmpty()) {
        EXPECT_TRUE(user->alerts().isEmpty());
    } else {
        ASSERT_EQ(user->alerts().size(), 1) << "the typed text is a change to ask about";
        EXPECT_EQ(user->alerts().first().message, question);
    }
    if (open) {
        EXPECT_FALSE(open->textViewEditor()->isVisible());
        ASSERT_TRUE(open->saveWatermarkNoClose());
    }
    ASSERT_TRUE(QuazelGBSettings::sharedInstance()->writePrefs());

    const QJsonObject saved = storedDocument(identifier);
    EXPECT_EQ(saved.value(kItems).toArray().size(), row.items);
    const QStringList texts = itemTexts(saved);
    EXPECT_TRUE(texts.contains(kTyped)) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Old"))) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(storedDocument(QStringLiteral("other-ID")), otherBefore);
}

INSTANTIATE_TEST_SUITE_P(Endings, InPlaceTextKept,
                         ::testing::Values(EndingCase{{"closeThenSave"}, Ending::CloseThenSave, 2, "Watermark unsaved"},
                                           EndingCase{{"quitThenSave"}, Ending::QuitThenSave, 2, "Watermark unsaved"},
                                           EndingCase{{"bringToFrontThenOK"}, Ending::BringToFrontThenOK, 2},
                                           EndingCase{{"removeAnotherThenOK"}, Ending::RemoveAnotherThenOK, 1},
                                           EndingCase{{"dropThenOK"}, Ending::DropThenOK, 3},
                                           EndingCase{{"addTextThenOK"}, Ending::AddTextThenOK, 3}),
                         [](const ::testing::TestParamInfo<EndingCase> &info) { return std::string(info.param.name); });

// Deleting the watermark drops what is being typed with it: no close question brings it back.
TEST_F(LTTextEdit, DeletingWhileTypingInPlaceClosesWithoutAsking)
{
    window->setWindowModified(true);
    ASSERT_TRUE(window->saveWatermarkNoClose());
    const QString identifier = window->activeWkUID();
    const QPointer<LTWindowController> open(window);
    doubleClick(centreOf(0));
    QTest::keyClicks(window->textViewEditor(), kTyped);

    user->queueAnswers({1});   // "Remove"
    window->deleteWatermark();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(user->alerts().size(), 1) << "no close question after the delete";
    EXPECT_EQ(countWithID(identifier), 0);
}

} // namespace
} // namespace qz::lighttable::test
