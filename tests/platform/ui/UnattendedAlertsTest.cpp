// The answers of work that no one watches (a batch run a script started): each question put to it is
// answered at once with its stop answer, logged with why no one could answer, and the first is kept
// as the reason the work stopped. Only the questions the work itself puts to it are answered so: a
// question any window asks meanwhile goes to the user.

#include "platform/ui/UserInteraction.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::test;

namespace {

const QString kWhy = QStringLiteral("a script started the run");

ui::AlertRequest question(const QString &message, const QStringList &buttons, int stopButton = -1,
                          int escapeButton = -1)
{
    ui::AlertRequest request;
    request.message = message;
    request.informativeText = QStringLiteral("The file  \"a.jpg\"\nis there already.");
    request.buttons = buttons;
    request.stopButton = stopButton;
    request.escapeButton = escapeButton;
    request.suppressionTitle = QStringLiteral("Apply to All");
    return request;
}

struct StopAnswer : NamedCase {
    ui::AlertRequest request;
    int answer;
    const char *title;
};

const StopAnswer kStopAnswers[] = {
    {{"its Stop button"},
     question(QStringLiteral("Replace a duplicate?"),
              {QStringLiteral("Replace"), QStringLiteral("Stop"), QStringLiteral("Don't Replace")}, 1, 2),
     1, "Stop"},
    {{"without a Stop, its Escape button"},
     question(QStringLiteral("Write into a shared folder?"), {QStringLiteral("Stop"), QStringLiteral("Continue")}, -1, 0),
     0, "Stop"},
    {{"a Stop out of range, its Escape button"},
     question(QStringLiteral("Write into a shared folder?"), {QStringLiteral("Stop"), QStringLiteral("Continue")}, 5, 0),
     0, "Stop"},
    {{"a notice without buttons, its OK"}, question(QStringLiteral("Setup Error"), {}), 0, "OK"},
};

class UnattendedAnswer : public ::testing::TestWithParam<StopAnswer>
{
};

TEST_P(UnattendedAnswer, IsTheStopAnswerLoggedWithWhyAndKeptAsTheReason)
{
    const StopAnswer &c = GetParam();
    ScriptedInteraction user;
    LogCapture log;
    ui::UnattendedAlerts unattended(kWhy);

    // Put to it as the work asks: the same answer with or without a box to tick, never ticked.
    EXPECT_EQ(ui::runAlert(c.request, &unattended), c.answer);
    user.queueSuppression({true});
    const ui::AlertChoice choice = ui::runAlertWithChoice(c.request, &unattended);
    EXPECT_EQ(choice.button, c.answer);
    EXPECT_FALSE(choice.suppressionChecked);
    EXPECT_EQ(user.alerts().size(), 0) << "the question reached the user";

    // One line, in the question's own words, with the answer and why no one answered.
    const QString line = QStringLiteral("\"%1\" (The file \"a.jpg\" is there already.) answered \"%2\": %3")
                             .arg(c.request.message, QString::fromUtf8(c.title), kWhy);
    EXPECT_EQ(log.count(line), 2) << qPrintable(log.lines().join(u'\n'));
    EXPECT_TRUE(unattended.reason().startsWith(line)) << qPrintable(unattended.reason());
}

INSTANTIATE_TEST_SUITE_P(Table, UnattendedAnswer, ::testing::ValuesIn(kStopAnswers));

TEST(UnattendedAlerts, KeepsTheFirstQuestionAsTheReason)
{
    ScriptedInteraction user;
    LogCapture log;
    ui::UnattendedAlerts unattended(kWhy);
    EXPECT_TRUE(unattended.reason().isEmpty());

    const ui::AlertRequest first = question(QStringLiteral("First question"), {QStringLiteral("Stop")}, 0);
    const ui::AlertRequest second = question(QStringLiteral("Second question"), {QStringLiteral("Abort")}, 0);
    EXPECT_EQ(ui::runAlert(first, &unattended), 0);
    EXPECT_EQ(ui::runAlert(second, &unattended), 0);
    EXPECT_TRUE(unattended.reason().startsWith(QStringLiteral("\"First question\""))) << qPrintable(unattended.reason());
    EXPECT_FALSE(unattended.reason().contains(QStringLiteral("Second question"))) << qPrintable(unattended.reason());
    // Both are told in the log.
    EXPECT_TRUE(log.contains(QStringLiteral("\"Second question\""))) << qPrintable(log.lines().join(u'\n'));
}

// A window's question while the work goes on (a delete in an editor, an update check's answer) is
// the user's: shown through the presenter, answered by the user, and no reason of the work.
TEST(UnattendedAlerts, AWindowsQuestionMeanwhileGoesToTheUser)
{
    ScriptedInteraction user;
    LogCapture log;
    ui::UnattendedAlerts unattended(kWhy);

    const ui::AlertRequest remove = question(QStringLiteral("Are you sure you wish to remove the watermark 'Logo'!"),
                                             {QStringLiteral("Cancel"), QStringLiteral("Remove")});
    user.queueAnswers({0});
    EXPECT_EQ(ui::runAlert(remove), 0);
    user.queueAnswers({1});
    user.queueSuppression({true});
    const ui::AlertChoice choice = ui::runAlertWithChoice(remove);
    EXPECT_EQ(choice.button, 1);
    EXPECT_TRUE(choice.suppressionChecked);

    ASSERT_EQ(user.alerts().size(), 2) << "a window's question was answered for the user";
    EXPECT_EQ(user.alerts().at(0).message, remove.message);
    EXPECT_TRUE(unattended.reason().isEmpty()) << qPrintable(unattended.reason());
    EXPECT_FALSE(log.contains(kWhy)) << qPrintable(log.lines().join(u'\n'));
}

// Two pieces of work no one watches at once (one started inside the other): each answers the
// questions put to it alone and keeps its own reason; neither answers the user's.
TEST(UnattendedAlerts, EachAnswersOnlyTheQuestionsOfItsOwnWork)
{
    ScriptedInteraction user;
    ui::UnattendedAlerts outer(QStringLiteral("a script started the run"));
    {
        ui::UnattendedAlerts inner(QStringLiteral("a script started the export"));
        EXPECT_EQ(ui::runAlert(question(QStringLiteral("The export's question"), {QStringLiteral("Abort")}, 0), &inner), 0);
        user.queueAnswers({1});
        EXPECT_EQ(ui::runAlert(question(QStringLiteral("A window's question"),
                                        {QStringLiteral("Cancel"), QStringLiteral("Remove")})),
                  1);
        EXPECT_TRUE(inner.reason().startsWith(QStringLiteral("\"The export's question\""))) << qPrintable(inner.reason());
        EXPECT_TRUE(inner.reason().contains(QStringLiteral("a script started the export"))) << qPrintable(inner.reason());
        EXPECT_TRUE(outer.reason().isEmpty()) << qPrintable(outer.reason());
    }
    EXPECT_EQ(ui::runAlert(question(QStringLiteral("The run's question"), {QStringLiteral("Stop")}, 0), &outer), 0);
    EXPECT_TRUE(outer.reason().startsWith(QStringLiteral("\"The run's question\""))) << qPrintable(outer.reason());
    EXPECT_TRUE(outer.reason().contains(QStringLiteral("a script started the run"))) << qPrintable(outer.reason());
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(user.alerts().at(0).message, QStringLiteral("A window's question"));
}

} // namespace
