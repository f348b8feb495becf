// What the buttons of an alert mean: the cancelling answer that Escape, the box's close and a
// question no one can answer get, and the meaning each button's role comes from.

#include "platform/ui/AlertButtons.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

// The order of the texts is kept, so a text's place here is the button index that the tables below
// expect. Each text is decoded as UTF-8, which is what lets a title carry a typographic
// apostrophe.
QStringList titles(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// An index of -1 names no button. The stop button keeps its default here, and the last test sets
// it afterwards. The message is fixed because the fault test looks for it, in quotes, in the log.
ui::AlertRequest requestOf(const QStringList &buttons, int defaultButton, int escapeButton)
{
    ui::AlertRequest request;
    request.message = QStringLiteral("Question");
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.escapeButton = escapeButton;
    return request;
}

// The meanings of the buttons in order: A affirmative, C cancelling, D destructive.
std::string meaningsOf(const ui::AlertRequest &request)
{
    std::string letters;
    // The loop counts the titles the alert would show, not the request's own list. A notice with
    // an empty list therefore still gets one letter, "A".
    for (int i = 0; i < int(ui::buttonTitles(request).size()); ++i) {
        // There is no default branch: a meaning outside these three would add no letter, and the
        // string would come out shorter than the table expects.
        switch (ui::meaningOf(request, i)) {
        case ui::ButtonMeaning::Affirmative: letters += 'A'; break;
        case ui::ButtonMeaning::Cancelling: letters += 'C'; break;
        case ui::ButtonMeaning::Destructive: letters += 'D'; break;
        }
    }
    return letters;
}

// The inner braces that open each row fill the NamedCase base. `cancelling` is an index into the
// buttons, and `meanings` has one letter for each of them.
struct Sound : NamedCase {
    QStringList buttons;
    int defaultButton;
    int escapeButton;
    int cancelling;
    const char *meanings;
};

} // namespace

TEST(AlertButtons, TheCancellingAnswerIsTheNamedButtonElseCancelElseARefusal)
{
    // Three rows show the precedence. "No", "Cancel" both cancel ("CC"), yet the answer is 1, as
    // Cancel goes before an earlier refusal. "Stop", "Continue", "Cancel" with escape button 0
    // gives 0, as a named button goes before Cancel. "Set name" counts as cancelling in "DC" where
    // it is the button named for Escape.
    const Sound cases[] = {
        {{"Cancel first, the removal"}, titles({"Cancel", "Remove"}), 0, -1, 0, "CD"},
        {{"Cancel first, the lock"}, titles({"Cancel", "Unlock & Delete"}), 0, -1, 0, "CD"},
        {{"Cancel last"}, titles({"Save", "Don't Save", "Cancel"}), 0, -1, 2, "ADC"},
        {{"Cancel before a refusal"}, titles({"No", "Cancel"}), 0, -1, 1, "CC"},
        {{"titles read without case"}, titles({"ok", "cancel"}), 0, -1, 1, "AC"},
        {{"a typographic apostrophe"}, titles({"Replace", "Stop", "Don\u2019t Replace"}), 0, -1, 2, "DCC"},
        {{"No, the default"}, titles({"Yes", "No"}), 1, -1, 1, "AC"},
        {{"Discard"}, titles({"Import Anyway", "Discard"}), 0, -1, 1, "AC"},
        {{"Continue Editing"}, titles({"Save & Close", "Don't Save", "Continue Editing"}), 0, -1, 2, "ADC"},
        {{"Stop"}, titles({"Ignore", "Stop"}), 0, -1, 1, "AC"},
        {{"named, beside a destructive default"}, titles({"Don't Save", "Set name"}), 0, 1, 1, "DC"},
        {{"named, the default"}, titles({"OK", "Don't Save"}), 0, 0, 0, "AD"},
        {{"named over a Cancel"}, titles({"Stop", "Continue", "Cancel"}), 0, 0, 0, "CAC"},
        {{"a notice"}, QStringList(), 0, -1, 0, "A"},
        {{"a notice with a title of its own"}, titles({"Abort"}), 0, -1, 0, "A"},
    };
    for (const Sound &c : cases) {
        SCOPED_TRACE(c.name);
        const ui::AlertRequest request = requestOf(c.buttons, c.defaultButton, c.escapeButton);
        EXPECT_EQ(ui::cancellingAnswer(request), c.cancelling);
        EXPECT_EQ(meaningsOf(request), c.meanings);
        // A null and an empty QString compare equal, so either one passes as no fault.
        EXPECT_EQ(ui::cancellingAnswerFault(request), QString());
    }
}

TEST(AlertButtons, AQuestionWithoutASoundCancellingAnswerIsAFaultAnsweredHarmlessly)
{
    struct Faulty : NamedCase {
        QStringList buttons;
        int defaultButton;
        int escapeButton;
        int answer;   // what Escape gets all the same
    };
    // With no sound answer a harmless one is still given. "Save", "Don't Save" falls back to the
    // default, 0. A destructive default is passed over for "Set name", 1. Naming "Remove" for
    // Escape still gives Cancel, 0. Where both choices destroy, the default, 1, is left.
    const Faulty cases[] = {
        {{"no cancelling button"}, titles({"Save", "Don't Save"}), 0, -1, 0},
        {{"no cancelling button, a destructive default"}, titles({"Don't Save", "Set name"}), 0, -1, 1},
        {{"a destructive button named"}, titles({"Cancel", "Remove"}), 0, 1, 0},
        {{"every choice destructive"}, titles({"Remove", "Delete"}), 1, -1, 1},
    };
    for (const Faulty &c : cases) {
        SCOPED_TRACE(c.name);
        const ui::AlertRequest request = requestOf(c.buttons, c.defaultButton, c.escapeButton);
        EXPECT_FALSE(ui::cancellingAnswerFault(request).isEmpty());
        // The capture starts after the fault has been queried, so the logged line has to come from
        // asking for the answer.
        LogCapture log;
        EXPECT_EQ(ui::cancellingAnswer(request), c.answer);
        EXPECT_TRUE(log.contains(QStringLiteral("\"Question\" has no sound answer for Escape"))) << log.lines().join(u'\n').toStdString();
    }
}

TEST(AlertButtons, NoOneToAnswerGivesTheStopAnswerElseTheCancellingOne)
{
    struct Case : NamedCase {
        QStringList buttons;
        int stopButton;
        int answer;
    };
    // With -1 as stop button the answer falls to Cancel, 0. In the last row the stop button, 1,
    // goes before the refusal at 2, which Escape would get.
    const Case cases[] = {
        {{"the removal"}, titles({"Cancel", "Remove"}), -1, 0},
        {{"the update"}, titles({"Cancel", "Download"}), -1, 0},
        {{"a stop named"}, titles({"Replace", "Stop", "Don't Replace"}), 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::AlertRequest request = requestOf(c.buttons, 0, -1);
        request.stopButton = c.stopButton;
        ui::UnattendedAlerts unattended(QStringLiteral("a test answers"));
        EXPECT_EQ(ui::runAlert(request, &unattended), c.answer);
    }
}
