// The text editor's save and close questions in the application's own message boxes, left by
// Escape or by closing the box: nothing is discarded or stored, the window stays with its changes,
// and no contact card is opened.

#include "tests/app/editors/TextPanelTestSupport.h"

#include "app/desktop/WidgetAlertPresenter.h"
#include "tests/support/AlertBoxWatch.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <optional>

using namespace qz;
using namespace qz::test;

namespace {

// Checks what a dismissed question leaves behind by crossing each row of a table with each way of
// dismissing a box. A row holds the text to type, the action that raises the question, and the
// expected message and cancelling button. Every pass opens the panel afresh, changes its text,
// arms a watch on the message box, runs the action and then compares the window, the stored list
// and the opened cards with the state before.
struct Question : NamedCase {
    const char *text;   // the item's text when the question is asked
    std::function<void(ScriptedTextPanel *)> ask;
    QString message;
    QString cancelling;   // the button Escape answers
    // A question that follows the cancelling answer, and the button pressed there.
    std::optional<std::pair<QString, QString>> then;
};

} // namespace

TEST_F(TextPanelFixture, EscapeOrClosingAQuestionKeepsTheEditorAndItsChanges)
{
    // The card holds a name but no telephone number, so the <ab.phone1> tag in the last row finds
    // no data and raises its question.
    writeCard("FN:Ada Example\nN:Example;Ada;;;\n");
    const auto close = [](ScriptedTextPanel *panel) { panel->window()->close(); };
    const Question questions[] = {
        {{"closing with changes"}, "changed", close, QStringLiteral("Save watermark: 'Caption'?"),
         QStringLiteral("Continue Editing"), std::nullopt},
        {{"closing without text"}, "", close,
         QStringLiteral("Text needs to be typed into the content area to save this watermark."),
         QStringLiteral("Continue Editing"), std::nullopt},
        {{"saving without a name"}, "changed",
         [](ScriptedTextPanel *panel) {
             panel->wMKName()->setText(QString());
             panel->saveWatermark();
         },
         QStringLiteral("You must specifiy the name of the watermark to save the watermark."), QStringLiteral("Set name"),
         std::nullopt},
        {{"the contact card lacks the tag's data"}, "\u00A9 <ab.phone1>",
         [](ScriptedTextPanel *panel) { panel->saveWatermark(); },
         QStringLiteral("Watermark text: \u00A9 <ab.phone1>"), QStringLiteral("Contine"),
         std::pair{QStringLiteral("Save watermark: 'Caption'?"), QStringLiteral("Continue Editing")}},
    };
    // setAlerts hands back the presenter it replaces. It is kept here so that the end of the test
    // can put it back.
    auto scripted = ui::setAlerts(std::make_unique<shell::WidgetAlertPresenter>());
    for (const Question &question : questions) {
        for (const Dismissal &how : kDismissals) {
            SCOPED_TRACE(std::string(question.name) + ", " + how.name);
            open(QVariantMap{{QStringLiteral("watermarkType_iOS"), 1}, {QStringLiteral("string_UTF8TEXT"), QStringLiteral("a")}});
            const QVariantList before = list();
            panel->textView()->setPlainText(QString::fromUtf8(question.text));
            panel->saveSettings(nullptr);
            // Without a modified window here, the same check after the dismissal would prove
            // nothing about kept changes.
            ASSERT_TRUE(window()->isWindowModified());

            // The watches have to exist before the action runs, because their results are read as
            // soon as it returns, with no waiting in between.
            AlertBoxWatch watch(question.message, how.action());
            // Declared outside the condition so that the second watch is still alive while the
            // action runs. It stays null for rows with a single question.
            std::unique_ptr<AlertBoxWatch> then;
            if (question.then)
                then = std::make_unique<AlertBoxWatch>(question.then->first, AlertBoxWatch::press(question.then->second));
            question.ask(panel);

            ASSERT_TRUE(watch.seen());
            EXPECT_EQ(watch.shown().escapeTitle, question.cancelling);
            EXPECT_EQ(watch.shown().roleOf(question.cancelling), QMessageBox::RejectRole);
            if (then) {
                EXPECT_TRUE(then->seen());
            }
            EXPECT_TRUE(window()->isVisible()) << "the window went";
            EXPECT_TRUE(window()->isWindowModified()) << "the changes were dropped";
            EXPECT_EQ(list(), before) << "something was stored";
            EXPECT_TRUE(openedCards.isEmpty()) << "the contact card was opened";
        }
    }
    ui::setAlerts(std::move(scripted));
}
